// vexta-receiver: executes the command jobs of the local print system.
//   vexta-receiver [--spool DIR] [--queue NAME] [--once]
// Takes DIR's "*.cmd" files one at a time in name order and removes each once
// executed. Without --spool, DIR is the spool of queue NAME (default
// "Vexta_Sample") in the local print system's printers file. With --once it drains the folder and
// ends; otherwise it watches the folder until SIGTERM or SIGINT.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/printing/LocalPrintSystem.h"
#include "receiver/CommandReceiver.h"
#include "receiver/SpoolReader.h"

using namespace vexta::receiver;

namespace {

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

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    int signals = signalfd(-1, &stopSignals, SFD_CLOEXEC);
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (signals < 0 || watch < 0 ||
        inotify_add_watch(watch, spool.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        std::fprintf(stderr, "vexta-receiver: cannot watch %s: %s\n", spool.c_str(),
                     std::strerror(errno));
        return 1;
    }

    // Drain first: commands may have arrived before the watch began.
    for (;;) {
        reader.Drain(receiver);
        pollfd fds[2] = {{signals, POLLIN, 0}, {watch, POLLIN, 0}};
        // The periodic pass also catches commands of a folder that was replaced.
        int ready = poll(fds, 2, 2000);
        if (ready < 0 && errno != EINTR)
            return 1;
        if (fds[0].revents & POLLIN)
            break;
        if (fds[1].revents & POLLIN) {
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
        }
    }
    close(watch);
    close(signals);
    return 0;
}
