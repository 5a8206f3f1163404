// Parsing real PPD files beside libcups's ppdOpenFile in one run: the largest
// PPDs of Debian's openprinting-ppds, foomatic-db-compressed-ppds,
// printer-driver-gutenprint and hp-ppd, and a small set of each (the smallest
// and the median file; collected once into a cache folder by
// collect_real_ppds.py), each turned into maker form here (a structure
// prologue, and a flags line and a group line before each "*OpenUI"), and the
// large generated maker PPD. Prints per-file time ratios, the summed ratio and
// the worst file, of all and of the small set; then the heap at the peak of both readers on a
// generated file of 30,000 distinct choice names, on the 13 KB sample and on every real file.
//
// VEXTA_REAL_PPDS names the cache folder (default /tmp/vexta-real-ppds).
// Flags: --memory (heap figures only), --real (real files' times only),
// --profile N [real] (only our parses, N rounds of every file, the generated
// one every tenth round unless "real": for a profiler).
#include "BenchSupport.h"
#include "RealPPDs.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "platform/printing/CupsPPDInfo.h"

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace bench;

constexpr int kPairs = 31;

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
    fs::path const cache = RealPPDFolder();
    if (!EnsureRealPPDs(cache))
        return 1;
    char pattern[] = "/tmp/vexta-real-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    fs::path const work = pattern;
    std::vector<RealPPD> const samples = RealPPDsInMakerForm(cache, work);

    RealPPD generated{"generated maker PPD (3,000 pop-ups x 10, 20,000 constraints)", "",
                      (work / "generated.ppd").string(), 0};
    WritePPD(generated.path, 3000, 20000);
    generated.bytes = fs::file_size(generated.path);

    if (profileRounds > 0) {
        for (int round = 0; round < profileRounds; ++round) {
            for (RealPPD const& s : samples)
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
        // All files, and the small set alone (whose times are mostly what
        // every parse pays whatever the file's size).
        struct Sum {
            double ours = 0, cups = 0, worst = 0;
            std::string worstName;
            size_t files = 0;
            void Add(RealPPD const& s, Times const& t) {
                ours += t.ours;
                cups += t.cups;
                ++files;
                if (t.ours / t.cups > worst) {
                    worst = t.ours / t.cups;
                    worstName = s.name;
                }
            }
            void Print(char const* what) const {
                std::printf("%s: %zu; summed time ours %.3f ms, libcups %.3f ms: summed ratio "
                            "%.3f; worst file %.3f (%s)\n",
                            what, files, ours, cups, cups > 0 ? ours / cups : 0.0, worst,
                            worstName.c_str());
            }
        } all, small;
        // Both readers read every file once before any is timed, so that the
        // first file timed does not pay for warming the process up.
        for (RealPPD const& s : samples) {
            ParseOurs(s.path);
            ParseCups(s.path);
        }
        for (RealPPD const& s : samples) {
            Times const t = Measure(s.path);
            all.Add(s, t);
            if (s.name.find("-small/") != std::string::npos)
                small.Add(s, t);
            std::printf("%-78s %9zu %8.3f %8.3f %8.3f %6ld %6d\n", s.name.substr(0, 78).c_str(),
                        s.bytes, t.ours, t.cups, t.ours / t.cups, ControlsOf(s.path),
                        ParseCups(s.path));
        }
        if (!realOnly) {
            Times const big = Measure(generated.path);
            std::printf("%-78s %9zu %8.3f %8.3f %8.3f %6ld %6d\n", generated.name.c_str(),
                        generated.bytes, big.ours, big.cups, big.ours / big.cups,
                        ControlsOf(generated.path), ParseCups(generated.path));
        }
        all.Print("real files");
        small.Print("small real files");
        std::printf("(goals: every file <= 0.3, summed ratio <= 0.15)\n");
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
    for (RealPPD const& s : samples)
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
    // Every real file, second parse: the worst ratio and each file above 1.
    double worstHeap = 0;
    std::string worstHeapName;
    for (RealPPD const& s : samples) {
        long const ours = PeakHeapBytes(s.path, true, true);
        long const cups = PeakHeapBytes(s.path, false, true);
        double const ratio = cups > 0 ? static_cast<double>(ours) / static_cast<double>(cups) : 0;
        if (ratio > 1)
            std::printf("  above libcups: %s ours %.1f KiB, libcups %.1f KiB, ratio %.3f\n",
                        s.name.c_str(), ours / 1024.0, cups / 1024.0, ratio);
        if (ratio > worstHeap) {
            worstHeap = ratio;
            worstHeapName = s.name;
        }
    }
    std::printf("  real files, second parse: worst ratio %.3f (%s)\n", worstHeap,
                worstHeapName.c_str());
    std::error_code ec;
    fs::remove_all(work, ec);
    return 0;
}
