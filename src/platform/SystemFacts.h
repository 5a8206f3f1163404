// Facts about the host system and the running host application.
#pragma once

#include <string>
#include <string_view>

#include "platform/TextEncoding.h"

namespace platform {

// Root under which fixed absolute paths are resolved: the system setting
// KWO_ROOT (InstallPaths::Setting), default "/".
std::string SystemRoot();

// An absolute path resolved under SystemRoot(); unchanged when the root is "/".
std::string ResolvePath(std::string_view absolutePath);

// Host system minor version (env KWO_SYSTEM_MINOR, default and fallback 7).
int SystemMinorVersion();

// Bundle identifier of the host application (default empty).
std::string HostBundleIdentifier();
void SetHostBundleIdentifier(std::string_view identifier);

// Process name of the host application (default from /proc/self/comm).
std::string HostProcessName();
void SetHostProcessName(std::string_view name);

// The system's text encoding (default Mac OS Roman).
TextEncoding SystemTextEncoding();
void SetSystemTextEncoding(TextEncoding encoding);

// The application's text encoding (default Mac OS Roman).
TextEncoding ApplicationTextEncoding();
void SetApplicationTextEncoding(TextEncoding encoding);

// The deployment key file: the system setting KWO_KEY_FILE, else
// ResolvePath("/etc/vexta/keys.conf").
std::string KeyFilePath();

} // namespace platform
