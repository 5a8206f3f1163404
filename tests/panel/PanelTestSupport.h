// Shared by the panel tests: a system root of their own (with minor version
// 6, so preference files are written directly under a home in that root),
// small PPD option blocks, and a print system whose only printer the test
// describes.
#pragma once

#include "ppdx/DocumentTestSupport.h"
#include "support/TempFolder.h"

#include "panel/ControlsView.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "platform/pde/PluginBundle.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSystem.h"

#include <memory>
#include <string>

namespace panel_test {

// A pop-up block of two choices in `group`, with optional flag words.
inline std::string Popup(const std::string& keyword, const std::string& group = "SectA",
                         const std::string& flags = "") {
    std::string name = keyword.substr(1);
    return "*%KWOFlags " + keyword + ": " + flags + "\n*%KWOGroup " + keyword + " " + group +
           "/Group\n*OpenUI " + keyword + "/" + name + ": PickOne\n*Default" + name + ": One\n" +
           keyword + " One/One: \"(" + name + " 1)\"\n" + keyword + " Two/Two: \"(" + name +
           " 2)\"\n*CloseUI: " + keyword + "\n";
}

inline std::string JobNote(const std::string& keyword, const std::string& fields = "64|Alpha") {
    return "*%KWOJobNote " + keyword + "/" + keyword.substr(1) + ": " + fields + "\n";
}

class NullPrintSystem : public platform::printing::PrintSystem {
public:
    std::string Name() const override { return "test"; }
    std::vector<std::string> QueueNames() override { return {}; }
    std::optional<platform::printing::Printer> FindPrinter(std::string_view) override { return {}; }
    int SendCommand(const platform::printing::Printer&, std::string_view,
                    std::string_view) override {
        return -1;
    }
    int CancelAllJobs(std::string_view) override { return 0; }
    int CancelCurrentJob(std::string_view) override { return 0; }
    int SubmitJob(const platform::printing::Printer&, const std::string&, std::string_view,
                  const platform::printing::PrintSettings&) override {
        return -1;
    }
};

class PanelTest : public document_test::DocumentTest {
protected:
    PanelTest()
        : kwoRoot("KWO_ROOT", root.Path()), minor("KWO_SYSTEM_MINOR", "6"),
          home("HOME", root / "home"), session(system) {}

    // The session's printer, with that device URI.
    void UsePrinter(const std::string& deviceURI) {
        platform::printing::Printer printer;
        printer.queueName = "Vexta_Test";
        printer.deviceURI = deviceURI;
        session.SetCurrentPrinter(printer);
    }

    testsupport::TempFolder root;
    testsupport::ScopedEnv kwoRoot;
    testsupport::ScopedEnv minor;
    testsupport::ScopedEnv home;
    NullPrintSystem system;
    platform::printing::PrintSession session;
};

// A panel test whose panel reads this tree's plug-in bundle, in English.
class BundlePanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        bundle = platform::pde::PluginBundle::Open(std::string(VEXTA_SOURCE_DIR) +
                                                   "/bundle/VextaFeaturesPDE.plugin");
        ASSERT_TRUE(bundle);
        bundle->SetPreferredLanguages({"en"});
        PDEBundle::InitBundle(bundle.get());
    }
    void TearDown() override {
        ReleasePanel();
        PDEBundle::InitBundle(nullptr);
        PanelTest::TearDown();
    }
    // Drops what the test made on the bundle, before the bundle goes.
    virtual void ReleasePanel() {}

    std::unique_ptr<platform::pde::PluginBundle> bundle;
};

// A panel over a parsed document, as a print dialog makes one: the document,
// its data on these print settings, and the panel model. Fixtures that add
// views over the panel drop those before Close.
class DocumentPanel {
protected:
    // Makes the panel anew on the parsed document.
    void OpenDocumentPanel(document_test::Document parsed) {
        ClosePanel();
        document = std::move(parsed);
        ASSERT_TRUE(document);
        data = std::make_unique<PDEData>(document.get(), "Vexta_Test", nullptr);
        data->SetPrintSettings(&settings);
        panel = std::make_unique<UI_Panel>(data.get());
    }
    // Drops the panel, its data and the document, newest first.
    void ClosePanel() {
        panel.reset();
        data.reset();
        document.reset();
    }

    platform::printing::PrintSettings settings;
    document_test::Document document;
    std::unique_ptr<PDEData> data;
    std::unique_ptr<UI_Panel> panel;
};

} // namespace panel_test
