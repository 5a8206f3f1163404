// Opening the panel: the plug-in's PDEPanelsForType through the panel's
// initialization (printer-list check, parse, panel data and model, restore
// from print settings a first dialog saved, the job data synchronised once)
// and the panel's release, on the large generated maker PPD and on the sample
// queue's PPD; beside libcups's ppdOpenFile + ppdMarkDefaults + ppdConflicts
// (and ppdClose) on the same files. After the timed runs it prints medians of
// opens taken in pairs with libcups and their ratio.
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panel/VextaFeaturesPDEPlugIn.h"
#include "platform/cf/CFDictionary.h"
#include "platform/pde/PluginBundle.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSettings.h"
#include "platform/printing/PrintSystem.h"

// The PPD interface of libcups is deprecated, but it is the print system's own
// reader, which is what the panel is compared with.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <cups/ppd.h>

namespace {

namespace fs = std::filesystem;
namespace printing = platform::printing;
using namespace bench;

constexpr int kPopups = 3000;
constexpr int kConstraints = 20000;
constexpr int kTimedPairs = 15;

// Accepts every command; the panel sends its language code and, from minor
// version 7 on, its preferences through the queue.
class QuietPrintSystem : public printing::PrintSystem {
public:
    std::string Name() const override { return "bench"; }
    std::vector<std::string> QueueNames() override { return {}; }
    std::optional<printing::Printer> FindPrinter(std::string_view) override { return {}; }
    int SendCommand(const printing::Printer&, std::string_view, std::string_view) override {
        return 0;
    }
    int CancelAllJobs(std::string_view) override { return 0; }
    int CancelCurrentJob(std::string_view) override { return 0; }
    int SubmitJob(const printing::Printer&, const std::string&, std::string_view,
                  const printing::PrintSettings&) override {
        return -1;
    }
};

class BenchDialog : public platform::pde::PDEPluginCallback {
public:
    BenchDialog(printing::PrintSystem& system, const printing::Printer& printer,
                const cf::Dictionary* saved)
        : session(system),
          settings(saved ? printing::PrintSettings(*saved) : printing::PrintSettings()) {
        session.SetCurrentPrinter(printer);
        printing::PaperInfo a4;
        a4.ppdPaperName = "A4";
        format.SetPaper(a4);
        format.StorePaperTicket(settings);
    }
    printing::PrintSession* printSession() override { return &session; }
    printing::PrintSettings* printSettings() override { return &settings; }
    printing::PageFormat* pageFormat() override { return &format; }
    std::optional<printing::Printer> PMPrinter() override { return session.CurrentPrinter(); }
    int addObserver(std::string_view, std::function<void()>) override { return 1; }
    void removeObserver(int) override {}
    void log(std::string_view) override {}

    printing::PrintSession session;
    printing::PrintSettings settings;
    printing::PageFormat format;
};

struct Setting {
    std::string root;
    std::unique_ptr<platform::pde::PluginBundle> bundle;
    VextaFeaturesPDEPlugIn plugIn;
    QuietPrintSystem system;
    printing::Printer large, sample;
    cf::Ref<const cf::Dictionary> largeSaved, sampleSaved;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

// One dialog's open and release; the settings it leaves when `keep`.
cf::Ref<const cf::Dictionary> OpenPanel(const printing::Printer& printer,
                                        const cf::Dictionary* saved, bool keep = false) {
    Setting& s = TheSetting();
    BenchDialog dialog(s.system, printer, saved);
    auto panels = s.plugIn.PDEPanelsForType(platform::pde::kGeneralPrintDialogTypeID, dialog);
    if (!panels || panels->size() != 1)
        std::abort();
    panels.reset();
    return keep ? dialog.settings.CopyAsDictionary() : cf::Ref<const cf::Dictionary>();
}

void OpenWithLibcups(const std::string& path) {
    ppd_file_t* ppd = ppdOpenFile(path.c_str());
    if (!ppd)
        std::abort();
    ppdMarkDefaults(ppd);
    benchmark::DoNotOptimize(ppdConflicts(ppd));
    ppdClose(ppd);
}

void Prepare() {
    Setting& s = TheSetting();
    char pattern[] = "/tmp/vexta-bench-panel-XXXXXX";
    if (!mkdtemp(pattern))
        std::abort();
    s.root = pattern;
    for (const char* folder : {"/tmp", "/private/etc/cups/ppd", "/home", "/Library/Caches/KWO"})
        fs::create_directories(s.root + folder);
    setenv("KWO_ROOT", s.root.c_str(), 1);
    setenv("HOME", (s.root + "/home").c_str(), 1);
    setenv("KWO_SYSTEM_MINOR", "7", 1);

    // The bundle of the source tree, its printer list naming the large file too.
    std::string bundle = s.root + "/VextaFeaturesPDE.plugin";
    fs::copy(std::string(VEXTA_SOURCE_DIR) + "/bundle/VextaFeaturesPDE.plugin", bundle,
             fs::copy_options::recursive);
    std::ofstream(bundle + "/Contents/PrinterList.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>PCFILENAME</key><array><string>VEXTA.PPD</string><string>VXLARGE.PPD</string>"
           "</array></dict></plist>\n";
    s.bundle = platform::pde::PluginBundle::Open(bundle);
    if (!s.bundle || !s.plugIn.initWithBundle(*s.bundle))
        std::abort();

    s.large.queueName = "Vexta_Large";
    s.large.ppdPath = s.root + "/VextaLarge.ppd";
    s.large.deviceURI = "socket://192.0.2.10";
    s.large.makeAndModel = "Vexta Large";
    WritePPD(s.large.ppdPath, kPopups, kConstraints);
    s.sample = s.large;
    s.sample.queueName = "Vexta_Sample";
    s.sample.ppdPath = std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";

    // What a first dialog of each queue saved: the timed opens restore it.
    s.largeSaved = OpenPanel(s.large, nullptr, true);
    s.sampleSaved = OpenPanel(s.sample, nullptr, true);
}

void BM_PanelOpenLarge(benchmark::State& state) {
    for (auto _ : state)
        OpenPanel(TheSetting().large, TheSetting().largeSaved.get());
}
BENCHMARK(BM_PanelOpenLarge)->Unit(benchmark::kMillisecond);

void BM_LibcupsOpenLarge(benchmark::State& state) {
    for (auto _ : state)
        OpenWithLibcups(TheSetting().large.ppdPath);
}
BENCHMARK(BM_LibcupsOpenLarge)->Unit(benchmark::kMillisecond);

void BM_PanelOpenSample(benchmark::State& state) {
    for (auto _ : state)
        OpenPanel(TheSetting().sample, TheSetting().sampleSaved.get());
}
BENCHMARK(BM_PanelOpenSample)->Unit(benchmark::kMillisecond);

void BM_LibcupsOpenSample(benchmark::State& state) {
    for (auto _ : state)
        OpenWithLibcups(TheSetting().sample.ppdPath);
}
BENCHMARK(BM_LibcupsOpenSample)->Unit(benchmark::kMillisecond);

// Medians of opens taken in pairs (alternating order), thread CPU and real time.
void PrintPairs(const char* what, const printing::Printer& printer, const cf::Dictionary* saved) {
    std::vector<double> ours, cups, ratios, oursReal;
    auto panel = [&] { OpenPanel(printer, saved); };
    auto libcups = [&] { OpenWithLibcups(printer.ppdPath); };
    for (int i = 0; i < kTimedPairs; ++i) {
        Timing a, b;
        if (i % 2 == 0) {
            a = TimeOnce(panel);
            b = TimeOnce(libcups);
        } else {
            b = TimeOnce(libcups);
            a = TimeOnce(panel);
        }
        ours.push_back(a.cpu);
        oursReal.push_back(a.real);
        cups.push_back(b.cpu);
        ratios.push_back(a.cpu / b.cpu);
    }
    std::printf("%s, %d pairs (medians, thread CPU): panel open %.2f ms (real %.2f ms), "
                "libcups open+defaults+conflicts %.2f ms; ratio %.2f\n",
                what, kTimedPairs, Median(ours), Median(oursReal), Median(cups), Median(ratios));
}

} // namespace

int main(int argc, char** argv) {
    Prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Setting& s = TheSetting();
    PrintPairs("large maker PPD (3,000 pop-ups, 20,000 constraints)", s.large, s.largeSaved.get());
    PrintPairs("sample queue", s.sample, s.sampleSaved.get());
    std::printf("goals: large file under 50 ms and under 2x libcups\n");
    std::error_code ignored;
    fs::remove_all(s.root, ignored);
    return 0;
}

#pragma GCC diagnostic pop
