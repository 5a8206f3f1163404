// The print dialog's preview: the first page of a 10-page document as it will
// print (the sample queue's job data with a watermark applied, then
// Ghostscript), from a new request as the pane makes one: at the pane's size
// (A4 at 41 dpi) and at screen resolution (72 dpi), for PostScript and for a
// PDF (turned into PostScript first, as printing does). Goal: under 500 ms.
// Real time counts: Ghostscript runs in a child process, whose processor time
// is the child_cpu_ms counter.
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PreviewRenderer.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/GhostscriptRunner.h"
#include "platform/printing/PrintSettings.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kPages = 10;

struct Files {
    std::string folder, ps, pdf;
    Files() {
        char pattern[] = "/tmp/vexta-bench-preview-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        folder = pattern;
        ps = folder + "/ten.ps";
        pdf = folder + "/ten.pdf";
        FILE* f = std::fopen(ps.c_str(), "w");
        std::fprintf(f, "%%!PS-Adobe-3.0\n%%%%Pages: %d\n%%%%EndComments\n", kPages);
        for (int page = 1; page <= kPages; ++page) {
            std::fprintf(f, "%%%%Page: %d %d\n/Helvetica findfont 10 scalefont setfont\n", page,
                         page);
            for (int line = 0; line < 60; ++line)
                std::fprintf(f, "72 %d moveto (Line %d of page %d with some text on it) show\n",
                             760 - line * 11, line, page);
            std::fprintf(f, "0 0 1 setrgbcolor 72 72 144 72 rectfill showpage\n");
        }
        std::fputs("%%EOF\n", f);
        std::fclose(f);
        platform::GhostscriptRunner gs;
        if (gs.Run({"-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps}) !=
            platform::GhostscriptRunner::Result::Done)
            std::abort();
    }
    ~Files() { std::filesystem::remove_all(folder); }
};

const Files& TheFiles() {
    static Files files;
    return files;
}

struct DocumentDeleter {
    void operator()(KWOPPD* document) const { delete document; }
};

std::vector<JobDataEntry> SampleJobData() {
    std::unique_ptr<KWOPPD, DocumentDeleter> document(
        new KWOPPD(FileRef(VEXTA_SOURCE_DIR "/samples/VextaSample.ppd"), 0));
    KWOWatermark watermark{std::string_view("0,0,255,0,0,0,0,0,0,0,0,60,Helvetica,DRAFT")};
    platform::printing::PrintSettings settings;
    PrintSettingsTicket settingsTicket(nullptr, &settings);
    KWOJobTicket ticket(&settingsTicket, &settings, nullptr);
    JobDataContext context;
    context.document = document.get();
    context.watermark = &watermark;
    context.settings = &settings;
    PostScriptJobData::Build(ticket, context);
    return ticket.Entries();
}

void FirstPage(benchmark::State& state, const std::string& document, int resolution) {
    if (platform::GhostscriptRunner::Program().empty()) {
        state.SkipWithError("Ghostscript is not installed");
        return;
    }
    PreviewRequest request;
    request.document = document;
    request.jobData = SampleJobData();
    request.resolution = resolution;
    auto childCpu = [] {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 +
               usage.ru_stime.tv_sec * 1e3 + usage.ru_stime.tv_usec / 1e3;
    };
    const double before = childCpu();
    for (auto _ : state) {
        PreviewRenderer renderer(request);
        std::string error;
        if (!renderer.RenderPage(1, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["entries"] = static_cast<double>(request.jobData.size());
    // The programs' own processor time (ms a preview): what a busy machine does not inflate.
    state.counters["child_cpu_ms"] =
        (childCpu() - before) / static_cast<double>(state.iterations());
}

void BM_PreviewFirstPagePaneSize(benchmark::State& state) {
    FirstPage(state, TheFiles().ps, 41);
}
BENCHMARK(BM_PreviewFirstPagePaneSize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewFirstPage72dpi(benchmark::State& state) {
    FirstPage(state, TheFiles().ps, 72);
}
BENCHMARK(BM_PreviewFirstPage72dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PreviewFirstPagePdf(benchmark::State& state) {
    FirstPage(state, TheFiles().pdf, 41);
}
BENCHMARK(BM_PreviewFirstPagePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
