// A stand-in controller on 127.0.0.1 that answers every connection with a
// script of pieces sent some time apart (a dripping, flooding or broken
// controller), whatever was asked.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace vexta::testing {

class ScriptedServer {
public:
    // The piece to send at `step` (0, 1, ...) of a connection; nothing ends
    // the answer and closes the connection.
    using Script = std::function<std::optional<std::string>(size_t step)>;

    ScriptedServer(Script script, int pauseMs);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return mPort; }

    // The whole answer at once; `pauseMs` between pieces of `drip` bytes.
    static Script Whole(std::string answer, size_t drip = 0);

private:
    void Serve();
    void Answer(int connection);
    bool Pause(int connection) const;

    Script mScript;
    int mPauseMs;
    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

} // namespace vexta::testing
