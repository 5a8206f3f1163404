// Command jobs through a private CUPS scheduler, sent as the panel sends them
// and answered by the vexta-command filter and the controller simulator:
//   1. a full request's round trip (send → the two awaited reply files), one
//      command at a time on an idle queue;
//   2. the same while the queue prints a large PostScript job ahead of it.
// Prints its figures (milliseconds). With VEXTA_BENCH_TIMES set, each
// command's send, sent and reply times also go to standard error as epoch
// seconds, to be laid beside a system-call trace (strace -ttt) of the run.
//
//   bench_CommandQueueBench [commands=30] [job-megabytes=200]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pwd.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../tests/support/PrivateCupsd.h"
#include "platform/cf/CFUUID.h"
#include "platform/printing/PrintSettings.h"
#include "platform/printing/PrintSystem.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Resolves the running executable and goes up two folders. From /b/bench/bench_CommandQueueBench
// this gives /b, the root the simulator and filter paths are built from.
std::string BuildDir() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path().string();
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Waits for `names` to be renamed into `cache`; false after `timeoutMs`.
bool AwaitFiles(int watch, std::set<std::string> names, const std::string& cache, int timeoutMs) {
    // Files already present are dropped first: they may have been renamed in before this call and
    // will bring no new event. `names` is a copy, so the caller's set is untouched.
    std::erase_if(names, [&](const std::string& n) { return fs::exists(cache + n); });
    alignas(inotify_event) char buffer[8192];
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!names.empty()) {
        // The time left is recomputed on every pass, so all the polls together never run past
        // timeoutMs.
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
        pollfd fd{watch, POLLIN, 0};
        // A poll time-out (0) or error (-1) ends the wait as a failure.
        if (left <= 0 || poll(&fd, 1, left) <= 0)
            return false;
        ssize_t got = read(watch, buffer, sizeof buffer);
        // Events have variable length: a header plus len bytes of name. The offset advances by
        // both to reach the next event.
        for (ssize_t at = 0; at < got;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + at);
            // Erasing a name not in the set does nothing, so replies to earlier requests and
            // unrelated files are ignored.
            if (event->len)
                names.erase(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return true;
}

// Works on a sorted copy. With n = 30 the median is element 15 and p90 is element 27, taken
// directly without interpolation.
void Report(const char* what, std::vector<double> figures) {
    if (figures.empty())
        return;
    std::sort(figures.begin(), figures.end());
    std::printf("%-34s n=%zu  median %.1f  p90 %.1f  min %.1f  max %.1f\n", what, figures.size(),
                figures[figures.size() / 2], figures[figures.size() * 9 / 10], figures.front(),
                figures.back());
}

// A DSC PostScript document of about `megabytes`, pages of 256 KiB each.
void WriteLargeJob(const std::string& path, size_t megabytes) {
    std::ofstream out(path, std::ios::binary);
    // Four pages per megabyte. Each page is 2048 filler lines of 128 bytes, which is 256 KiB. Zero
    // megabytes still gives one page.
    size_t pages = std::max<size_t>(1, megabytes * 4);
    out << "%!PS-Adobe-3.0\n%%Pages: " << pages << "\n%%EndComments\n%%EndProlog\n";
    const std::string filler = "%" + std::string(126, 'x') + "\n";
    for (size_t page = 1; page <= pages; ++page) {
        out << "%%Page: " << page << ' ' << page << "\n";
        for (int line = 0; line < 2048; ++line)
            out << filler;
        out << "showpage\n";
    }
    out << "%%EOF\n";
}

} // namespace

int main(int argc, char** argv) {
    // A non-numeric argument becomes 0: zero commands, or for the job size, no large-job phase.
    int commands = argc > 1 ? std::atoi(argv[1]) : 30;
    size_t jobMegabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 200;

    // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name.
    char pattern[] = "/tmp/vexta-cqbench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string root = pattern;
    const std::string cache = root + "/Library/Caches/KWO/";
    fs::create_directories(cache);
    // mkdtemp creates the folder mode 0700; 0755 lets the filters, running as another user, reach
    // the cache below it.
    chmod(root.c_str(), 0755);
    // Only root can hand the cache folder to lp; without root it stays owned by the caller.
    if (geteuid() == 0)
        if (const passwd* lp = getpwnam("lp"))
            if (chown(cache.c_str(), lp->pw_uid, lp->pw_gid) != 0)
                return 1;

    // The controller simulator.
    int out[2];
    // The simulator is started with port 0 and prints the port it got as its first line, read back
    // through this pipe.
    if (pipe(out) != 0)
        return 1;
    std::string controllerPath = BuildDir() + "/apps/vexta-controller/vexta-controller";
    char* controllerArgv[] = {controllerPath.data(), const_cast<char*>("--port"),
                              const_cast<char*>("0"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t controller = -1;
    if (posix_spawn(&controller, controllerArgv[0], &actions, nullptr, controllerArgv, environ) !=
        0)
        return 1;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end lets the read below see end of file if the simulator exits
    // without printing a line.
    close(out[1]);
    std::string line;
    for (char c; read(out[0], &c, 1) == 1 && c != '\n';)
        line += c;
    close(out[0]);
    const std::string port = line;

    int status = 1;
    {
        testsupport::PrivateCupsd cupsd({BuildDir() + "/apps/vexta-receiver/vexta-command",
                                         BuildDir() + "/apps/vexta-jobdata/vexta-jobdata"},
                                        {{"KWO_ROOT", root}, {"VEXTA_CONTROLLER_PORT", port}});
        auto system = platform::printing::CreateCupsPrintSystem(cupsd.Server());
        // The queue is looked up only if the private scheduler came up; otherwise the error is
        // reported and status stays 1.
        auto printer = cupsd.Running() ? system->FindPrinter(cupsd.kQueue) : std::nullopt;
        if (!printer) {
            std::fprintf(stderr, "no private scheduler: %s\n", cupsd.Error().c_str());
        } else {
            int watch = inotify_init1(IN_CLOEXEC);
            // Reply files arrive by rename, so only IN_MOVED_TO is watched. The watch exists
            // before the first command, so no reply is missed.
            inotify_add_watch(watch, cache.c_str(), IN_MOVED_TO);
            const bool times = std::getenv("VEXTA_BENCH_TIMES") != nullptr;
            auto epoch = [] {
                return std::chrono::duration<double>(
                           std::chrono::system_clock::now().time_since_epoch())
                    .count();
            };
            auto request = [&](int timeoutMs, double* sendMs) {
                std::string id = cf::NewUUIDText();
                double sendAt = epoch();
                auto start = Clock::now();
                // The content is identifier, address and PPD path joined by "::DELIMIT::". The
                // receiver names both reply files after the identifier.
                system->SendCommand(*printer, "Command_GetServerData",
                                    id + "::DELIMIT::127.0.0.1::DELIMIT::/tmp/VextaSample.ppd");
                double sentAt = epoch();
                if (sendMs)
                    *sendMs = Ms(Clock::now() - start);
                bool answered = AwaitFiles(
                    watch, {"BidiDataFile" + id + ".txt", "ServerInfoFile" + id + ".txt"}, cache,
                    timeoutMs);
                double took = Ms(Clock::now() - start);
                if (times)
                    std::fprintf(stderr, "command send=%.6f sent=%.6f reply=%.6f\n", sendAt, sentAt,
                                 epoch());
                // -1 marks a time-out, distinct from any measured duration.
                return answered ? took : -1.0;
            };

            // A warm-up request whose figure is discarded, so the first start of each program is
            // not counted.
            request(30000, nullptr); // the first start of every program
            std::vector<double> roundTrips, sends;
            for (int i = 0; i < commands; ++i) {
                double send = 0;
                double took = request(30000, &send);
                // Stops at the first time-out; the figures gathered so far are still reported.
                if (took < 0)
                    break;
                roundTrips.push_back(took);
                sends.push_back(send);
            }
            Report("idle queue: send (job submitted)", sends);
            Report("idle queue: send to reply", roundTrips);

            if (jobMegabytes > 0) {
                std::string document = root + "/large.ps";
                WriteLargeJob(document, jobMegabytes);
                platform::printing::PrintSettings settings;
                auto start = Clock::now();
                int job = system->SubmitJob(*printer, document, "large job", settings);
                double submitted = Ms(Clock::now() - start);
                // Ten minutes, because this command queues behind the large job.
                double answer = request(600000, nullptr);
                double sinceJob = Ms(Clock::now() - start);
                std::printf("large job: %zu MB, job %d uploaded in %.0f ms\n", jobMegabytes, job,
                            submitted);
                std::printf("command sent after it: reply after %.0f ms (%.0f ms after the "
                            "job's submission began)\n",
                            answer, sinceJob);
            }
            close(watch);
            status = 0;
        }
    }
    // Runs after the scheduler's scope has closed, and on every path past the spawn. waitpid reaps
    // the simulator before its files are removed.
    kill(controller, SIGTERM);
    waitpid(controller, nullptr, 0);
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return status;
}
