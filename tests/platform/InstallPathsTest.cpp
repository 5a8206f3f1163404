// System settings: the environment first, then the settings file, which a
// program of the build tree reads only when VEXTA_CONF names one.
#include "platform/InstallPaths.h"
#include "platform/SystemFacts.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using platform::InstallPaths;
using testsupport::ScopedEnv;

namespace {

TEST(InstallPaths, SettingsFileLines) {
    const char* text = "# KWO_ROOT=/commented\n"
                       "  KWO_ROOT = /var/lib/vexta \n"
                       "KWO_ROOTS=/other\n"
                       "junk line\n"
                       "KWO_KEY_FILE=\n"
                       "VEXTA_CONTROLLER_PORT=1\r\n"
                       "VEXTA_CONTROLLER_PORT=9700\n";
    struct Case {
        const char* name;
        std::optional<std::string> value;
    } const cases[] = {
        {"KWO_ROOT", "/var/lib/vexta"},    // spaces around name and value
        {"KWO_ROOTS", "/other"},           // a longer name is another name
        {"KWO_KEY_FILE", std::nullopt},    // empty is unset
        {"VEXTA_CONTROLLER_PORT", "9700"}, // the last one counts
        {"MISSING", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallPaths::SettingIn(text, c.name), c.value) << c.name;
}

TEST(InstallPaths, EnvironmentBeatsTheSettingsFile) {
    testsupport::TempFolder folder;
    std::string conf = folder.Write("vexta.conf", "KWO_ROOT=/var/lib/vexta\nKWO_KEY_FILE=/etc/k\n");
    ScopedEnv named("VEXTA_CONF", conf);
    {
        ScopedEnv root("KWO_ROOT", std::nullopt);
        ScopedEnv key("KWO_KEY_FILE", std::nullopt);
        EXPECT_EQ(platform::SystemRoot(), "/var/lib/vexta");
        EXPECT_EQ(platform::ResolvePath("/Library/Caches/KWO/"),
                  "/var/lib/vexta/Library/Caches/KWO/");
        EXPECT_EQ(platform::KeyFilePath(), "/etc/k");
    }
    ScopedEnv root("KWO_ROOT", "/srv/root");
    EXPECT_EQ(platform::SystemRoot(), "/srv/root");
}

TEST(InstallPaths, BuildTreeProgramsUseTheBuildTree) {
    ScopedEnv named("VEXTA_CONF", std::nullopt);
    EXPECT_TRUE(InstallPaths::RunningFromBuildTree());
    // Whatever this machine has installed, a test keeps its defaults.
    EXPECT_EQ(InstallPaths::SettingsFile(), "");
    EXPECT_EQ(InstallPaths::PluginFolder(), std::string(VEXTA_BINARY_DIR) + "/plugins");
    EXPECT_EQ(InstallPaths::DataFolder(), std::string(VEXTA_SOURCE_DIR) + "/samples");
}

} // namespace
