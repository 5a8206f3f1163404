// Where a program finds its parts: beside the build tree it was built in, or
// in the installed layout found from its own location, so an installed
// program never reads the build tree and a staged copy (DESTDIR) finds its
// own files.
//
// System settings (KWO_ROOT, KWO_KEY_FILE, ...) come from the environment,
// else from the settings file: VEXTA_CONF, else for installed programs
// <sysconfdir>/vexta/vexta.conf. Lines "NAME=VALUE"; "#" starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class InstallPaths {
public:
    // True when the running program lies in the build tree it was built in.
    static bool RunningFromBuildTree();
    // The folder holding the running program.
    static std::string ExecutableFolder();
    // The install prefix of the running program (from its location when it
    // lies in <prefix>/bin, else the configured prefix).
    static std::string Prefix();

    // The plug-in folder of this build: the build tree's, or the installed one.
    static std::string PluginFolder();
    // The sample PPD and other data: the source tree's samples, or <prefix>/share/vexta.
    static std::string DataFolder();
    // The Qt windows' translations (.qm): <build tree>/translations, or
    // <prefix>/share/vexta/translations.
    static std::string TranslationFolder();
    // The settings file read for system settings, or empty when none applies.
    static std::string SettingsFile();
    // The CUPS filter folder the filters are installed into.
    static std::string CupsFilterFolder();

    // A system setting: the environment's value when set and not empty, else
    // the settings file's, else nothing.
    static std::optional<std::string> Setting(const char* name);
    // The value of NAME in settings-file text, or nothing.
    static std::optional<std::string> SettingIn(std::string_view text, std::string_view name);
};

} // namespace platform
