// Where the receiver's diagnostics go: the system log by default; the CUPS
// filter hands them to the scheduler with its "INFO:"/"ERROR:" prefixes.
#pragma once

#include <functional>
#include <string_view>

namespace vexta::receiver {

enum class LogLevel { Info, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

// A sink that writes through platform::Log.
LogSink SystemLogSink();

} // namespace vexta::receiver
