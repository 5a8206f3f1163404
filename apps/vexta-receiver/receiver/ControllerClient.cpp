#include "receiver/ControllerClient.h"

#include <chrono>

#include <httplib.h>

namespace vexta::receiver {

ControllerClient::ControllerClient(std::string address, int port, int timeoutMs)
    : mAddress(std::move(address)), mPort(port), mTimeoutMs(timeoutMs) {}

ControllerAnswer ControllerClient::Get(
    std::string_view path, const std::vector<std::pair<std::string, std::string>>& query) const {
    httplib::Client client(mAddress, mPort);
    auto timeout = std::chrono::milliseconds(mTimeoutMs);
    client.set_connection_timeout(std::min(timeout, std::chrono::milliseconds(5000)));
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);

    httplib::Params params(query.begin(), query.end());
    std::string body;
    bool tooLarge = false;
    int status = 0;
    auto result = client.Get(
        std::string(path), params, httplib::Headers{},
        [&](const httplib::Response& response) {
            status = response.status;
            return true;
        },
        [&](const char* data, size_t length) {
            if (body.size() + length > kMaxAnswerBytes) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });

    ControllerAnswer answer;
    if (tooLarge) {
        answer.status = ControllerAnswer::Status::BadAnswer;
        answer.detail = "the answer is larger than the limit";
        return answer;
    }
    if (!result) {
        answer.status = ControllerAnswer::Status::Unreachable;
        answer.detail = httplib::to_string(result.error());
        return answer;
    }
    if (status == 404) {
        answer.status = ControllerAnswer::Status::NotFound;
        answer.detail = "not found";
        return answer;
    }
    if (status != 200) {
        answer.status = ControllerAnswer::Status::Refused;
        answer.detail = "status " + std::to_string(status);
        return answer;
    }
    answer.body = nlohmann::json::parse(body, nullptr, false);
    if (answer.body.is_discarded()) {
        answer.status = ControllerAnswer::Status::BadAnswer;
        answer.detail = "the answer is not JSON";
        return answer;
    }
    answer.status = ControllerAnswer::Status::Ok;
    return answer;
}

} // namespace vexta::receiver
