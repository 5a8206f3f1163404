#include "receiver/ReceiverLog.h"

#include <string>

#include "platform/Log.h"

namespace vexta::receiver {

LogSink SystemLogSink() {
    return [](LogLevel level, std::string_view text) {
        std::string line(text);
        platform::Log("vexta-receiver %s: %s", level == LogLevel::Error ? "error" : "info",
                      line.c_str());
    };
}

} // namespace vexta::receiver
