// The receiver's word to the panel that the print system cannot carry its
// data (a cache folder it cannot write): a marker in the message the receiver
// gives the scheduler, which the scheduler keeps with the command job.
#pragma once

#include <string>
#include <string_view>

namespace platform::printing {

inline constexpr std::string_view kSetUpFaultMarker = "Vexta set-up fault: ";

// The fault's text after the marker, or empty when the message carries none.
inline std::string SetUpFaultIn(std::string_view message) {
    std::string_view::size_type const at = message.find(kSetUpFaultMarker);
    if (at == std::string_view::npos)
        return {};
    std::string text(message.substr(at + kSetUpFaultMarker.size()));
    return text.empty() ? std::string("the print system cannot store the panel's data") : text;
}

} // namespace platform::printing
