/*
 * Tests process-wide facts taken from the environment or from setters: the root prefix and paths
 * resolved under it, the minor version, the key file path, host names and text encodings, and log
 * capture. ScopedEnv sets or clears one variable for a block and restores the earlier state when
 * destroyed. The host setters are restored by hand at the end of their test.
 */
#include "platform/SystemFacts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/Log.h"

using namespace platform;

namespace {

// Sets or clears an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name) {
        if (const char* old = getenv(name))
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    // Keeps the caller's pointer rather than a copy, so the name must outlive the object; the
    // literals used here do.
    const char* mName;
    // Empty when the variable was unset, so the destructor unsets it instead of setting an empty
    // value.
    std::optional<std::string> mOld;
};

} // namespace

TEST(SystemFacts, RootAndResolvedPaths) {
    {
        ScopedEnv root("KWO_ROOT", nullptr);
        EXPECT_EQ(SystemRoot(), "/");
        EXPECT_EQ(ResolvePath("/Library/Caches/KWO/a.txt"), "/Library/Caches/KWO/a.txt");
    }
    {
        // The trailing slash of the root is not doubled when the absolute path is joined to it.
        ScopedEnv root("KWO_ROOT", "/tmp/r/");
        EXPECT_EQ(ResolvePath("/Library/Caches/KWO/a.txt"), "/tmp/r/Library/Caches/KWO/a.txt");
        EXPECT_EQ(ResolvePath("/PresetsFile.xml"), "/tmp/r/PresetsFile.xml");
    }
}

// Only a plain non-negative number is taken; unset, empty, letters, trailing letters and a minus
// sign all fall back to 7.
TEST(SystemFacts, MinorVersionFromEnvironment) {
    struct {
        const char* value;
        int expected;
    } cases[] = {{nullptr, 7}, {"6", 6}, {"10", 10}, {"", 7}, {"abc", 7}, {"6x", 7}, {"-1", 7}};
    for (const auto& c : cases) {
        ScopedEnv minor("KWO_SYSTEM_MINOR", c.value);
        EXPECT_EQ(SystemMinorVersion(), c.expected) << (c.value ? c.value : "(unset)");
    }
}

TEST(SystemFacts, KeyFilePath) {
    ScopedEnv root("KWO_ROOT", "/srv/root");
    {
        ScopedEnv key("KWO_KEY_FILE", nullptr);
        EXPECT_EQ(KeyFilePath(), "/srv/root/etc/vexta/keys.conf");
    }
    ScopedEnv key("KWO_KEY_FILE", "/opt/keys.conf");
    EXPECT_EQ(KeyFilePath(), "/opt/keys.conf");
}

TEST(SystemFacts, HostSettings) {
    EXPECT_FALSE(HostProcessName().empty());
    EXPECT_EQ(SystemTextEncoding(), kTextEncodingMacRoman);
    EXPECT_EQ(ApplicationTextEncoding(), kTextEncodingMacRoman);

    std::string oldName = HostProcessName();
    SetHostBundleIdentifier("com.example.host");
    SetHostProcessName("PrintHost");
    SetSystemTextEncoding(kTextEncodingMacJapanese);
    EXPECT_EQ(HostBundleIdentifier(), "com.example.host");
    EXPECT_EQ(HostProcessName(), "PrintHost");
    EXPECT_EQ(SystemTextEncoding(), kTextEncodingMacJapanese);
    SetHostBundleIdentifier("");
    SetHostProcessName(oldName);
    SetSystemTextEncoding(kTextEncodingMacRoman);
}

TEST(Log, CaptureRecordsFormattedLinesWhileAlive) {
    Log("before any capture");
    LogCapture outer;
    {
        LogCapture inner;
        Log("Document is now sent for printing");
        Log("value %d of %s\n", 3, "x");
        EXPECT_EQ(inner.Lines(),
                  (std::vector<std::string>{"Document is now sent for printing", "value 3 of x"}));
    }
    Log("after inner");
    // Outer also received the two lines logged while inner was alive, plus the one after.
    EXPECT_EQ(outer.Lines().size(), 3u);
    EXPECT_TRUE(outer.Contains("after inner"));
    EXPECT_FALSE(outer.Contains("before any capture"));
    outer.Clear();
    EXPECT_TRUE(outer.Lines().empty());
}
