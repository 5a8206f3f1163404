// The print dialog's start, as the user meets it: vexta-print's window
// started offscreen, from the program's start to the window painted with the
// queue's panel (or its PPD's options) in its tabs; for the sample queue and for
// a large real PPD in maker form (about 600 KB; the largest collected file up
// to 650 KB, from Debian's PPD packages, see RealPPDs.h). Each start is a new
// process; the program's own trace (VEXTA_TRACE_STARTUP) says where the time
// went. Prints the median of several starts per stage, and of the processor
// time each start used until the window closed (a figure a busy machine does
// not inflate). Goal: the window shows in under 300 ms for either queue.
#include "RealPPDs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 7;
constexpr size_t kLargestBytes = 650 * 1024;
const char* const kStages[] = {"main",       "application",    "plug-ins loaded", "window built",
                               "queue open", "window painted", "(processor time)"};

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// The largest collected real PPD up to kLargestBytes, in maker form at `into`.
bool WriteLargeRealPPD(const fs::path& cache, const fs::path& into, std::string& name,
                       size_t& bytes) {
    fs::path best;
    uintmax_t bestSize = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        uintmax_t const size = it->file_size(ec);
        if (size <= kLargestBytes && size > bestSize &&
            bench::ReadWhole(it->path()).rfind("*PPD-Adobe: \"4.3\"", 0) == 0) {
            best = it->path();
            bestSize = size;
        }
    }
    if (best.empty())
        return false;
    std::string const maker = bench::MakerForm(bench::ReadWhole(best));
    std::ofstream(into, std::ios::binary) << maker;
    name = best.parent_path().filename().string() + "/" + best.filename().string();
    bytes = maker.size();
    return true;
}

std::string PrinterEntry(const std::string& name, const std::string& ppd, const fs::path& work) {
    return "<dict><key>Name</key><string>" + name +
           "</string><key>DeviceURI</key><string>socket://127.0.0.1</string>"
           "<key>PPD</key><string>" +
           ppd +
           "</string><key>MakeAndModel</key><string>Vexta C9000 PS</string>"
           "<key>Spool</key><string>" +
           (work / "spool").string() + "</string><key>Output</key><string>" +
           (work / "output").string() + "</string></dict>";
}

// One start of the dialog; the marks' times after the start, in milliseconds
// (empty when the program failed).
std::map<std::string, double> StartOnce(const fs::path& work, const std::string& queue) {
    std::string const program = std::string(VEXTA_BINARY_DIR) + "/apps/vexta-print/vexta-print";
    std::string const plugins = std::string(VEXTA_BINARY_DIR) + "/plugins";
    std::string const printers = (work / "printers.plist").string();
    std::string const document = (work / "doc.ps").string();
    std::string const trace = (work / "trace.txt").string();
    std::vector<std::string> args = {program, "--gui",   "--printers", printers, "--plugins",
                                     plugins, "--queue", queue,        document};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, trace.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    long long const start = Now();
    pid_t child = -1;
    int const spawned = posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    std::map<std::string, double> marks;
    if (spawned != 0)
        return marks;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::ifstream in(trace);
    std::string line;
    std::string const prefix = "vexta-print: trace ";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) {
            std::istringstream fields(line.substr(prefix.size()));
            long long at = 0;
            std::string what;
            fields >> at;
            std::getline(fields >> std::ws, what);
            if (!marks.count(what))
                marks[what] = (at - start) / 1e6;
        }
    // The processor time the start took, whatever else runs on the machine.
    marks["(processor time)"] = usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
                                usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    // Closed as cancelled (3); anything else went wrong.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
        std::printf("  vexta-print failed (status %d): %s\n", status,
                    bench::ReadWhole(trace).c_str());
        marks.clear();
    }
    return marks;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main() {
    fs::path const work =
        fs::temp_directory_path() / ("vexta-bench-show-" + std::to_string(getpid()));
    fs::create_directories(work / "root/Library/Caches/KWO");
    fs::create_directories(work / "root/tmp");
    fs::create_directories(work / "spool");
    fs::create_directories(work / "output");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Traced, and closed (as Cancel) once painted.
    setenv("VEXTA_TRACE_STARTUP", "close", 1);
    setenv("KWO_ROOT", (work / "root").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    setenv("LANGUAGE", "en", 1);
    unsetenv("VEXTA_PLUGIN_PATH");

    std::vector<std::pair<std::string, std::string>> queues = {
        {"Vexta_Sample", std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd"}};
    std::string realName;
    size_t realBytes = 0;
    fs::path const cache = bench::RealPPDFolder();
    if (bench::EnsureRealPPDs(cache) &&
        WriteLargeRealPPD(cache, work / "real.ppd", realName, realBytes))
        queues.emplace_back("Real_PPD", (work / "real.ppd").string());
    std::string entries;
    for (auto const& [name, ppd] : queues)
        entries += PrinterEntry(name, ppd, work);
    std::ofstream(work / "printers.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>Printers</key><array>"
        << entries << "</array></dict></plist>\n";
    std::ofstream(work / "doc.ps") << "%!PS\nshowpage\n";

    std::printf("the print dialog's start, median of %d starts, ms after the program started\n",
                kStarts);
    for (auto const& [queue, ppd] : queues) {
        if (queue == "Real_PPD")
            std::printf("%s: %s, %zu bytes in maker form\n", queue.c_str(), realName.c_str(),
                        realBytes);
        else
            std::printf("%s: %s\n", queue.c_str(), ppd.c_str());
        std::map<std::string, std::vector<double>> times;
        StartOnce(work, queue); // the first start fills the file cache
        for (int run = 0; run < kStarts; ++run)
            for (auto const& [what, ms] : StartOnce(work, queue))
                times[what].push_back(ms);
        for (const char* stage : kStages)
            std::printf("  %-16s %7.1f\n", stage, Median(times[stage]));
    }
    std::printf("goal: the window painted under 300 ms for each queue\n");
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
