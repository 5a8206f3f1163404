/*
 * Routes receiver diagnostics to the system log, tagged "error" or "info", and can wrap any sink
 * so every text reaches it with control bytes and backslashes escaped.
 */
#include "receiver/ReceiverLog.h"

#include <cstdio>
#include <string>

#include "platform/Log.h"

namespace vexta::receiver {

LogSink SystemLogSink() {
    return [](LogLevel level, std::string_view text) {
        // Copied because a string_view need not end in a NUL, and %s reads until one.
        std::string line(text);
        platform::Log("vexta-receiver %s: %s", level == LogLevel::Error ? "error" : "info",
                      line.c_str());
    };
}

std::string EscapeControls(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            escaped += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            char code[5];
            // Five bytes hold "\x", two hex digits and the NUL, so 0x1B gives "\x1b"; bytes from
            // 0x80 up pass unchanged and UTF-8 survives.
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

LogSink EscapingSink(LogSink sink) {
    if (!sink)
        sink = SystemLogSink();
    return [sink = std::move(sink)](LogLevel level, std::string_view text) {
        sink(level, EscapeControls(text));
    };
}

} // namespace vexta::receiver
