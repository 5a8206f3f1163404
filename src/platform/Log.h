// Diagnostic log: fixed texts go to syslog (ident "vexta"); tests capture them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// printf-style line to the system log (and to every live LogCapture).
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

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
