// The simulator's HTTP side: binds 127.0.0.1 and answers the protocol of
// ControllerProtocol.h from a ControllerDescription.
#pragma once

#include <atomic>
#include <memory>

#include "ControllerDescription.h"

namespace httplib {
class Server;
}

namespace vexta::controller {

struct ServerOptions {
    int delayMs = 0;     // wait this long before every data answer
    bool refuse = false; // answer every request with 503
};

class ControllerServer {
public:
    ControllerServer(ControllerDescription description, ServerOptions options);
    ~ControllerServer();
    ControllerServer(const ControllerServer&) = delete;
    ControllerServer& operator=(const ControllerServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port); the bound port, or -1.
    int Bind(int port);
    // Serves until Stop(); false when it could not serve.
    bool Serve();
    // From any thread; also before Serve() has begun, which then ends at once.
    void Stop();

private:
    void Route();

    ControllerDescription mDescription;
    ServerOptions mOptions;
    std::unique_ptr<httplib::Server> mServer;
    std::atomic<bool> mServeEnded{false};
};

} // namespace vexta::controller
