/*
 * Makes one HTTP GET over a non-blocking socket where every wait is bounded by a single deadline.
 * Fetch resolves the host through an asynchronous look-up (Lookup), tries its addresses in order
 * (Connect), sends the request, then feeds each received block to AnswerReader. AnswerReader is a
 * state machine: it parses the status line and headers, picks how the body is framed (by length,
 * by chunks, or until close), and enforces the head and body limits. All waiting goes through
 * WaitFor, which polls only for the time left. Failures return as a Result with an Error kind and
 * a detail text, not as exceptions.
 */
#include "receiver/BoundedHttpGet.h"

#include "platform/TrimBlanks.h"


#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vexta::receiver {
namespace {

using Clock = BoundedHttpGet::Clock;
using Error = BoundedHttpGet::Error;
using Result = BoundedHttpGet::Result;

// Bound on one status, header, chunk-size or trailer line. TakeLine checks it before the line
// grows, so a peer that never sends a newline fails after 8192 bytes instead of filling memory.
constexpr size_t kMaxLineBytes = 8u << 10;

// Owns one descriptor and closes it on destruction or Reset. Copying is deleted so that two owners
// never close the same descriptor.
class Socket {
public:
    explicit Socket(int fd = -1) : mFd(fd) {}
    ~Socket() { Reset(); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return mFd; }
    // Closes the held descriptor, if any, before taking the new one. Connect relies on this to
    // drop a failed attempt's socket when it moves on to the next address.
    void Reset(int fd = -1) {
        if (mFd >= 0)
            close(mFd);
        mFd = fd;
    }

private:
    int mFd;
};

// Ready when poll reports an event, TimedOut when no time is left, Failed when poll itself errs
// with anything but EINTR.
enum class Wait { Ready, TimedOut, Failed };

// Rounded up, so that a poll does not wake just before the deadline and spin.
int MillisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already passed gives a negative count, which is clamped to 0. A very distant
    // deadline is clamped to INT_MAX because poll takes an int.
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Recomputes the time left on every pass, so a poll cut short by EINTR is restarted with the
// shorter remainder and the total wait never runs past the deadline.
Wait WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        int left = MillisecondsLeft(deadline);
        // Because of the rounding up, zero appears here only once the deadline has been reached.
        if (left == 0)
            return Wait::TimedOut;
        pollfd entry{fd, events, 0};
        int ready = poll(&entry, 1, left);
        if (ready > 0)
            return Wait::Ready; // errors and hang-ups show in the call that follows
        if (ready < 0 && errno != EINTR)
            return Wait::Failed;
    }
}

// Compares sizes first so std::equal never reads past the end of b. It is used for header names
// and for the "chunked" value.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes the bytes of an answer as they come and says when it is whole.
class AnswerReader {
public:
    // More means keep feeding. Done and Failed are final: Feed and End return them unchanged,
    // because Feed's loop and End both test for More first.
    enum class State { More, Done, Failed };

    explicit AnswerReader(size_t maxBody) : mMaxBody(maxBody) {}

    // Each case either consumes bytes or moves the phase or state on, so the loop ends when the
    // data runs out or the answer is finished. Bytes left after Done are dropped.
    State Feed(std::string_view data) {
        while (mState == State::More && !data.empty()) {
            switch (mPhase) {
            case Phase::Head:
                TakeHead(data);
                break;
            case Phase::Length: {
                // Takes at most mLeft bytes. Example: Content-Length 10 and a 16-byte read append
                // 10 bytes, mLeft reaches 0, the state becomes Done, and the other 6 bytes are
                // ignored.
                size_t take = std::min<size_t>(data.size(), mLeft);
                mResult.body.append(data.substr(0, take));
                data.remove_prefix(take);
                mLeft -= take;
                if (mLeft == 0)
                    mState = State::Done;
                break;
            }
            case Phase::UntilClose:
                // Written as a subtraction so it cannot overflow. body.size() never exceeds
                // mMaxBody here, because every earlier append passed this same check.
                if (data.size() > mMaxBody - mResult.body.size())
                    return Fail(Error::TooLarge, "the answer is larger than the limit");
                mResult.body.append(data);
                data = {};
                break;
            case Phase::ChunkSize:
            case Phase::ChunkEnd:
            case Phase::Trailer: {
                // The three line-based phases share TakeLine. A partial line waits in mLine and is
                // finished by a later Feed.
                std::string line;
                if (TakeLine(data, line, kMaxLineBytes))
                    ChunkLine(line);
                break;
            }
            case Phase::ChunkData: {
                // Works like the Length phase, but a used-up chunk moves to ChunkEnd, which
                // expects the empty line that closes each chunk.
                size_t take = std::min<size_t>(data.size(), mLeft);
                mResult.body.append(data.substr(0, take));
                data.remove_prefix(take);
                mLeft -= take;
                if (mLeft == 0)
                    mPhase = Phase::ChunkEnd;
                break;
            }
            }
        }
        return mState;
    }

    // The peer closed its side.
    State End() {
        // A close ends the answer only when the body is framed by the close itself. In every other
        // phase, including the middle of the head, an early close is a failure.
        if (mState == State::More) {
            if (mPhase == Phase::UntilClose)
                mState = State::Done;
            else
                Fail(Error::Closed, "the controller closed the connection before its answer "
                                    "was complete");
        }
        return mState;
    }

    // Returned by reference so that Fetch can move the body out. On Failed it also holds the error
    // and its detail.
    Result& Taken() { return mResult; }

private:
    // Head runs until the first empty line. The body is then read in Length, in UntilClose, or in
    // the cycle ChunkSize, ChunkData, ChunkEnd. A zero-size chunk leads to Trailer.
    enum class Phase { Head, Length, UntilClose, ChunkSize, ChunkData, ChunkEnd, Trailer };

    // Makes the state final and returns it, so a caller inside Feed can return its result
    // directly.
    State Fail(Error error, std::string detail) {
        mResult.error = error;
        mResult.detail = std::move(detail);
        mState = State::Failed;
        return mState;
    }

    // Collects a line ending in "\n" across calls; true when it is whole.
    bool TakeLine(std::string_view& data, std::string& line, size_t limit) {
        size_t end = data.find('\n');
        size_t take = end == std::string_view::npos ? data.size() : end + 1;
        // The limit covers the pending partial line plus the new bytes, newline included. Example:
        // 8000 bytes buffered and 300 more with no newline fail at the 8192 limit.
        if (mLine.size() + take > limit) {
            Fail(Error::TooLarge, "a line of the answer is longer than the limit");
            return false;
        }
        mLine.append(data.substr(0, take));
        data.remove_prefix(take);
        if (end == std::string_view::npos)
            return false;
        // Drops the "\n" and then any "\r" before it, so lines ending in CRLF or in bare LF are
        // both accepted.
        mLine.pop_back();
        if (!mLine.empty() && mLine.back() == '\r')
            mLine.pop_back();
        // Hands the finished line to the caller and leaves mLine empty for the next one.
        line.swap(mLine);
        mLine.clear();
        return true;
    }

    // The first whole line is taken as the status line, each later non-empty line as a header, and
    // the first empty line ends the head.
    void TakeHead(std::string_view& data) {
        std::string line;
        while (mState == State::More && mPhase == Phase::Head && !data.empty()) {
            size_t before = data.size();
            if (!TakeLine(data, line, kMaxLineBytes))
                return;
            mHeadBytes += before - data.size();
            // The running total is checked after each whole line against kMaxHeadBytes (64 KiB),
            // which allows several lines of the 8 KiB per-line limit.
            if (mHeadBytes > BoundedHttpGet::kMaxHeadBytes) {
                Fail(Error::TooLarge, "the answer's head is larger than the limit");
                return;
            }
            if (!mSawStatus)
                StatusLine(line);
            else if (!line.empty())
                HeaderLine(line);
            else
                HeadDone();
        }
    }

    void StatusLine(std::string_view line) {
        // "HTTP/1.1 200 OK"
        int status = 0;
        // Needs "HTTP/1." and a space at index 8, then exactly three digits at indexes 9 to 11,
        // then either the end of the line or a space; codes below 100 are rejected. Example: for
        // "HTTP/1.1 200 OK", from_chars reads 200 and stops at index 12, which is a space. "-20"
        // parses as -20 and fails the code check.
        if (line.size() < 12 || !line.starts_with("HTTP/1.") || line[8] != ' ' ||
            std::from_chars(line.data() + 9, line.data() + 12, status).ptr != line.data() + 12 ||
            (line.size() > 12 && line[12] != ' ') || status < 100) {
            Fail(Error::Malformed, "the answer is not HTTP");
            return;
        }
        mResult.status = status;
        mSawStatus = true;
    }

    // Only Content-Length and Transfer-Encoding are read; every other header is ignored.
    void HeaderLine(std::string_view line) {
        size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            Fail(Error::Malformed, "the answer has a malformed header line");
            return;
        }
        std::string_view name = line.substr(0, colon);
        std::string_view value = platform::TrimBlanks(line.substr(colon + 1));
        if (EqualsNoCase(name, "Content-Length")) {
            uint64_t length = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            // An error from from_chars means the value does not fit in 64 bits. The end check
            // rejects trailing text such as "12abc". A repeated Content-Length is allowed only
            // with the same value.
            if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                (mHasLength && length != mLength)) {
                Fail(Error::Malformed, "the answer's length is malformed");
                return;
            }
            mHasLength = true;
            mLength = length;
        } else if (EqualsNoCase(name, "Transfer-Encoding")) {
            // We ask for no coding, so only chunked transfer can be read.
            if (!EqualsNoCase(value, "chunked")) {
                Fail(Error::Malformed, "the answer's transfer coding is not supported");
                return;
            }
            mChunked = true;
        }
    }

    void HeadDone() {
        int status = mResult.status;
        // For a 1xx answer such as "100 Continue", its empty line resets the parser, so the next
        // line is read as a new status line and the earlier headers are forgotten.
        if (status < 200) {
            // An interim answer; the real one follows.
            mSawStatus = false;
            mHasLength = mChunked = false;
            return;
        }
        // 204 and 304 carry no body. Chunked framing takes precedence over a Content-Length when
        // both are present. A declared length over the limit fails before any body byte is read.
        if (status == 204 || status == 304) {
            mState = State::Done;
        } else if (mChunked) {
            mPhase = Phase::ChunkSize;
        } else if (mHasLength) {
            if (mLength > mMaxBody) {
                Fail(Error::TooLarge, "the answer is larger than the limit");
                return;
            }
            mLeft = mLength;
            mPhase = Phase::Length;
            if (mLeft == 0)
                mState = State::Done;
        } else {
            mPhase = Phase::UntilClose;
        }
    }

    void ChunkLine(std::string_view line) {
        // After a failure here the phase still moves on, but Feed stops because the state is no
        // longer More.
        if (mPhase == Phase::ChunkEnd) {
            if (!line.empty())
                Fail(Error::Malformed, "the answer's chunks are malformed");
            mPhase = Phase::ChunkSize;
            return;
        }
        if (mPhase == Phase::Trailer) {
            // Trailer lines count toward the same head limit, with 2 bytes added for each line
            // end.
            mHeadBytes += line.size() + 2;
            if (mHeadBytes > BoundedHttpGet::kMaxHeadBytes)
                Fail(Error::TooLarge, "the answer's head is larger than the limit");
            else if (line.empty())
                mState = State::Done;
            return;
        }
        // The size is the hexadecimal text before any ";" extension, with blanks trimmed. Example:
        // "1a;name=x" gives 26.
        std::string_view digits = platform::TrimBlanks(line.substr(0, line.find(';')));
        uint64_t size = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size, 16);
        if (digits.empty() || end != digits.data() + digits.size()) {
            Fail(Error::Malformed, "the answer's chunks are malformed");
            return;
        }
        // A size too big for 64 bits counts as too large. Comparing the size against the room left
        // keeps the whole body within mMaxBody.
        if (error != std::errc() || size > mMaxBody - mResult.body.size()) {
            Fail(Error::TooLarge, "the answer is larger than the limit");
            return;
        }
        mLeft = size;
        // A zero-size chunk ends the data. The trailer then runs until its empty line.
        mPhase = size == 0 ? Phase::Trailer : Phase::ChunkData;
    }

    size_t mMaxBody;
    Result mResult{Error::None, 0, {}, {}};
    State mState = State::More;
    Phase mPhase = Phase::Head;
    // Holds the part of a line received so far, kept across Feed calls.
    std::string mLine;
    size_t mHeadBytes = 0;
    bool mSawStatus = false;
    bool mHasLength = false;
    bool mChunked = false;
    uint64_t mLength = 0;
    // Bytes still due in the current chunk, or in a body given by Content-Length.
    uint64_t mLeft = 0;
};

// Builds an error result with status 0 and an empty body.
Result Failure(Error error, std::string detail) {
    Result result;
    result.error = error;
    result.detail = std::move(detail);
    return result;
}

Result TimedOut() {
    return Failure(Error::TimedOut, "no whole answer in time");
}

// A name look-up the resolver runs on its own thread, so that a name server
// that never answers costs no more than the deadline.
class Lookup {
public:
    // mRequest points into mHost, mService and mHints, so the object must stay where it is while
    // the resolver uses it. Run therefore receives it on the heap. AI_NUMERICSERV is set because
    // the service is the port as decimal text.
    Lookup(const std::string& host, int port) : mHost(host), mService(std::to_string(port)) {
        mHints.ai_family = AF_UNSPEC;
        mHints.ai_socktype = SOCK_STREAM;
        mHints.ai_flags = AI_NUMERICSERV;
        mRequest.ar_name = mHost.c_str();
        mRequest.ar_service = mService.c_str();
        mRequest.ar_request = &mHints;
    }

    // 0 with the addresses, a getaddrinfo error, or EAI_INPROGRESS when
    // the deadline came first (the look-up is then left to finish alone).
    static int Run(std::unique_ptr<Lookup> lookup, Clock::time_point deadline,
                   std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>& addresses) {
        // Starts the look-up without waiting, then sleeps in gai_suspend until the request
        // completes or the deadline comes. gai_error is checked after every wake.
        gaicb* requests[] = {&lookup->mRequest};
        int started = getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr);
        if (started != 0)
            return started;
        int status = EAI_INPROGRESS;
        while ((status = gai_error(&lookup->mRequest)) == EAI_INPROGRESS) {
            int left = MillisecondsLeft(deadline);
            if (left == 0)
                break;
            // Example: 2500 ms left becomes 2 seconds and 500000000 nanoseconds.
            timespec wait{left / 1000, (left % 1000) * 1000000L};
            gai_suspend(requests, 1, &wait);
        }
        if (status == EAI_INPROGRESS) {
            // Still running: the resolver writes into the request when it
            // ends, so a request it would not give up must outlive this call.
            if (gai_cancel(&lookup->mRequest) != EAI_CANCELED)
                static_cast<void>(lookup.release());
            return EAI_INPROGRESS;
        }
        // The address list passes to the caller's unique_ptr, which frees it with freeaddrinfo.
        // The Lookup itself is freed when Run returns.
        addresses.reset(lookup->mRequest.ar_result);
        return status;
    }

private:
    std::string mHost, mService;
    addrinfo mHints{};
    gaicb mRequest{};
};

// A connected socket to one of the host's addresses, or an error result.
Result Connect(const std::string& host, int port, Clock::time_point deadline, Socket& socket) {
    // Tries each resolved address in order and keeps the first socket that connects. The text of
    // the last failure is kept for the final error.
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(nullptr, &freeaddrinfo);
    int found = Lookup::Run(std::make_unique<Lookup>(host, port), deadline, addresses);
    if (found == EAI_INPROGRESS)
        return TimedOut();
    if (found != 0)
        return Failure(Error::Connect, std::string("no address: ") + gai_strerror(found));
    addrinfo* list = addresses.get();

    std::string failure = "no address";
    for (addrinfo* at = list; at; at = at->ai_next) {
        // The socket is non-blocking so that connect returns EINPROGRESS and the wait for it is
        // bounded by the deadline.
        socket.Reset(::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                              at->ai_protocol));
        if (socket.Fd() < 0) {
            failure = std::strerror(errno);
            continue;
        }
        if (connect(socket.Fd(), at->ai_addr, at->ai_addrlen) == 0)
            return Result{Error::None, 0, {}, {}};
        if (errno != EINPROGRESS) {
            failure = std::strerror(errno);
            continue;
        }
        Wait wait = WaitFor(socket.Fd(), POLLOUT, deadline);
        // One address that times out ends the whole attempt, because the deadline is shared and
        // later addresses would have no time left.
        if (wait == Wait::TimedOut)
            return TimedOut();
        int error = 0;
        socklen_t size = sizeof error;
        // SO_ERROR holds the outcome of the non-blocking connect; 0 means the connection stands.
        if (wait == Wait::Failed ||
            getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error == 0)
            return Result{Error::None, 0, {}, {}};
        failure = std::strerror(error);
    }
    // When every address fails, the last socket is closed so the caller holds no descriptor.
    socket.Reset();
    return Failure(Error::Connect, "no connection: " + failure);
}

} // namespace

Result BoundedHttpGet::Fetch(const std::string& host, int port, const std::string& target,
                             Clock::time_point connectBy, Clock::time_point deadline,
                             size_t maxBodyBytes) {
    Socket socket;
    // The connect phase ends at the earlier of the two times.
    if (Result connected = Connect(host, port, std::min(connectBy, deadline), socket);
        connected.error != Error::None)
        return connected;

    // "Connection: close" asks the server to close after its answer, which is what ends a body
    // sent with no length or chunks.
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: " + host + ":" +
                          std::to_string(port) +
                          "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
    for (std::string_view left = request; !left.empty();) {
        // MSG_NOSIGNAL makes a closed peer give EPIPE instead of raising SIGPIPE. The loop resends
        // whatever a partial send left over.
        ssize_t sent = send(socket.Fd(), left.data(), left.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            left.remove_prefix(static_cast<size_t>(sent));
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Wait wait = WaitFor(socket.Fd(), POLLOUT, deadline);
            if (wait == Wait::TimedOut)
                return TimedOut();
            if (wait == Wait::Failed)
                return Failure(Error::Closed, std::strerror(errno));
        } else if (sent < 0 && errno != EINTR) {
            return Failure(Error::Closed, std::string("sending: ") + std::strerror(errno));
        }
    }

    AnswerReader reader(maxBodyBytes);
    char buffer[16384];
    for (;;) {
        // Checked before every read too: a steady trickle never waits in poll.
        if (Clock::now() >= deadline)
            return TimedOut();
        ssize_t got = recv(socket.Fd(), buffer, sizeof buffer, 0);
        // Stays More when no data arrived, so the loop goes on to read again.
        AnswerReader::State state = AnswerReader::State::More;
        if (got > 0) {
            state = reader.Feed(std::string_view(buffer, static_cast<size_t>(got)));
        } else if (got == 0) {
            state = reader.End();
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            Wait wait = WaitFor(socket.Fd(), POLLIN, deadline);
            if (wait == Wait::TimedOut)
                return TimedOut();
            if (wait == Wait::Failed)
                return Failure(Error::Closed, std::strerror(errno));
        } else if (errno != EINTR) {
            return Failure(Error::Closed, std::string("receiving: ") + std::strerror(errno));
        }
        // Done gives error None with the status and body; Failed gives the error and its detail.
        if (state != AnswerReader::State::More)
            return std::move(reader.Taken());
    }
}

} // namespace vexta::receiver
