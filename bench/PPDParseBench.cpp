// Parsing a large maker PPD (3,000 pop-ups of 10 choices with multi-line
// code, 20,000 constraint lines) with KWOPPD beside libcups's ppdOpenFile on
// the same file. After the timed runs it prints the time ratio and the peak
// memory each reader needs, each measured alone in a child process.
#include "PPDX/PPDObjects/KWOPPD.h"
#include "platform/printing/CupsPPDInfo.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPopups = 3000;
constexpr int kChoices = 10;
constexpr int kConstraints = 20000;
constexpr int kSections = 30;

std::string const& LargePPDPath() {
    static std::string const path = [] {
        char pattern[] = "/tmp/vexta-bench-ppd-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

// Writes the large PPD; deterministic, so every run reads the same file.
void WriteLargePPD(std::string const& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        std::abort();
    std::fputs("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
               "*PCFileName: \"VXLARGE.PPD\"\n*Manufacturer: \"Vexta\"\n*Product: \"(Vexta Large)\"\n"
               "*ModelName: \"Vexta Large\"\n*ShortNickName: \"Vexta Large\"\n"
               "*NickName: \"Vexta Large\"\n*PSVersion: \"(3010.000) 0\"\n*%KWVersion: 3.2\n"
               "*%KWOGroupName PaneA/Options: True\n*%KWOPropPage PageA/Options: True\n"
               "*%KWOParent PaneA/PageA: Scrollpane|True\n",
               f);
    for (int s = 0; s < kSections; ++s)
        std::fprintf(f, "*%%KWOGroupName Sect%02d/Section %d: True\n*%%KWOParent Sect%02d/PaneA: Rolldown|True\n",
                     s, s, s);
    for (int i = 0; i < kPopups; ++i) {
        std::fprintf(f,
                     "*%%KWOFlags *KWOpt%04d:\n*%%KWOGroup *KWOpt%04d Sect%02d/Section\n"
                     "*OpenUI *KWOpt%04d/Option %d: PickOne\n*OrderDependency: 50 AnySetup *KWOpt%04d\n"
                     "*DefaultKWOpt%04d: Choice%d\n",
                     i, i, i % kSections, i, i, i, i, i % kChoices);
        for (int c = 0; c < kChoices; ++c)
            std::fprintf(f,
                         "*KWOpt%04d Choice%d/Choice %d: \"\n  << /KWOpt%04d %d >> setpagedevice\n"
                         "  userdict /KWOsetoption known { (KWOpt%04d) %d KWOsetoption } if\"\n*End\n",
                         i, c, c, i, c, i, c);
        std::fprintf(f, "*CloseUI: *KWOpt%04d\n", i);
    }
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int k = 0; k < kConstraints; ++k) {
        uint32_t a = next(kPopups), b = next(kPopups);
        std::fprintf(f, "*UIConstraints: *KWOpt%04u Choice%u *KWOpt%04u Choice%u\n", a, next(kChoices),
                     b == a ? (b + 1) % kPopups : b, next(kChoices));
    }
    std::fclose(f);
}

void ParseWithKWOPPD() {
    KWOPPD document(LargePPDPath(), kParseOrphans | kParseHidden);
    benchmark::DoNotOptimize(document.GetControls());
}

void ParseWithLibcups() {
    auto header = platform::printing::ReadCupsPPDHeader(LargePPDPath());
    benchmark::DoNotOptimize(header);
}

void BM_KWOPPD(benchmark::State& state) {
    for (auto _ : state)
        ParseWithKWOPPD();
}
BENCHMARK(BM_KWOPPD)->Unit(benchmark::kMillisecond);

void BM_Libcups(benchmark::State& state) {
    for (auto _ : state)
        ParseWithLibcups();
}
BENCHMARK(BM_Libcups)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's mean real time per iteration (ms) for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(std::vector<Run> const& runs) override {
        for (Run const& run : runs)
            if (run.run_type == Run::RT_Iteration)
                millis[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> millis;
};

// Peak resident memory (KiB) the reader adds, in a child of its own.
long PeakMemoryKiB(void (*parse)()) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        parse();
        getrusage(RUSAGE_SELF, &after);
        long grown = after.ru_maxrss - before.ru_maxrss;
        ssize_t written = write(fds[1], &grown, sizeof grown);
        _exit(written == sizeof grown ? 0 : 1);
    }
    close(fds[1]);
    long grown = -1;
    if (read(fds[0], &grown, sizeof grown) != sizeof grown)
        grown = -1;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return grown;
}

} // namespace

int main(int argc, char** argv) {
    WriteLargePPD(LargePPDPath());
    // Measured first, while this process has touched little memory of its own.
    long oursKiB = PeakMemoryKiB(ParseWithKWOPPD);
    long cupsKiB = PeakMemoryKiB(ParseWithLibcups);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    double ours = reporter.millis["BM_KWOPPD"];
    double cups = reporter.millis["BM_Libcups"];
    if (ours > 0 && cups > 0)
        std::printf("time: KWOPPD %.1f ms, libcups %.1f ms, ratio KWOPPD/libcups %.2f (goal <= 0.50)\n",
                    ours, cups, ours / cups);
    std::printf("peak memory added: KWOPPD %ld KiB, libcups %ld KiB\n", oursKiB, cupsKiB);
    unlink(LargePPDPath().c_str());
    return 0;
}
