/*
 * Sends one bounded HTTP GET to the controller and sorts the result into a ControllerAnswer.
 * QueryText percent-escapes the query pairs onto the path, and BoundedHttpGet fetches within a
 * connect limit, an overall deadline and a size cap. BoundedJsonParser turns a 200 body into JSON.
 * Transport errors, HTTP statuses and parse failures each map to one Status, and the detail is
 * kept for the log.
 */
#include "receiver/ControllerClient.h"

#include <algorithm>
#include <cctype>

#include "receiver/BoundedHttpGet.h"
#include "receiver/BoundedJsonParser.h"

namespace vexta::receiver {
namespace {

// Everything but the unreserved characters is escaped.
std::string QueryText(const std::vector<std::pair<std::string, std::string>>& query) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    auto append = [&text](const std::string& part) {
        for (unsigned char c : part) {
            // Each other byte becomes % and two uppercase hex digits: a space (0x20) gives %20, a
            // comma gives %2C, and byte 0xC3 gives %C3 because c is unsigned.
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
                text += static_cast<char>(c);
            } else {
                text += '%';
                text += kHex[c >> 4];
                text += kHex[c & 15];
            }
        }
    };
    for (const auto& [name, value] : query) {
        // The first pair opens with ? and later pairs with &: {{"lang","en"},{"keys","A,B"}} gives
        // "?lang=en&keys=A%2CB". An empty query adds nothing to the path.
        text += text.empty() ? '?' : '&';
        append(name);
        text += '=';
        append(value);
    }
    return text;
}

} // namespace

ControllerClient::ControllerClient(std::string address, int port, int timeoutMs)
    : mAddress(std::move(address)), mPort(port), mTimeoutMs(timeoutMs) {}

ControllerAnswer
ControllerClient::Get(std::string_view path,
                      const std::vector<std::pair<std::string, std::string>>& query) const {
    // One deadline for connecting, the head and the body together. An address
    // that never answers is given up well before the panel's own wait ends,
    // so that it learns of the connection error rather than timing out.
    auto start = BoundedHttpGet::Clock::now();
    // A negative time-out counts as 0, which makes the deadline the start itself.
    auto deadline = start + std::chrono::milliseconds(std::max(mTimeoutMs, 0));
    BoundedHttpGet::Result result =
        BoundedHttpGet::Fetch(mAddress, mPort, std::string(path) + QueryText(query),
                              start + kMaxConnectTime, deadline, kMaxAnswerBytes);

    ControllerAnswer answer;
    answer.detail = std::move(result.detail);
    // Malformed and TooLarge mean the controller answered, but badly. Connect failures, time-outs
    // and early closes mean there is no answer to use.
    switch (result.error) {
    case BoundedHttpGet::Error::None:
        break;
    case BoundedHttpGet::Error::Malformed:
    case BoundedHttpGet::Error::TooLarge:
        answer.status = ControllerAnswer::Status::BadAnswer;
        return answer;
    case BoundedHttpGet::Error::Connect:
    case BoundedHttpGet::Error::TimedOut:
    case BoundedHttpGet::Error::Closed:
        answer.status = ControllerAnswer::Status::Unreachable;
        return answer;
    }
    // A 404 replaces any transport detail with "not found".
    if (result.status == 404) {
        answer.status = ControllerAnswer::Status::NotFound;
        answer.detail = "not found";
        return answer;
    }
    if (result.status != 200) {
        answer.status = ControllerAnswer::Status::Refused;
        answer.detail = "status " + std::to_string(result.status);
        return answer;
    }
    // Only a 200 body is parsed; the parser fills body, or puts its error in detail.
    if (!BoundedJsonParser::Parse(result.body, answer.body, answer.detail)) {
        answer.status = ControllerAnswer::Status::BadAnswer;
        return answer;
    }
    answer.status = ControllerAnswer::Status::Ok;
    return answer;
}

} // namespace vexta::receiver
