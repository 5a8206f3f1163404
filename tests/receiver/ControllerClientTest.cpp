// The receiver's side of the controller protocol against controllers that
// misbehave: an answer is read whatever its framing, the time-out bounds the
// whole answer however it is dripped, and a hostile answer is refused before
// it costs more than its size.
#include "receiver/ControllerClient.h"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "receiver/BoundedJsonParser.h"
#include "receiver/PanelReading.h"
#include "receiver/ReceiverHarness.h"
#include "receiver/ScriptedServer.h"

namespace vexta::testing {
namespace {

using receiver::BoundedJsonParser;
using receiver::ControllerAnswer;
using receiver::ControllerClient;
using Status = ControllerAnswer::Status;
using Clock = std::chrono::steady_clock;

// `Content-Length` always matches `body`, so a failure comes from the case itself, not from a
// mislabelled length.
std::string Http(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// `timeoutMs` is handed to the client; the tests below show it bounds the whole answer, not each
// read.
ControllerAnswer Ask(const ScriptedServer& server, int timeoutMs = 5000) {
    return ControllerClient("127.0.0.1", server.Port(), timeoutMs).Get("/v1/launch", {{"k", "v"}});
}

TEST(ControllerClientTest, ReadsAnAnswerWhateverItsFraming) {
    const std::string json = R"({"a": [1, "x"]})";
    struct Case {
        const char* name;
        std::string answer;
        size_t drip; // bytes per piece, 0: all at once
        Status status;
    };
    // The chunked case decodes hex sizes 4, 7 (with an extension) and 4 into `{"a": [1, "x"]}`.
    // The size-0 chunk and its trailer end it.
    const Case cases[] = {
        {"length", Http(json), 0, Status::Ok},
        {"length, in pieces", Http(json), 3, Status::Ok},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "4\r\n{\"a\"\r\n7;note=1\r\n: [1, \"\r\n4\r\nx\"]}\r\n0\r\nX-Trailer: t\r\n\r\n",
         5, Status::Ok},
        {"until close", "HTTP/1.1 200 OK\r\n\r\n" + json, 4, Status::Ok},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + Http(json), 0, Status::Ok},
        {"not found", Http("{}", "404 Not Found"), 0, Status::NotFound},
        {"refused", Http(R"({"error": "busy"})", "503 Busy"), 0, Status::Refused},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", 0, Status::BadAnswer},
        {"not JSON", Http("{\"a\": [1,"), 0, Status::BadAnswer},
        {"cut short", Http(json).substr(0, Http(json).size() - 3), 0, Status::Unreachable},
        {"chunks cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n{\"a\"\r\n",
         0, Status::Unreachable},
        {"bad chunk size",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n", 0,
         Status::BadAnswer},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 0,
         Status::BadAnswer},
        // Refused from its head alone: the body is never read.
        {"length over the limit",
         "HTTP/1.1 200 OK\r\nContent-Length: " +
             std::to_string(ControllerClient::kMaxAnswerBytes + 1) + "\r\n\r\n",
         0, Status::BadAnswer},
        {"chunk over the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFFFFFFFFFFFFF\r\n", 0,
         Status::BadAnswer},
    };
    for (const Case& c : cases) {
        // A fresh server per case, so no answer leaks into the next.
        ScriptedServer server(ScriptedServer::Whole(c.answer, c.drip), 1);
        ControllerAnswer answer = Ask(server);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.detail;
        if (c.status == Status::Ok) {
            // A decoded body must also parse to the same JSON, whatever its framing.
            EXPECT_EQ(answer.body["a"][1], "x") << c.name;
        }
    }
    // Nothing listens: refused at once.
    int port = 0;
    {
        ScriptedServer gone(ScriptedServer::Whole(""), 1);
        // The server is destroyed when the block ends, so its port has no listener when asked.
        port = gone.Port();
    }
    EXPECT_EQ(ControllerClient("127.0.0.1", port, 5000).Get("/v1/ping").status,
              Status::Unreachable);
}

TEST(ControllerClientTest, TheTimeOutBoundsTheWholeAnswer) {
    // Each of these would take 10 s or more when only each read had a time-out.
    const std::string json = "[" + std::string(100, ' ') + "]";
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(json.size()) +
                             "\r\nX-Padding: " + std::string(40, '-') + "\r\n\r\n";
    struct Case {
        const char* name;
        ScriptedServer::Script script;
    };
    const Case cases[] = {
        {"head dripped", ScriptedServer::Whole(head + json, 1)},
        {"body dripped",
         [&](size_t step) -> std::optional<std::string> {
             if (step == 0)
                 return head;
             // Step 0 is the head, steps 1 to 102 one body byte each, then the script ends.
             if (step > json.size())
                 return std::nullopt;
             return json.substr(step - 1, 1);
         }},
        {"endless chunks",
         [](size_t step) -> std::optional<std::string> {
             // Only one-byte chunks are ever sent, never the size-0 chunk that would end the body.
             return step == 0 ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n[\r\n"
                              : "1\r\n \r\n";
         }},
        {"silent", [](size_t) -> std::optional<std::string> { return ""; }},
    };
    for (const Case& c : cases) {
        ScriptedServer server(c.script, 100);
        auto start = Clock::now();
        // A 500 ms budget, with at least 450 ms required, so the client neither gives up early nor
        // waits out the drip.
        ControllerAnswer answer = Ask(server, 500);
        auto took = Clock::now() - start;
        EXPECT_EQ(answer.status, Status::Unreachable) << c.name << ": " << answer.detail;
        EXPECT_GE(took, std::chrono::milliseconds(450)) << c.name;
        // Generous: the machine may be busy, but no drip may stretch the wait.
        EXPECT_LT(took, std::chrono::milliseconds(5000)) << c.name;
    }
}

TEST(ControllerClientTest, DrippingControllerGetsTheConnectionErrorReplyInTime) {
    ReceiverHarness harness;
    // About 20 s of dripping.
    const std::string json = R"({"serverInfo": {}, "pad": ")" + std::string(120, '-') + R"("})";
    ScriptedServer server(ScriptedServer::Whole(Http(json), 1), 100);
    const std::string id = ReceiverHarness::NewIdentifier();
    harness.Send("Command_GetServerData", ReceiverHarness::Head(id));
    auto start = Clock::now();
    // The environment points the receiver at the scripted server with a 500 ms time-out.
    ASSERT_EQ(harness.RunReceiverOnce({"VEXTA_CONTROLLER_PORT=" + std::to_string(server.Port()),
                                       "VEXTA_CONTROLLER_TIMEOUT_MS=500"}),
              0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(10000));
    // A timed-out request must still leave its connection-error file for this identifier.
    EXPECT_TRUE(
        std::filesystem::exists(harness.CachePath("ConnectionErrorInfoFile" + id + ".txt")));
    EXPECT_EQ(ReadBytes(harness.CachePath("printerqueuename.txt")),
              std::string(ReceiverHarness::kQueue) + "\n");
}

TEST(ControllerClientTest, HostileAnswersAreRefusedCheaply) {
    auto nested = [](size_t depth) {
        // `depth` nested arrays around a 0: `nested(2)` is "[[0]]".
        return std::string(depth, '[') + "0" + std::string(depth, ']');
    };
    // `values(4)` is "[0,0,0]": three numbers plus the array make four values.
    auto values = [](size_t count) { // an array and count - 1 numbers
        std::string text = "[0";
        for (size_t i = 2; i < count; ++i)
            text += ",0";
        return text + "]";
    };
    std::string emptyArrays = "[";
    // Grows until at least 15 MiB (`15u << 20` bytes) of empty arrays.
    for (size_t i = 0; emptyArrays.size() < (15u << 20); ++i)
        emptyArrays += i ? ",[]" : "[]";
    emptyArrays += "]";
    // Header lines without end (a cap keeps the test finite with a client that reads them all).
    auto headerFlood = [](size_t step) -> std::optional<std::string> {
        if (step == 0)
            return "HTTP/1.1 200 OK\r\n";
        if (step > 200000)
            return step == 200001 ? std::optional<std::string>("\r\n{}") : std::nullopt;
        return "X-Flood-" + std::to_string(step) + ": 0123456789\r\n";
    };
    struct Case {
        const char* name;
        ScriptedServer::Script script;
        Status status;
    };
    const Case cases[] = {
        {"15 MB of [", ScriptedServer::Whole(Http(std::string(15u << 20, '['))), Status::BadAnswer},
        {"15 MB of [],", ScriptedServer::Whole(Http(emptyArrays)), Status::BadAnswer},
        {"deepest allowed", ScriptedServer::Whole(Http(nested(BoundedJsonParser::kMaxDepth))),
         Status::Ok},
        {"one deeper", ScriptedServer::Whole(Http(nested(BoundedJsonParser::kMaxDepth + 1))),
         Status::BadAnswer},
        {"most values allowed", ScriptedServer::Whole(Http(values(BoundedJsonParser::kMaxValues))),
         Status::Ok},
        {"one value more", ScriptedServer::Whole(Http(values(BoundedJsonParser::kMaxValues + 1))),
         Status::BadAnswer},
        {"over the limit until close",
         ScriptedServer::Whole("HTTP/1.1 200 OK\r\n\r\n\"" +
                               std::string(ControllerClient::kMaxAnswerBytes, 'x') + "\""),
         Status::BadAnswer},
        {"endless head", headerFlood, Status::BadAnswer},
    };
    for (const Case& c : cases) {
        ScriptedServer server(c.script, 0);
        // The long time-out keeps a slow refusal from showing up as `Unreachable`, so `BadAnswer`
        // proves a limit check fired.
        ControllerAnswer answer = Ask(server, 20000);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.detail;
    }
}

} // namespace
} // namespace vexta::testing
