// Blanks around a field of a text line: spaces and tabs, and the carriage
// return a CR LF line leaves at its end.
#pragma once

#include <string_view>

namespace platform {

inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace platform
