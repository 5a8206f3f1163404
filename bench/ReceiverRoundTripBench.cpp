// A full request's round trip on the local print system, with the receiver
// and the controller simulator as real processes: command file written →
// launch reply files there → server information and two-way data parsed.
// The panel's 300 ms polling step is left out: the reply is awaited through
// inotify. A second figure: one command through the CUPS filter program as
// the scheduler would start it (a process per command), without the scheduler.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFUUID.h"
#include "platform/cf/PropertyList.h"

// Declared here so Spawn can pass this process's own environment to each child, including the
// KWO_ROOT and VEXTA_CONTROLLER_PORT values that Setup::Start sets before it starts the receiver.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Goes two levels up from the running executable's path: for example,
// "/b/bench/ReceiverRoundTripBench" gives "/b", and the tool paths are built under that. If
// readlink fails, length is -1 and the result is empty.
std::string BuildDir() {
    char self[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    return fs::path(std::string(self, length > 0 ? length : 0)).parent_path().parent_path().string();
}

// Starts args[0] as a path with no PATH search and sends the child's stderr to /dev/null. If
// stdoutFd is given, the child's stdout goes to that descriptor. Returns the child's pid, or -1 if
// the spawn fails.
pid_t Spawn(const std::vector<std::string>& args, int stdoutFd = -1) {
    std::vector<char*> argv;
    // The argv pointers point into the strings of args, so args must stay alive until posix_spawn
    // returns.
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Retries waitpid when a signal interrupts it and returns the raw wait status. A status of 0 means
// the child exited with code 0, which the filter benchmark relies on.
int WaitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Controller, receiver and a private root for the whole run.
struct Setup {
    // cache and spool end in '/', so file names are appended to them directly.
    std::string root, cache, spool;
    pid_t controller = -1, receiver = -1;
    int port = 0;
    // Counts the commands sent, so each command file name gets its own sequence number within this
    // process.
    unsigned sent = 0;

    // The order matters. The folders come first, then the controller, so that its port can be
    // read. The environment is set next, and the receiver starts last, so it inherits that
    // environment. A false return leaves whatever pids were already set.
    bool Start() {
        char pattern[] = "/tmp/vexta-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return false;
        root = pattern;
        cache = root + "/Library/Caches/KWO/";
        spool = root + "/var/spool/vexta/Vexta_Sample/commands/";
        fs::create_directories(cache);
        fs::create_directories(spool);
        std::string build = BuildDir();
        int out[2];
        if (pipe(out) != 0)
            return false;
        // Port 0 lets the controller choose its own port. The first line it prints on stdout is
        // read below as that port.
        controller = Spawn({build + "/apps/vexta-controller/vexta-controller", "--port", "0"}, out[1]);
        // The parent closes its copy of the write end. Then, if the controller exits without
        // printing a newline, the read loop ends at end of file instead of blocking.
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        // atoi gives 0 for a line that holds no number, so the check below fails.
        port = std::atoi(line.c_str());
        if (port <= 0)
            return false;
        // These are set after the controller has been spawned, so only the receiver and any later
        // filter processes inherit them.
        setenv("KWO_ROOT", root.c_str(), 1);
        setenv("VEXTA_CONTROLLER_PORT", std::to_string(port).c_str(), 1);
        receiver = Spawn({build + "/apps/vexta-receiver/vexta-receiver", "--spool", spool});
        return receiver > 0;
    }

    // Stops the receiver before the controller and reaps each one. The error_code form of
    // remove_all keeps it from throwing inside a destructor.
    ~Setup() {
        for (pid_t pid : {receiver, controller})
            if (pid > 0) {
                kill(pid, SIGTERM);
                WaitFor(pid);
            }
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    // Builds a title/content/queue dictionary, writes it as a property list to a dot-prefixed .tmp
    // file, and then renames it within the spool folder. This way a .cmd name only appears once
    // its content is complete.
    void Send(const std::string& title, const std::string& content) {
        auto job = cf::Adopt(cf::MutableDictionary::Create());
        for (auto [key, value] : {std::pair{"title", title}, {"content", content}, {"queue", std::string("Vexta_Sample")}}) {
            auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
            job->SetValue(key, text.get());
        }
        std::string xml;
        cf::WritePropertyList(*job, xml);
        char name[64];
        // The name is a 20-digit steady-clock count, then the pid, then a 6-digit sequence number.
        // For example, count 123, pid 4000 and sent 7 give "00000000000000000123-4000-000007".
        std::snprintf(name, sizeof name, "%020llu-%d-%06u",
                      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()),
                      static_cast<int>(getpid()), sent++);
        std::string temp = spool + "." + name + ".tmp";
        std::ofstream(temp, std::ios::binary) << xml;
        fs::rename(temp, spool + name + ".cmd");
    }
};

// The function-local statics make Start run once, on the first call, so both benchmarks share one
// controller and receiver. The processes are stopped when Setup is destroyed at exit.
Setup& Shared() {
    static Setup setup;
    static bool started = setup.Start();
    (void)started;
    return setup;
}

// Waits for the reply files `names` to be renamed into the cache folder.
bool AwaitFiles(int watch, std::set<std::string> names, const std::string& cache) {
    // A reply file that is already in the cache needs no event, so it is dropped from the set
    // before waiting starts.
    std::erase_if(names, [&](const std::string& n) { return fs::exists(cache + n); });
    // Each record is an inotify_event header followed by len bytes of name. The aligned buffer
    // lets the cast at each record's offset start on a properly aligned header.
    alignas(inotify_event) char buffer[8192];
    while (!names.empty()) {
        pollfd fd{watch, POLLIN, 0};
        // Each poll waits at most 10 s. A timeout or an error returns false, which the benchmark
        // reports as "no reply".
        if (poll(&fd, 1, 10000) <= 0)
            return false;
        ssize_t got = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + at);
            // Events without a name are skipped. Names that are not in the set are simply not
            // found by erase.
            if (event->len)
                names.erase(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return true;
}

// Each iteration sends one Command_GetServerData command, waits until both reply files have been
// renamed into the cache, and then reads the server name and the two-way data. Deleting the files
// afterwards is not timed.
void BM_FullRequestRoundTrip(benchmark::State& state) {
    Setup& setup = Shared();
    if (setup.receiver <= 0) {
        state.SkipWithError("controller or receiver did not start");
        return;
    }
    // One watch is opened outside the timed loop and reports only renames into the cache folder.
    int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, setup.cache.c_str(), IN_MOVED_TO);
    for (auto _ : state) {
        // A fresh id per iteration gives new reply file names, so rename events left over from
        // earlier iterations match nothing.
        std::string id = cf::NewUUIDText();
        setup.Send("Command_GetServerData",
                   id + "::DELIMIT::127.0.0.1::DELIMIT::/tmp/VextaSample.ppd:DK:KWOutProfile");
        if (!AwaitFiles(watch, {"BidiDataFile" + id + ".txt", "ServerInfoFile" + id + ".txt"}, setup.cache)) {
            state.SkipWithError("no reply");
            break;
        }
        // What the panel does first with them: the server name and the two-way data.
        std::string info = ReadFile(setup.cache + "ServerInfoFile" + id + ".txt");
        // Takes the text from the start of the line holding ":ServerName" up to that key. For
        // example, with "a\nHost:ServerName\n", key is 6 and the previous '\n' is at 1, so
        // substr(2, 4) gives "Host".
        size_t key = info.find(":ServerName");
        std::string name = info.substr(info.rfind('\n', key) + 1, key - info.rfind('\n', key) - 1);
        std::string bidi = ReadFile(setup.cache + "BidiDataFile" + id + ".txt");
        // The two-way data is treated as raw wchar_t characters. With a 4-byte wchar_t, a 40-byte
        // file gives 10 characters.
        std::wstring wide(bidi.size() / sizeof(wchar_t), L'\0');
        std::copy(bidi.begin(), bidi.end(), reinterpret_cast<char*>(wide.data()));
        // Keeps the compiler from dropping the parsing as unused work.
        benchmark::DoNotOptimize(name);
        benchmark::DoNotOptimize(wide);
        // Removing every cache file whose name holds this id happens outside the timing. This
        // keeps the cache folder from growing across iterations.
        state.PauseTiming();
        for (const auto& entry : fs::directory_iterator(setup.cache))
            if (entry.path().filename().string().find(id) != std::string::npos)
                fs::remove(entry.path());
        state.ResumeTiming();
    }
    close(watch);
}
// Real time is used because most of the work runs in other processes, and this thread's CPU time
// would not include it.
BENCHMARK(BM_FullRequestRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration spawns the filter program once, with arguments in the scheduler's order: job id,
// user, title, copies, options and file. The title carries the command name.
void BM_FilterProcessPerCommand(benchmark::State& state) {
    Setup& setup = Shared();
    // Only the controller is needed here, because this benchmark runs the filter directly instead
    // of going through the receiver.
    if (setup.controller <= 0) {
        state.SkipWithError("controller did not start");
        return;
    }
    std::string filter = BuildDir() + "/apps/vexta-receiver/vexta-command";
    std::string content = setup.root + "/content.txt";
    for (auto _ : state) {
        std::string id = cf::NewUUIDText();
        // The content file is overwritten each iteration with the new id, so each run asks for
        // differently named reply files.
        std::ofstream(content, std::ios::binary) << id + "::DELIMIT::127.0.0.1::DELIMIT::/tmp/VextaSample.ppd";
        pid_t pid = Spawn({filter, "1", "user", "Command_GetServerData", "1", "", content});
        // An iteration counts as answered only if the spawn succeeded, the filter exited with code
        // 0, and the BidiDataFile for this id exists. These files stay in the cache until Setup
        // removes the root.
        if (pid <= 0 || WaitFor(pid) != 0 || !fs::exists(setup.cache + "BidiDataFile" + id + ".txt")) {
            state.SkipWithError("the filter did not answer");
            break;
        }
    }
}
BENCHMARK(BM_FilterProcessPerCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
BENCHMARK_MAIN();
