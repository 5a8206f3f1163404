// Parsing real PPD files beside libcups's ppdOpenFile in one run: the largest
// PPDs of Debian's openprinting-ppds, foomatic-db-compressed-ppds,
// printer-driver-gutenprint and hp-ppd (collected once into a cache folder by
// collect_real_ppds.py), each turned into maker form here (a structure
// prologue, and a flags line and a group line before each "*OpenUI"), and the
// large generated maker PPD. Prints per-file time ratios, the summed ratio and
// the worst file; then the heap at the peak of both readers on a generated
// file of 30,000 distinct choice names and on the 13 KB sample.
//
// VEXTA_REAL_PPDS names the cache folder (default /tmp/vexta-real-ppds).
// Flags: --memory (heap figures only), --real (real files' times only),
// --profile N [real] (only our parses, N rounds of every file, the generated
// one every tenth round unless "real": for a profiler).
#include "BenchSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "platform/printing/CupsPPDInfo.h"

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace bench;
namespace fs = std::filesystem;

constexpr int kPerPackage = 4;
constexpr int kPairs = 31;

std::string CacheFolder() {
    char const* set = std::getenv("VEXTA_REAL_PPDS");
    return set && *set ? set : "/tmp/vexta-real-ppds";
}

bool HasFiles(fs::path const& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            return true;
    return false;
}

// Runs the collector (no shell: a fixed argument list).
bool Collect(std::string const& folder) {
    std::string const script = std::string(VEXTA_SOURCE_DIR) + "/bench/collect_real_ppds.py";
    std::string const count = std::to_string(kPerPackage);
    char const* argv[] = {"python3", script.c_str(), folder.c_str(), count.c_str(), nullptr};
    pid_t child;
    if (posix_spawnp(&child, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The option keyword of an "*OpenUI" line: "*OpenUI *Key/Text: Type" gives "*Key".
std::string OpenUIKeyword(std::string const& line) {
    size_t from = line.find('*', 7);
    if (from == std::string::npos)
        return {};
    size_t to = line.find_first_of("/: \t\r", from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// The file in maker form: the structure lines after the first line, and a
// flags line and a group line before each "*OpenUI".
std::string MakerForm(std::string const& text) {
    std::istringstream in(text);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (line.rfind("*OpenUI", 0) == 0) {
            std::string const key = OpenUIKeyword(line);
            if (!key.empty())
                out += "*%KWOFlags " + key + ":\n*%KWOGroup " + key + " SectA/Section\n";
        }
        out += line;
        out += '\n';
        if (first) {
            out += "*%KWOGroupName PaneA/Options: True\n*%KWOGroupName SectA/Section: True\n"
                   "*%KWOPropPage PageA/Options: True\n*%KWOParent PaneA/PageA: Scrollpane|True\n"
                   "*%KWOParent SectA/PaneA: Rolldown|True\n";
            first = false;
        }
    }
    return out;
}

struct Sample {
    std::string name;
    std::string path; // maker form
    size_t bytes = 0;
};

std::vector<Sample> RealSamples(fs::path const& cache, fs::path const& work) {
    std::vector<Sample> samples;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (fs::path const& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        std::string const text = all.str();
        if (text.rfind("*PPD-Adobe: \"4.3\"", 0) != 0)
            continue;
        Sample sample;
        sample.name = file.parent_path().filename().string() + "/" + file.filename().string();
        sample.path = (work / (std::to_string(samples.size()) + ".ppd")).string();
        std::string const maker = MakerForm(text);
        std::ofstream(sample.path, std::ios::binary) << maker;
        sample.bytes = maker.size();
        samples.push_back(sample);
    }
    return samples;
}

long ControlsOf(std::string const& path) {
    KWOPPD document(path, kParseOrphans | kParseHidden);
    return document.GetControls() ? static_cast<long>(document.GetControls()->Size()) : -1;
}

void ParseOurs(std::string const& path) {
    KWOPPD document(path, kParseOrphans | kParseHidden);
    asm volatile("" : : "r"(document.GetControls()) : "memory");
}

int ParseCups(std::string const& path) {
    auto header = platform::printing::ReadCupsPPDHeader(path);
    return header ? header->optionCount : -1;
}

struct Times {
    double ours = 0;
    double cups = 0;
};

// Medians of parses taken in pairs, in alternating order.
Times Measure(std::string const& path) {
    ParseOurs(path);
    ParseCups(path);
    std::vector<double> ours, cups;
    for (int i = 0; i < kPairs; ++i) {
        Timing a, b;
        if (i % 2 == 0) {
            a = TimeOnce([&] { ParseOurs(path); });
            b = TimeOnce([&] { ParseCups(path); });
        } else {
            b = TimeOnce([&] { ParseCups(path); });
            a = TimeOnce([&] { ParseOurs(path); });
        }
        ours.push_back(a.cpu);
        cups.push_back(b.cpu);
    }
    return {Median(ours), Median(cups)};
}

// Heap in use at the peak of one parse, in a child forked from this state;
// with warmUp the child parses the file once first, so that what a reader
// sets up once per process (converters, tables) is left out.
long PeakHeapBytes(std::string const& path, bool ours, bool warmUp) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (warmUp)
            ours ? ParseOurs(path) : (void)ParseCups(path);
        gHeap = HeapAccount{true, 0, 0};
        if (ours)
            ParseOurs(path);
        else
            ParseCups(path);
        gHeap.on = false;
        long const peak = gHeap.peak;
        ssize_t written = write(fds[1], &peak, sizeof peak);
        _exit(written == sizeof peak ? 0 : 1);
    }
    close(fds[1]);
    long peak = -1;
    if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak)
        peak = -1;
    close(fds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return peak;
}

} // namespace

int main(int argc, char** argv) {
    // --memory: the heap figures only; --real: the real files' times only;
    // --profile N [real]: only our parses of every file, N rounds, for a profiler.
    bool const memoryOnly = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
    bool const realOnly = argc > 1 && std::strcmp(argv[1], "--real") == 0;
    int const profileRounds =
        argc > 2 && std::strcmp(argv[1], "--profile") == 0 ? std::atoi(argv[2]) : 0;
    bool const realFilesOnly = profileRounds > 0 && argc > 3 && std::strcmp(argv[3], "real") == 0;
    fs::path const cache = CacheFolder();
    if (!HasFiles(cache)) {
        std::printf("collecting the largest PPDs of the installed packages into %s ...\n",
                    cache.c_str());
        std::fflush(stdout);
        if (!Collect(cache.string()) || !HasFiles(cache)) {
            std::printf("no real PPD files could be collected\n");
            return 1;
        }
    }
    char pattern[] = "/tmp/vexta-real-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    fs::path const work = pattern;
    std::vector<Sample> samples = RealSamples(cache, work);

    Sample generated{"generated maker PPD (3,000 pop-ups x 10, 20,000 constraints)",
                     (work / "generated.ppd").string(), 0};
    WritePPD(generated.path, 3000, 20000);
    generated.bytes = fs::file_size(generated.path);

    if (profileRounds > 0) {
        for (int round = 0; round < profileRounds; ++round) {
            for (Sample const& s : samples)
                ParseOurs(s.path);
            if (!realFilesOnly && round % 10 == 0)
                ParseOurs(generated.path);
        }
        std::error_code ec;
        fs::remove_all(work, ec);
        return 0;
    }

    if (!memoryOnly) {
        std::printf("%-78s %9s %8s %8s %8s %6s %6s\n", "file (maker form)", "bytes", "ours ms",
                    "cups ms", "ratio", "ctrls", "opts");
        double sumOurs = 0, sumCups = 0, worst = 0;
        std::string worstName;
        // Both readers read every file once before any is timed, so that the
        // first file timed does not pay for warming the process up.
        for (Sample const& s : samples) {
            ParseOurs(s.path);
            ParseCups(s.path);
        }
        for (Sample const& s : samples) {
            Times const t = Measure(s.path);
            double const ratio = t.ours / t.cups;
            sumOurs += t.ours;
            sumCups += t.cups;
            if (ratio > worst) {
                worst = ratio;
                worstName = s.name;
            }
            std::printf("%-78s %9zu %8.2f %8.2f %8.3f %6ld %6d\n", s.name.substr(0, 78).c_str(),
                        s.bytes, t.ours, t.cups, ratio, ControlsOf(s.path), ParseCups(s.path));
        }
        if (!realOnly) {
            Times const big = Measure(generated.path);
            std::printf("%-78s %9zu %8.2f %8.2f %8.3f %6ld %6d\n", generated.name.c_str(),
                        generated.bytes, big.ours, big.cups, big.ours / big.cups,
                        ControlsOf(generated.path), ParseCups(generated.path));
        }
        std::printf(
            "real files: %zu; summed time ours %.2f ms, libcups %.2f ms: summed ratio %.3f; "
            "worst file %.3f (%s) (goal: <= 0.25)\n",
            samples.size(), sumOurs, sumCups, sumCups > 0 ? sumOurs / sumCups : 0.0, worst,
            worstName.c_str());
    }

    if (realOnly) {
        std::error_code ec;
        fs::remove_all(work, ec);
        return 0;
    }
    std::string const distinct = (work / "distinct.ppd").string();
    WritePPD(distinct, 3000, 20000, true);
    std::string const small = std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";
    std::string largest = small;
    size_t largestBytes = 0;
    for (Sample const& s : samples)
        if (s.bytes > largestBytes) {
            largestBytes = s.bytes;
            largest = s.path;
        }
    std::printf("heap in use at the peak of one parse (goal: ours <= libcups):\n");
    for (auto const& [what, path] :
         {std::pair<char const*, std::string>{"30,000 distinct choice names", distinct},
          {"13 KB sample", small},
          {"largest real file", largest}}) {
        for (bool warm : {false, true}) {
            long const ours = PeakHeapBytes(path, true, warm);
            long const cups = PeakHeapBytes(path, false, warm);
            std::printf("  %-30s %-12s ours %9.1f KiB, libcups %9.1f KiB, ratio %.3f\n", what,
                        warm ? "second parse" : "first parse", ours / 1024.0, cups / 1024.0,
                        cups > 0 ? static_cast<double>(ours) / static_cast<double>(cups) : 0.0);
        }
    }
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
