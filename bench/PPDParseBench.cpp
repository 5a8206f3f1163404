// Parsing a large maker PPD (3,000 pop-ups of 10 choices with multi-line
// code, 20,000 constraint lines) with KWOPPD beside libcups's ppdOpenFile on
// the same file. After the timed runs it prints the time ratio, taken from
// parses of the two run in pairs, and the peak memory each reader adds,
// measured alike in a child process of each.
#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "platform/printing/CupsPPDInfo.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

constexpr int kPopups = 3000;
constexpr int kConstraints = 20000;
constexpr int kTimedPairs = 21;
// The small file each reader reads first when its one-time set-up is to be
// left out of a measurement.
constexpr int kWarmUpPopups = 10;
constexpr int kWarmUpConstraints = 20;

std::string TemporaryPath() {
    char pattern[] = "/tmp/vexta-bench-ppd-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0)
        std::abort();
    close(fd);
    return std::string(pattern);
}

std::string const& LargePPDPath() {
    static std::string const path = TemporaryPath();
    return path;
}

std::string const& WarmUpPPDPath() {
    static std::string const path = TemporaryPath();
    return path;
}

void ReadWithKWOPPD(std::string const& path) {
    KWOPPD document(path, kParseOrphans | kParseHidden);
    benchmark::DoNotOptimize(document.GetControls());
}

void ReadWithLibcups(std::string const& path) {
    auto header = platform::printing::ReadCupsPPDHeader(path);
    benchmark::DoNotOptimize(header);
}

void ParseWithKWOPPD() {
    ReadWithKWOPPD(LargePPDPath());
}

void ParseWithLibcups() {
    ReadWithLibcups(LargePPDPath());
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

// Whole parses of a small file, as the fuzz target runs them: a 13 KB file
// must not cost the allocation of the 1,000,000-byte block.
void BM_KWOPPDSmallFile(benchmark::State& state) {
    std::string const path = std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";
    for (auto _ : state)
        ReadWithKWOPPD(path);
    state.counters["parses"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KWOPPDSmallFile)->Unit(benchmark::kMicrosecond);

// Greying every menu: each choice of each pop-up of the large file asked
// through the document, as the panel asks when it draws its menus.
void BM_GreyAllChoices(benchmark::State& state) {
    KWOPPD document(LargePPDPath(), kParseOrphans | kParseHidden);
    std::vector<std::pair<std::string, std::string>> questions;
    PPDXControls* controls = document.GetControls();
    for (PPDXPopupControl* popup = controls->FirstPopupControl(); popup;
         popup = controls->NextPopupControl())
        for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem())
            questions.emplace_back(popup->Keyword(), static_cast<char const*>(*item->keyword));
    long constrained = 0;
    for (auto _ : state) {
        constrained = 0;
        for (auto const& [key, choice] : questions)
            constrained += document.IsKVConstrained(key.c_str(), choice.c_str());
    }
    state.counters["choices"] = static_cast<double>(questions.size());
    state.counters["constrained"] = static_cast<double>(constrained);
}
BENCHMARK(BM_GreyAllChoices)->Unit(benchmark::kMillisecond);

// The time ratio from parses of the two readers taken in pairs, one right
// after the other (in alternating order): a change of load on the machine
// falls on both halves of a pair, so the median of the pair ratios holds
// where the times themselves wander.
struct PairedRatio {
    double oursMs = 0;
    double cupsMs = 0;
    double ratio = 0;
    double realRatio = 0;
};

PairedRatio MeasurePairedRatio(int pairs) {
    std::vector<double> ours, cups, ratios, realRatios;
    for (int i = 0; i < pairs; ++i) {
        Timing a, b;
        if (i % 2 == 0) {
            a = TimeOnce(ParseWithKWOPPD);
            b = TimeOnce(ParseWithLibcups);
        } else {
            b = TimeOnce(ParseWithLibcups);
            a = TimeOnce(ParseWithKWOPPD);
        }
        ours.push_back(a.cpu);
        cups.push_back(b.cpu);
        ratios.push_back(a.cpu / b.cpu);
        realRatios.push_back(a.real / b.real);
    }
    return {Median(ours), Median(cups), Median(ratios), Median(realRatios)};
}

struct PeakMemory {
    long heapKiB = -1;     // heap in use at the peak, by the account above
    long residentKiB = -1; // growth of the resident high-water mark
};

// Peak memory of one parse of the large file, dropping the document included.
// Each reader runs in a child forked from the same state of this process, so
// both start alike and neither sees what the other left behind. With warmUp
// the child first reads the small file with the same reader, so that what a
// reader sets up once per process (code, tables, converters) is left out.
PeakMemory MeasurePeakMemory(void (*reader)(std::string const&), bool warmUp) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (warmUp)
            reader(WarmUpPPDPath());
        PeakMemory peak;
        bool const reset = ResetPeakResident();
        long const residentBefore = StatusKiB("VmRSS");
        gHeap = HeapAccount{true, 0, 0};
        reader(LargePPDPath());
        gHeap.on = false;
        long const highWater = StatusKiB("VmHWM");
        peak.heapKiB = gHeap.peak / 1024;
        if (reset && residentBefore >= 0 && highWater >= 0)
            peak.residentKiB = highWater - residentBefore;
        ssize_t written = write(fds[1], &peak, sizeof peak);
        _exit(written == sizeof peak ? 0 : 1);
    }
    close(fds[1]);
    PeakMemory peak;
    if (child < 0 || read(fds[0], &peak, sizeof peak) != sizeof peak)
        peak = {};
    close(fds[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return peak;
}

std::string Ratio(long ours, long cups) {
    if (ours < 0 || cups <= 0)
        return "not measured";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(ours) / static_cast<double>(cups));
    return text;
}

void PrintPeakMemory(char const* what, long ours, long cups) {
    std::printf("  %s: KWOPPD %ld KiB, libcups %ld KiB, ratio %s\n", what, ours, cups,
                Ratio(ours, cups).c_str());
}

} // namespace

int main(int argc, char** argv) {
    WritePPD(LargePPDPath(), kPopups, kConstraints);
    WritePPD(WarmUpPPDPath(), kWarmUpPopups, kWarmUpConstraints);
    // Measured first, while this process holds little memory of its own.
    PeakMemory const oursFirst = MeasurePeakMemory(ReadWithKWOPPD, false);
    PeakMemory const cupsFirst = MeasurePeakMemory(ReadWithLibcups, false);
    PeakMemory const oursWarm = MeasurePeakMemory(ReadWithKWOPPD, true);
    PeakMemory const cupsWarm = MeasurePeakMemory(ReadWithLibcups, true);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ParseWithKWOPPD(); // warm both before the pairs
    ParseWithLibcups();
    PairedRatio const time = MeasurePairedRatio(kTimedPairs);
    std::printf(
        "time over %d pairs of parses (medians, thread CPU): KWOPPD %.1f ms, libcups %.1f ms; "
        "ratio KWOPPD/libcups %.2f (real time %.2f) (goal: <= 0.50)\n",
        kTimedPairs, time.oursMs, time.cupsMs, time.ratio, time.realRatio);
    std::printf("peak memory of one parse, each reader in a child forked from the same state "
                "(goal: ratios below 1):\n");
    PrintPeakMemory("heap in use at the peak, by malloc accounting", oursFirst.heapKiB,
                    cupsFirst.heapKiB);
    PrintPeakMemory("resident growth after a small warm-up file", oursWarm.residentKiB,
                    cupsWarm.residentKiB);
    // On a reader's first parse the process also pages in its code and binds
    // the library functions it calls for the first time.
    PrintPeakMemory("resident growth on a first parse, code and symbol binding included",
                    oursFirst.residentKiB, cupsFirst.residentKiB);
    unlink(LargePPDPath().c_str());
    unlink(WarmUpPPDPath().c_str());
    return 0;
}
