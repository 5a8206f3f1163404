// Asks the controller at a request's address (protocol in ControllerProtocol.h).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vexta::receiver {

struct ControllerAnswer {
    enum class Status {
        Ok,          // 200 with a JSON body
        NotFound,    // 404: the controller has no such item
        Unreachable, // no connection, or no whole answer in time
        Refused,     // any other status
        BadAnswer,   // not HTTP or JSON, or over a size, depth or count bound
    };
    Status status = Status::Unreachable;
    nlohmann::json body;
    std::string detail; // for the log
};

class ControllerClient {
public:
    // `address` must already have passed CommandHead::IsControllerAddress;
    // `timeoutMs` bounds each Get as a whole.
    ControllerClient(std::string address, int port, int timeoutMs);

    ControllerAnswer Get(std::string_view path,
                         const std::vector<std::pair<std::string, std::string>>& query = {}) const;

    static constexpr size_t kMaxAnswerBytes = 16u << 20;
    static constexpr std::chrono::milliseconds kMaxConnectTime{5000};

private:
    std::string mAddress;
    int mPort;
    int mTimeoutMs;
};

} // namespace vexta::receiver
