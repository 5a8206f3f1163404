// The quick-access area in Qt, offscreen: a redraw of 99 pop-ups of ten
// choices each, half of which the current settings exclude, with the greying
// of every item; and the greying alone, as it runs after every user action.
// One frame is 16 ms.
#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "panel/views/QtCustomizePaneController.h"
#include "panel/views/VextaPanelView.h"
#include "platform/pde/PluginBundle.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kControls = 99;
constexpr int kChoices = 10;
constexpr int kSections = 30;

// Pop-up i, choice c excludes choice c of pop-up i + 1 for every odd c; all
// start on choice 1, so every odd choice but the first pop-up's is greyed.
std::string WritePPD(const std::string& folder) {
    std::string path = folder + "/quick99.ppd";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f)
        std::abort();
    std::fputs("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
               "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
               "*PCFileName: \"VXQUICK.PPD\"\n*ModelName: \"Vexta Quick\"\n*%KWVersion: 3.2\n"
               "*%KWOGroupName PaneA/Options: True\n*%KWOPropPage PageA/Options: True\n"
               "*%KWOParent PaneA/PageA: Scrollpane|True\n",
               f);
    for (int s = 0; s < kSections; ++s)
        std::fprintf(f, "*%%KWOGroupName Sect%02d/Section %d: True\n"
                        "*%%KWOParent Sect%02d/PaneA: Rolldown|True\n", s, s, s);
    for (int i = 0; i < kControls; ++i) {
        std::fprintf(f, "*%%KWOFlags *KWOpt%02d:\n*%%KWOGroup *KWOpt%02d Sect%02d/Section\n"
                        "*OpenUI *KWOpt%02d/Quick Option %d: PickOne\n*DefaultKWOpt%02d: C1\n",
                     i, i, i % kSections, i, i, i);
        for (int c = 0; c < kChoices; ++c)
            std::fprintf(f, "*KWOpt%02d C%d/Choice %d: \"(%d %d)\"\n", i, c, c, i, c);
        std::fprintf(f, "*CloseUI: *KWOpt%02d\n", i);
    }
    for (int i = 0; i + 1 < kControls; ++i)
        for (int c = 1; c < kChoices; c += 2)
            std::fprintf(f, "*UIConstraints: *KWOpt%02d C1 *KWOpt%02d C%d\n", i, i + 1, c);
    for (int i = 0; i < kControls; ++i)
        std::fprintf(f, "*%%KWShortcut *KWOpt%02d\n", i);
    std::fclose(f);
    return path;
}

struct Pane {
    Pane() {
        char pattern[] = "/tmp/vexta-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("KWO_ROOT", root.c_str(), 1);
        setenv("KWO_SYSTEM_MINOR", "6", 1);
        setenv("HOME", (root + "/home").c_str(), 1);
        bundle = platform::pde::PluginBundle::Open(std::string(VEXTA_SOURCE_DIR) +
                                                   "/bundle/VextaFeaturesPDE.plugin");
        PDEBundle::InitBundle(bundle.get());
        document = new KWOPPD(FileRef(WritePPD(root)), 0);
        data = std::make_unique<PDEData>(document, "Vexta_Bench", nullptr);
        auto owned = std::make_unique<QtCustomizePaneController>();
        controller = owned.get();
        panel = std::make_unique<UI_Panel>(data.get(), std::move(owned));
        controller->awakeFromNib(panel.get());
        view = std::make_unique<VextaPanelView>(*panel, *controller);
        view->resize(640, 800);
        panel->DrawUserPane();
    }
    ~Pane() {
        view.reset();
        panel.reset();
        data.reset();
        delete document;
        PDEBundle::InitBundle(nullptr);
        std::filesystem::remove_all(root);
    }

    std::string root;
    std::unique_ptr<platform::pde::PluginBundle> bundle;
    KWOPPD* document = nullptr;
    std::unique_ptr<PDEData> data;
    QtCustomizePaneController* controller = nullptr;
    std::unique_ptr<UI_Panel> panel;
    std::unique_ptr<VextaPanelView> view;
};

// Made by main, inside the application's life.
Pane* sPane = nullptr;
Pane& ThePane() { return *sPane; }

// A redraw (the model asks after defaults, a module return, new settings):
// every control set from the document and every excluded item greyed.
void BM_RedrawQuickAccess99(benchmark::State& state) {
    Pane& pane = ThePane();
    if (pane.controller->numberOfShortcutControlsDrawn() != kControls)
        state.SkipWithError("the tree does not hold 99 shortcuts");
    for (auto _ : state) {
        pane.controller->drawControlsInTree();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RedrawQuickAccess99)->Unit(benchmark::kMillisecond);

// The first drawing (or one after the quick-access list changed): every
// widget built anew.
void BM_BuildQuickAccess99(benchmark::State& state) {
    Pane& pane = ThePane();
    for (auto _ : state) {
        delete pane.controller->customizePane()->takeWidget();
        pane.controller->drawControlsInTree();
        // As in the dialog's event loop: what the new widgets posted is handled.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BuildQuickAccess99)->Unit(benchmark::kMillisecond);

// The same, then painted into an image: the whole frame.
void BM_RedrawAndPaintQuickAccess99(benchmark::State& state) {
    Pane& pane = ThePane();
    QImage frame(pane.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        pane.controller->drawControlsInTree();
        pane.view->render(&frame);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_RedrawAndPaintQuickAccess99)->Unit(benchmark::kMillisecond);

// What every user action costs: the greying of all 990 items recomputed and applied.
void BM_GreyAfterAction99(benchmark::State& state) {
    Pane& pane = ThePane();
    for (auto _ : state)
        pane.controller->catchActionsHere(0);
}
BENCHMARK(BM_GreyAfterAction99)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto pane = std::make_unique<Pane>();
    sPane = pane.get();
    benchmark::RunSpecifiedBenchmarks();
    sPane = nullptr;
    pane.reset();
    benchmark::Shutdown();
    return 0;
}
