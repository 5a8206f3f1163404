/*
 * Works out the program's folders from its own path, read from /proc/self/exe, and from build-time
 * macros. RunningFromBuildTree chooses between the build tree's folders and the installed ones
 * under Prefix. Prefix is found by stripping the bin folder's parts off the executable's folder.
 * Setting looks in the environment first, then in the settings file, whose text is cached per path
 * and parsed by SettingIn.
 */
#include "platform/InstallPaths.h"

#include "platform/TrimBlanks.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

// The build defines these for this file only (src/CMakeLists.txt); the
// fallbacks keep a stray build usable.
#ifndef VEXTA_BUILD_DIR
#define VEXTA_BUILD_DIR ""
#endif
#ifndef VEXTA_BUILD_PLUGIN_DIR
#define VEXTA_BUILD_PLUGIN_DIR ""
#endif
#ifndef VEXTA_SOURCE_SAMPLES_DIR
#define VEXTA_SOURCE_SAMPLES_DIR ""
#endif
#ifndef VEXTA_INSTALL_PREFIX
#define VEXTA_INSTALL_PREFIX "/usr"
#endif
#ifndef VEXTA_INSTALL_BINDIR
#define VEXTA_INSTALL_BINDIR "bin"
#endif
#ifndef VEXTA_INSTALL_PLUGINDIR
#define VEXTA_INSTALL_PLUGINDIR "lib/vexta/plugins"
#endif
#ifndef VEXTA_INSTALL_DATADIR
#define VEXTA_INSTALL_DATADIR "share/vexta"
#endif
#ifndef VEXTA_SETTINGS_FILE
#define VEXTA_SETTINGS_FILE "/etc/vexta/vexta.conf"
#endif
#ifndef VEXTA_CUPS_FILTER_DIR
#define VEXTA_CUPS_FILTER_DIR "/usr/lib/cups/filter"
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {

// An unset variable and an empty one both give "", so callers cannot tell them apart.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A program does not move while it runs.
const fs::path& Executable() {
    // Resolved once. If it fails, the path stays empty: RunningFromBuildTree then answers false
    // and Prefix falls back to VEXTA_INSTALL_PREFIX.
    static const fs::path self = [] {
        std::error_code ec;
        fs::path path = fs::read_symlink("/proc/self/exe", ec);
        return ec ? fs::path() : path;
    }();
    return self;
}

// The settings file's text, read again only when another file is named.
std::string SettingsText(const std::string& path) {
    // The mutex guards the cache. A missing or unreadable file is cached as empty text, and a file
    // that changes is not read again while the same path is asked for.
    static std::mutex mutex;
    static std::string cachedPath, cachedText;
    std::lock_guard lock(mutex);
    if (path != cachedPath) {
        std::ifstream in(path);
        std::ostringstream text;
        if (in)
            text << in.rdbuf();
        cachedPath = path;
        cachedText = text.str();
    }
    return cachedText;
}

} // namespace

bool InstallPaths::RunningFromBuildTree() {
    std::string build = VEXTA_BUILD_DIR;
    if (build.empty())
        return false;
    std::string self = Executable().string();
    // A '/' must follow the build path. With build "/src/out", the program "/src/out/bin/vexta"
    // matches but "/src/out2/vexta" does not.
    return self.size() > build.size() && self.compare(0, build.size(), build) == 0 &&
           self[build.size()] == '/';
}

std::string InstallPaths::ExecutableFolder() {
    return Executable().parent_path().string();
}

std::string InstallPaths::Prefix() {
    fs::path folder = Executable().parent_path();
    fs::path bin = VEXTA_INSTALL_BINDIR;
    // Walk up one level per part of the bin folder, checking each name.
    std::vector<std::string> parts;
    for (auto& part : bin)
        parts.push_back(part.string());
    // Parts are compared from the innermost outward. For "/opt/v/bin/tool" with bin folder "bin",
    // the folder "/opt/v/bin" ends in "bin", so the prefix is "/opt/v". Any name that differs
    // gives the configured prefix.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (folder.filename() != *it)
            return VEXTA_INSTALL_PREFIX;
        folder = folder.parent_path();
    }
    // An empty result comes from a relative path walked to its end, and it falls back to the
    // configured prefix.
    return folder.empty() ? VEXTA_INSTALL_PREFIX : folder.string();
}

std::string InstallPaths::PluginFolder() {
    // The build tree's folder is used only when its macro is not empty; otherwise the installed
    // layout under Prefix is used.
    if (RunningFromBuildTree() && *VEXTA_BUILD_PLUGIN_DIR)
        return VEXTA_BUILD_PLUGIN_DIR;
    return (fs::path(Prefix()) / VEXTA_INSTALL_PLUGINDIR).string();
}

std::string InstallPaths::DataFolder() {
    if (RunningFromBuildTree() && *VEXTA_SOURCE_SAMPLES_DIR)
        return VEXTA_SOURCE_SAMPLES_DIR;
    return (fs::path(Prefix()) / VEXTA_INSTALL_DATADIR).string();
}

std::string InstallPaths::TranslationFolder() {
    // No macro check is needed here, because RunningFromBuildTree is already false when
    // VEXTA_BUILD_DIR is empty.
    if (RunningFromBuildTree())
        return (fs::path(VEXTA_BUILD_DIR) / "translations").string();
    return (fs::path(Prefix()) / VEXTA_INSTALL_DATADIR / "translations").string();
}

std::string InstallPaths::SettingsFile() {
    // VEXTA_CONF wins over both the build-tree rule and the installed settings file.
    std::string named = Env("VEXTA_CONF");
    if (!named.empty())
        return named;
    // Tests of the build tree keep their defaults whatever this machine has installed.
    return RunningFromBuildTree() ? std::string() : std::string(VEXTA_SETTINGS_FILE);
}

std::string InstallPaths::CupsFilterFolder() {
    return VEXTA_CUPS_FILTER_DIR;
}

std::optional<std::string> InstallPaths::Setting(const char* name) {
    std::string value = Env(name);
    // An empty environment value falls through to the file, so it cannot blank a value that the
    // file sets.
    if (!value.empty())
        return value;
    std::string file = SettingsFile();
    if (file.empty())
        return std::nullopt;
    return SettingIn(SettingsText(file), name);
}

std::optional<std::string> InstallPaths::SettingIn(std::string_view text, std::string_view name) {
    std::optional<std::string> found;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = TrimBlanks(text.substr(0, end));
        // The last line is parsed even without a newline: find gives npos, the line takes the
        // rest, and the text ends.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Lines that are blank after trimming or start with '#' are skipped. A '#' after a value
        // stays part of the value.
        if (line.empty() || line.front() == '#')
            continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || TrimBlanks(line.substr(0, equals)) != name)
            continue;
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        // An empty value does not clear one found earlier: "A=1" followed by "A=" gives "1".
        if (!value.empty())
            found = std::string(value); // the last one counts, as in a shell
    }
    return found;
}

} // namespace platform
