// Where the receiver's diagnostics go: the system log by default; the CUPS
// filter hands them to the scheduler with its "INFO:"/"ERROR:" prefixes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vexta::receiver {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// A sink that writes through platform::Log.
LogSink SystemLogSink();

// Control characters as "\xNN" and "\" as "\\": names taken from outside
// cannot start a line of their own in a log.
std::string EscapeControls(std::string_view text);

// `sink` (the system log when empty) given every text escaped.
LogSink EscapingSink(LogSink sink);

} // namespace vexta::receiver
