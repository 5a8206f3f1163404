// vexta-controller: a simulated Vexta controller on 127.0.0.1.
//   vexta-controller [--port N] [--data FILE] [--delay-ms N] [--refuse]
// Prints the bound port on its first line of output, then serves until
// SIGTERM or SIGINT.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ControllerProtocol.h"
#include "ControllerServer.h"

using namespace vexta::controller;

namespace {

// Exit status 2 marks bad arguments or data; a failed bind or serve gives 1.
int Usage() {
    std::fprintf(stderr, "usage: vexta-controller [--port N] [--data FILE] [--delay-ms N] [--refuse]\n");
    return 2;
}

// Only a whole decimal number from 0 to max passes. Empty text fails the first test and "80x"
// fails on its trailing character; "-1" and out-of-range values fail the bounds, including the
// LONG_MAX that strtol gives on overflow.
bool ParseNumber(const char* text, int max, int& out) {
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > max)
        return false;
    out = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int port = ControllerPort();
    std::string dataFile;
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch and ends in Usage.
        bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            if (!ParseNumber(argv[++i], 65535, port))
                return Usage();
        } else if (arg == "--data" && hasValue) {
            dataFile = argv[++i];
        } else if (arg == "--delay-ms" && hasValue) {
            // The delay is capped at one hour, counted in milliseconds.
            if (!ParseNumber(argv[++i], 3600 * 1000, options.delayMs))
                return Usage();
        } else if (arg == "--refuse") {
            options.refuse = true;
        } else {
            return Usage();
        }
    }

    std::string text;
    if (dataFile.empty()) {
        // Without --data, the description built into the program is served.
        text = ControllerDescription::EmbeddedText();
    } else {
        std::ifstream in(dataFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "vexta-controller: cannot read %s\n", dataFile.c_str());
            return 2;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        text = buffer.str();
    }
    std::string error;
    auto description = ControllerDescription::Parse(text, error);
    if (!description) {
        std::fprintf(stderr, "vexta-controller: %s: %s\n",
                     dataFile.empty() ? "embedded description" : dataFile.c_str(), error.c_str());
        return 2;
    }

    // Signals are taken by this thread only, never by the server's workers.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // This must precede creating the server's thread, because new threads inherit the blocked
    // mask; the signals then stay pending for sigwait below.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ControllerServer server(std::move(*description), options);
    int bound = server.Bind(port);
    if (bound < 0) {
        std::fprintf(stderr, "vexta-controller: cannot bind 127.0.0.1:%d\n", port);
        return 1;
    }
    // The flush makes the port reach a reader on a pipe at once, since a piped stdout is fully
    // buffered.
    std::printf("%d\n", bound);
    std::fflush(stdout);

    bool served = true;
    std::thread serving([&] { served = server.Serve(); });
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Stop works even if Serve has not begun yet, so a signal that arrives early still ends the
    // serving thread.
    server.Stop();
    serving.join();
    return served ? 0 : 1;
}
