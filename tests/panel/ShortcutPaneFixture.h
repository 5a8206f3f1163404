// A panel model over the sample queue or a small quick-access fixture, for
// the tests of the controls view (headless, and in Qt in tests/views).
#pragma once

#include "PanelTestSupport.h"

#include "panel/ControlsView.h"
#include "panel/HeadlessViews.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "platform/pde/PluginBundle.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSettings.h"

#include <memory>
#include <string>

namespace panel_test {

// Shortcuts: a media pop-up and a two-sided check box that exclude each
// other's second choice, and job notes of several kinds.
inline const char kQuickAccessFixture[] = R"PPD(*%KWOFlags *KWMedia:
*%KWOGroup *KWMedia SectA/Group
*OpenUI *KWMedia/Media: PickOne
*DefaultKWMedia: Plain
*KWMedia Plain/Plain: "(plain)"
*KWMedia Film/Transparency Film: "(film)"
*KWMedia Heavy/Heavy: "(heavy)"
*CloseUI: *KWMedia
*%KWOFlags *KWTwoSided:
*%KWOGroup *KWTwoSided SectA/Group
*OpenUI *KWTwoSided/Print on Both Sides of Every Sheet: Boolean
*DefaultKWTwoSided: False
*KWTwoSided True/On: "(on)"
*KWTwoSided False/Off: "(off)"
*CloseUI: *KWTwoSided
*UIConstraints: *KWMedia Film *KWTwoSided True
*UIConstraints: *KWTwoSided True *KWMedia Film
*%KWOFlags *KWAccount:
*%KWOGroup *KWAccount FPKWNotes/Notes
*%KWOJobNote *KWAccount/Account Number: 5|Numeric
*%KWOFlags *KWPanel:
*%KWOGroup *KWPanel FPKWNotes/Notes
*%KWOJobNote *KWPanel/Panel Text: 16|LCD
*%KWOFlags *KWSecret:
*%KWOGroup *KWSecret FPKWNotes/Notes
*%KWOJobNote *KWSecret/Secure Print Password For The Operator: 8|Numeric|Password
*%KWOFlags *PresetName:
*%KWOGroup *PresetName FPKWNotes/Notes
*%KWOJobNote *PresetName/Preset: 64|Alpha
*%KWShortcut *KWMedia
*%KWShortcut *KWTwoSided
*%KWShortcut *KWAccount
*%KWShortcut *KWPanel
*%KWShortcut *KWSecret
)PPD";

class PaneFixture : public BundlePanelTest {
protected:
    void ReleasePanel() override {
        panel.reset();
        data.reset();
        document.reset();
    }

    // The host's paper, by its PPD name.
    void Paper(const std::string& ppdName, double width, double height) {
        platform::printing::PageFormat format;
        platform::printing::PaperInfo paper;
        paper.ppdPaperName = ppdName;
        paper.unadjustedPaperRect = {0, 0, height, width};
        format.SetPaper(paper);
        format.StorePaperTicket(settings);
    }

    // The model over a parsed document, drawing into `view` (headless when null).
    void Open(document_test::Document parsed, std::unique_ptr<CustomizePaneController> view = {}) {
        document = std::move(parsed);
        ASSERT_TRUE(document);
        data = std::make_unique<PDEData>(document.get(), "Vexta_Test", nullptr);
        data->SetPrintSettings(&settings);
        panel = std::make_unique<UI_Panel>(data.get(), std::move(view));
        panel->setsBonjourModuleController(&address);
    }
    void OpenSample(std::unique_ptr<CustomizePaneController> view = {}) {
        Open(document_test::Document(new KWOPPD(
                 FileRef(std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd"), 0)),
             std::move(view));
    }
    void OpenFixture(std::unique_ptr<CustomizePaneController> view = {}) {
        Open(Parse(kQuickAccessFixture), std::move(view));
    }

    platform::printing::PrintSettings settings;
    document_test::Document document;
    std::unique_ptr<PDEData> data;
    HeadlessAddressController address;
    std::unique_ptr<UI_Panel> panel;
};

} // namespace panel_test
