// Host facts: environment-driven where tests must steer them, settable where
// the host application tells us.
#include "platform/SystemFacts.h"

#include "platform/InstallPaths.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace platform {

namespace {

// Returned when KWO_SYSTEM_MINOR is unset, empty or refused by SystemMinorVersion.
constexpr int kDefaultMinorVersion = 7;

// All host facts share one mutex; haveProcessName tells a name not yet read apart from one that
// was set or read as empty.
struct HostState {
    std::mutex mutex;
    bool haveProcessName = false;
    std::string bundleIdentifier;
    std::string processName;
    TextEncoding systemEncoding = kTextEncodingMacRoman;
    TextEncoding applicationEncoding = kTextEncodingMacRoman;
};

// A function-local static, built on first call with the language's thread-safe initialisation.
HostState& State() {
    static HostState state;
    return state;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Falls back to glibc's program_invocation_short_name when /proc/self/comm is unreadable or its
// first line is empty.
std::string ReadProcessName() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    if (comm)
        std::getline(comm, name);
    if (name.empty())
        name = program_invocation_short_name;
    return name;
}

} // namespace

std::string SystemRoot() {
    return InstallPaths::Setting("KWO_ROOT").value_or("/");
}

std::string ResolvePath(std::string_view absolutePath) {
    std::string root = SystemRoot();
    // Trailing slashes are trimmed first, so "/" and "///" both mean no root, and "/srv/x/" with
    // "/etc/a" gives "/srv/x/etc/a"; a path without a leading slash gets one inserted.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    if (root == "/")
        return std::string(absolutePath);
    std::string resolved = root;
    if (absolutePath.empty() || absolutePath.front() != '/')
        resolved += '/';
    resolved += absolutePath;
    return resolved;
}

int SystemMinorVersion() {
    std::string text = Env("KWO_SYSTEM_MINOR");
    if (text.empty())
        return kDefaultMinorVersion;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text.c_str(), &end, 10);
    // strtol itself skips leading spaces and accepts a sign, so the front checks refuse " 5", "+5"
    // and "-0"; the *end test refuses "5x", and the value must lie from 0 to 1000.
    if (errno != 0 || *end != '\0' || value < 0 || value > 1000 || text.front() == '-' ||
        text.front() == '+' || text.front() == ' ')
        return kDefaultMinorVersion;
    return static_cast<int>(value);
}

std::string HostBundleIdentifier() {
    std::lock_guard lock(State().mutex);
    return State().bundleIdentifier;
}

void SetHostBundleIdentifier(std::string_view identifier) {
    std::lock_guard lock(State().mutex);
    State().bundleIdentifier = identifier;
}

std::string HostProcessName() {
    std::lock_guard lock(State().mutex);
    // Read once, lazily, under the lock; a name set earlier prevents the read.
    if (!State().haveProcessName) {
        State().processName = ReadProcessName();
        State().haveProcessName = true;
    }
    return State().processName;
}

void SetHostProcessName(std::string_view name) {
    std::lock_guard lock(State().mutex);
    State().processName = name;
    State().haveProcessName = true;
}

TextEncoding SystemTextEncoding() {
    std::lock_guard lock(State().mutex);
    return State().systemEncoding;
}

void SetSystemTextEncoding(TextEncoding encoding) {
    std::lock_guard lock(State().mutex);
    State().systemEncoding = encoding;
}

TextEncoding ApplicationTextEncoding() {
    std::lock_guard lock(State().mutex);
    return State().applicationEncoding;
}

void SetApplicationTextEncoding(TextEncoding encoding) {
    std::lock_guard lock(State().mutex);
    State().applicationEncoding = encoding;
}

std::string KeyFilePath() {
    auto path = InstallPaths::Setting("KWO_KEY_FILE");
    // A KWO_KEY_FILE setting is used as given, not put under SystemRoot().
    return path ? *path : ResolvePath("/etc/vexta/keys.conf");
}

} // namespace platform
