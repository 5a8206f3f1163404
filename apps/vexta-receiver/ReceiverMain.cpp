// vexta-receiver: executes the command jobs of the local print system.
//   vexta-receiver [--spool DIR] [--queue NAME] [--once]
// Takes DIR's "*.cmd" files one at a time in name order and removes each once
// executed. Without --spool, DIR is the spool of queue NAME (default
// "Vexta_Sample") in the local print system's printers file. With --once it drains the folder and
// ends; otherwise it watches the folder until SIGTERM or SIGINT.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FolderWatch.h"
#include "platform/Log.h"
#include "platform/printing/LocalPrintSystem.h"
#include "receiver/CommandReceiver.h"
#include "receiver/SpoolReader.h"

using namespace vexta::receiver;

namespace {

volatile std::sig_atomic_t sStop = 0;
platform::FolderWatch* sWatch = nullptr;

void Stop(int) {
    sStop = 1;
    if (sWatch)
        sWatch->Wake();
}

int Usage() {
    std::fprintf(stderr, "usage: vexta-receiver [--spool DIR] [--queue NAME] [--once]\n");
    return 2;
}

bool MakeFolders(const std::string& folder) {
    std::string path = folder + "/";
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        if (mkdir(path.substr(0, slash).c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    return true;
}

void Print(LogLevel level, std::string_view text) {
    std::string line(text);
    platform::Log("vexta-receiver: %s", line.c_str());
    std::fprintf(stderr, "vexta-receiver: %s: %s\n", level == LogLevel::Error ? "error" : "info",
                 line.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::string spool;
    std::string queue;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--spool" && i + 1 < argc)
            spool = argv[++i];
        else if (arg == "--queue" && i + 1 < argc)
            queue = argv[++i];
        else if (arg == "--once")
            once = true;
        else
            return Usage();
    }
    if (spool.empty()) {
        if (queue.empty())
            queue = "Vexta_Sample";
        platform::printing::LocalPrintSystem system({});
        auto local = system.FindQueue(queue);
        if (!local) {
            std::fprintf(stderr, "vexta-receiver: no local queue %s in %s\n", queue.c_str(),
                         system.PrintersFile().c_str());
            return 1;
        }
        spool = local->spool;
    }
    if (queue.empty())
        queue = SpoolReader::QueueOfFolder(spool);
    if (!MakeFolders(spool)) {
        std::fprintf(stderr, "vexta-receiver: cannot create %s: %s\n", spool.c_str(),
                     std::strerror(errno));
        return 1;
    }

    CommandReceiver receiver(ReceiverSettings::FromEnvironment(), Print);
    SpoolReader reader(spool, queue, Print);
    receiver.RemoveStaleTemporaries();
    if (once) {
        reader.Drain(receiver);
        return 0;
    }

    std::unique_ptr<platform::FolderWatch> watch = platform::FolderWatch::Open(spool);
    if (!watch) {
        std::fprintf(stderr, "vexta-receiver: cannot watch %s: %s\n", spool.c_str(),
                     std::strerror(errno));
        return 1;
    }
    sWatch = watch.get();
    struct sigaction stop {};
    stop.sa_handler = Stop;
    // A command under way finishes first; its calls are not cut short.
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);

    // Drain first: commands may have arrived before the watch began. The
    // periodic pass also catches commands of a folder that was replaced.
    while (!sStop) {
        reader.Drain(receiver);
        watch->Wait(std::chrono::milliseconds(2000));
    }
    sWatch = nullptr;
    return 0;
}
