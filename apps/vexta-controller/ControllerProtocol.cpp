/*
 * Reads the shared controller port from the environment; the default is used for anything but a
 * whole decimal number from 1 to 65535, such as "9700x" or "0".
 */
#include "ControllerProtocol.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace vexta::controller {

int ControllerPort() {
    const char* text = std::getenv(std::string(kPortVariable).c_str());
    if (!text || !*text)
        return kDefaultControllerPort;
    std::string_view value(text);
    int port = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
    if (error != std::errc() || end != value.data() + value.size() || port < 1 || port > 65535)
        return kDefaultControllerPort;
    return port;
}

} // namespace vexta::controller
