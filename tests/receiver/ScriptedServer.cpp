#include "receiver/ScriptedServer.h"

#include <cerrno>
#include <chrono>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexta::testing {

ScriptedServer::ScriptedServer(Script script, int pauseMs)
    : mScript(std::move(script)), mPauseMs(pauseMs) {
    mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 lets the kernel pick a port, which getsockname reads back; on any failure the port
    // stays 0 and no thread is started.
    if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(mListener, 8) != 0 ||
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    mPort = ntohs(address.sin_port);
    // The thread starts only after the port and listener are set, and it shares mStop with the
    // destructor.
    mThread = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
    mStop = true;
    if (mThread.joinable())
        mThread.join();
    if (mListener >= 0)
        close(mListener);
}

ScriptedServer::Script ScriptedServer::Whole(std::string answer, size_t drip) {
    return [answer = std::move(answer), drip](size_t step) -> std::optional<std::string> {
        // With drip 0, the whole answer goes at step 0. Otherwise step k sends from byte k*drip
        // onward; for 10 bytes with drip 4, steps 0 to 2 send 4, 4 and 2 bytes, and step 3 ends
        // the answer.
        if (drip == 0)
            return step == 0 ? std::optional<std::string>(answer) : std::nullopt;
        if (step * drip >= answer.size())
            return std::nullopt;
        return answer.substr(step * drip, drip);
    };
}

void ScriptedServer::Serve() {
    while (!mStop) {
        pollfd entry{mListener, POLLIN, 0};
        // The 20 ms timeout lets the loop notice mStop between connections.
        if (poll(&entry, 1, 20) <= 0)
            continue;
        int connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Answer(connection);
        close(connection);
    }
}

void ScriptedServer::Answer(int connection) {
    // The request is read up to its blank line and otherwise ignored.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd entry{connection, POLLIN, 0};
        // A stop or a poll error abandons the connection, while a timeout only loops back to check
        // again.
        if (mStop || poll(&entry, 1, 20) < 0)
            return;
        if (!(entry.revents & POLLIN))
            continue;
        ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<size_t>(got));
    }
    for (size_t step = 0; !mStop; ++step) {
        if (step > 0 && !Pause(connection))
            return;
        std::optional<std::string> piece = mScript(step);
        if (!piece)
            return;
        for (size_t sent = 0; sent < piece->size();) {
            if (mStop)
                return;
            // MSG_DONTWAIT keeps a client that stops reading from holding the thread past a stop.
            // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
            ssize_t put = send(connection, piece->data() + sent, piece->size() - sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0) {
                sent += static_cast<size_t>(put);
                continue;
            }
            if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return;
            // Waits up to 20 ms for send room before trying the rest of the piece.
            pollfd entry{connection, POLLOUT, 0};
            poll(&entry, 1, 20);
        }
    }
}

// Waits between pieces; false when the test ends or the client went away.
bool ScriptedServer::Pause(int connection) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(mPauseMs);
    while (!mStop && std::chrono::steady_clock::now() < end) {
        // POLLRDHUP reports the client shutting its side; POLLHUP and POLLERR are reported even
        // when not requested.
        pollfd entry{connection, POLLRDHUP, 0};
        if (poll(&entry, 1, 10) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)))
            return false;
    }
    return !mStop;
}

} // namespace vexta::testing
