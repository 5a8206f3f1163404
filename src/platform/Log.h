// Diagnostic log: fixed texts go to syslog (ident "vexta"); tests capture them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// printf-style line to the system log (and to every live LogCapture).
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A plug-in library has its own copy of this logger: it hands its lines to
// the host's through a sink. While a sink is set, lines go to it instead of
// the system log and the captures; a line the sink logs again (the same copy)
// is logged as usual.
using LogSink = void (*)(void* context, const char* line);
void SetLogSink(LogSink sink, void* context);
// The context of the sink set, or null.
void* LogSinkContext();

// While alive, records every logged line (formatted, without a trailing new-line).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // A copy of the lines recorded so far.
    std::vector<std::string> Lines() const;
    // True when some recorded line contains `text`.
    bool Contains(std::string_view text) const;
    void Clear();

private:
    friend void Log(const char* fmt, ...);
    std::vector<std::string> mLines;
};

} // namespace platform
