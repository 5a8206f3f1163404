// Job output speed: the job data of a 3,000-control maker PPD and of the
// sample queue, and the job filter on a 50 MB PostScript job beside `cat` of
// the same file (bytes per second; the goal is at least half of cat's).
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/JobDataApplier.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/printing/PrintSettings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern char** environ;

namespace {

constexpr int kControls = 3000;
constexpr std::size_t kJobBytes = 50u * 1024 * 1024;

// mkstemps fills in the six X's and keeps the suffix, whose length it is given, at the end. The
// file is created empty and closed at once, so only its unique name is returned for later opening
// by name. The process aborts if no file could be made.
std::string TemporaryPath(const char* suffix) {
    std::string pattern = std::string("/tmp/vexta-bench-job-XXXXXX") + suffix;
    int fd = mkstemps(pattern.data(), static_cast<int>(std::strlen(suffix)));
    if (fd < 0)
        std::abort();
    close(fd);
    return pattern;
}

// A maker PPD of kControls pop-ups of five choices each.
const std::string& LargePPD() {
    // Written once, on the first call; later calls return the same path until main removes the
    // file.
    static const std::string path = [] {
        std::string path = TemporaryPath(".ppd");
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                   "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                   "*PCFileName: \"VXLARGE.PPD\"\n*ModelName: \"Vexta Large\"\n*%KWVersion: 3.2\n"
                   "*%KWOGroupName PaneA/Options: True\n*%KWOPropPage PageA/Options: True\n"
                   "*%KWOParent PaneA/PageA: Scrollpane|True\n"
                   "*%KWOGroupName SectA/Section: True\n*%KWOParent SectA/PaneA: Rolldown|True\n",
                   f);
        // Each control gets a flags line, a group line, an OpenUI with the default C(i mod 5),
        // five choices and a CloseUI. For example, i = 7 gives *KWOpt0007 with default C2.
        for (int i = 0; i < kControls; ++i) {
            std::fprintf(f,
                         "*%%KWOFlags *KWOpt%04d:\n*%%KWOGroup *KWOpt%04d SectA/Section\n"
                         "*OpenUI *KWOpt%04d/Option %d: PickOne\n*DefaultKWOpt%04d: C%d\n",
                         i, i, i, i, i, i % 5);
            for (int c = 0; c < 5; ++c)
                std::fprintf(f, "*KWOpt%04d C%d/Choice %d: \"<< /KWOpt%04d %d >> setpagedevice\"\n",
                             i, c, c, i, c);
            std::fprintf(f, "*CloseUI: *KWOpt%04d\n", i);
        }
        std::fclose(f);
        return path;
    }();
    return path;
}

struct DocumentDeleter {
    void operator()(KWOPPD* document) const { delete document; }
};

// The PPD is parsed once, outside the timed loop. Each iteration builds fresh settings and
// tickets, so the figure is Build on default settings plus those objects' setup.
void BuildJobData(benchmark::State& state, const std::string& path) {
    std::unique_ptr<KWOPPD, DocumentDeleter> document(new KWOPPD(FileRef(path), 0));
    KWOWatermark watermark{std::string_view("0,0,255,0,0,0,1,0,450,0,0,60,Helvetica,DRAFT")};
    std::size_t entries = 0;
    for (auto _ : state) {
        platform::printing::PrintSettings settings;
        PrintSettingsTicket settingsTicket(nullptr, &settings);
        KWOJobTicket ticket(&settingsTicket, &settings, nullptr);
        JobDataContext context;
        context.document = document.get();
        context.watermark = &watermark;
        context.settings = &settings;
        PostScriptJobData::Build(ticket, context);
        entries = ticket.EntryCount();
        benchmark::DoNotOptimize(entries);
    }
    // The count from the last iteration; every iteration builds from the same inputs.
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_JobDataLargePPD(benchmark::State& state) {
    BuildJobData(state, LargePPD());
}
BENCHMARK(BM_JobDataLargePPD)->Unit(benchmark::kMillisecond);

void BM_JobDataSampleQueue(benchmark::State& state) {
    BuildJobData(state, VEXTA_SAMPLES_PPD);
}
BENCHMARK(BM_JobDataSampleQueue)->Unit(benchmark::kMillisecond);

// 50 MB of pages of text, as an application's job after the print system's
// first filter: feature code in the setup, many short lines.
const std::string& LargeJob() {
    static const std::string path = [] {
        std::string path = TemporaryPath(".ps");
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("%!PS-Adobe-3.0\n%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n%%EndProlog\n"
                   "%%BeginSetup\n[{\n%%BeginFeature: *KWOpt0001 C1\n<< /KWOpt0001 1 >> "
                   "setpagedevice\n%%EndFeature\n} stopped cleartomark\n%%EndSetup\n",
                   f);
        std::size_t written = 0;
        // The size is checked only after a whole page, so the file ends somewhat past kJobBytes.
        // The header and trailer are not counted in `written` either.
        for (int page = 1; written < kJobBytes; ++page) {
            written += static_cast<std::size_t>(std::fprintf(f, "%%%%Page: %d %d\n", page, page));
            // Sixty lines per page, from y 720 down to 130 in steps of 10.
            for (int line = 0; line < 60; ++line)
                written += static_cast<std::size_t>(std::fprintf(
                    f, "72 %d moveto (Line %d of page %d with some text on it) show\n",
                    720 - line * 10, line, page));
            written += static_cast<std::size_t>(std::fprintf(f, "showpage\n"));
        }
        std::fputs("%%Trailer\n%%EOF\n", f);
        std::fclose(f);
        return path;
    }();
    return path;
}

// The large PPD's job data on default settings, with no watermark; these entries are what the
// filter is given to leave out.
std::vector<JobDataEntry> SampleEntries() {
    std::unique_ptr<KWOPPD, DocumentDeleter> document(new KWOPPD(FileRef(LargePPD()), 0));
    platform::printing::PrintSettings settings;
    PrintSettingsTicket settingsTicket(nullptr, &settings);
    KWOJobTicket ticket(&settingsTicket, &settings, nullptr);
    JobDataContext context;
    context.document = document.get();
    context.settings = &settings;
    PostScriptJobData::Build(ticket, context);
    return ticket.Entries();
}

// Each iteration reopens the job and /dev/null and builds a new applier, all inside the timed
// region. A failed Apply aborts the run.
void Filter(benchmark::State& state, const std::vector<JobDataEntry>& entries) {
    const std::string& job = LargeJob();
    for (auto _ : state) {
        int in = open(job.c_str(), O_RDONLY);
        int out = open("/dev/null", O_WRONLY);
        JobDataApplier applier(entries);
        if (!applier.Apply(in, out))
            std::abort();
        close(in);
        close(out);
    }
    // Counted as kJobBytes per iteration, not as the file's exact size, and the same way as in
    // BM_Cat.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}

// With 3,000 features to leave out, every line of the job is looked at.
void BM_FilterWithJobData(benchmark::State& state) {
    // Built once, on the first run, and kept for any later repetitions.
    static const std::vector<JobDataEntry> entries = SampleEntries();
    Filter(state, entries);
}
// Wall time, because cat's work happens in a child process whose processor time the benchmark
// thread does not see; the same clock keeps the three figures comparable.
BENCHMARK(BM_FilterWithJobData)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FilterWithoutJobData(benchmark::State& state) {
    // No entries: the applier's own cost of passing the job through.
    Filter(state, {});
}
BENCHMARK(BM_FilterWithoutJobData)->Unit(benchmark::kMillisecond)->UseRealTime();

// cat reads the job as its standard input and writes to /dev/null. The spawn and the wait are
// timed along with the copy.
void BM_Cat(benchmark::State& state) {
    const std::string& job = LargeJob();
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, job.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char cat[] = "cat";
        char* argv[] = {cat, nullptr};
        pid_t pid;
        // posix_spawnp looks cat up through PATH, with this process's environment.
        if (posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ) != 0)
            std::abort();
        int status;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kJobBytes));
}
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Its own main instead of BENCHMARK_MAIN, so that the temporary files are removed after the runs.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // If no benchmark that was run used a file, the call creates it here just before it is
    // removed.
    std::remove(LargePPD().c_str());
    std::remove(LargeJob().c_str());
    return 0;
}
