// One HTTP/1.1 GET whose whole exchange (connect, request, head, body) ends by
// a deadline, with the head and the body bounded in size. cpp-httplib's
// time-outs bound each read only, so a peer dripping bytes could hold the
// receiver without end, and it keeps any number of header lines.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace vexta::receiver {

class BoundedHttpGet {
public:
    using Clock = std::chrono::steady_clock;

    enum class Error {
        None,
        Connect,   // no connection to any address of the host
        TimedOut,  // the deadline passed before the answer was whole
        Closed,    // the peer ended the connection early, or the socket failed
        Malformed, // not an HTTP answer
        TooLarge,  // the head or the body is over its limit
    };
    struct Result {
        Error error = Error::Connect;
        int status = 0;
        std::string body;
        std::string detail; // for the log
    };

    static constexpr size_t kMaxHeadBytes = 64u << 10;

    // `target` is the request target as sent: path and query, already encoded.
    // The connection must stand by `connectBy` (at the latest `deadline`).
    static Result Fetch(const std::string& host, int port, const std::string& target,
                        Clock::time_point connectBy, Clock::time_point deadline,
                        size_t maxBodyBytes);
};

} // namespace vexta::receiver
