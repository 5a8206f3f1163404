// The plug-in as a host sees it: the built bundle loaded through the plug-in
// loader, its panel driven through whole dialogs. Each road is kept as a
// golden transcript of what the panel showed, which commands reached the
// print system and what the plug-in logged through the host.
#include "panel/PlugInTestSupport.h"

#include "KWOUtils/CryptoKeySettings.h"
#include "joboutput/JobDataFile.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"

using plugintest::ExpectGolden;
using plugintest::kSampleQueue;
using plugintest::kUnlistedQueue;

namespace {

class LifecycleTest : public plugintest::PlugInTest {
protected:
    // The first dialog of the sample queue: defaults, two changes, saved.
    void FirstDialog() {
        panelhost::Host& h = *host;
        ASSERT_TRUE(h.Open(kSampleQueue));
        EXPECT_TRUE(h.Act("set-option", {"KWDuplex", "DuplexNoTumble"}));
        EXPECT_TRUE(h.Act("set-option", {"*KWColorMode", "Gray"}));
        EXPECT_TRUE(h.Act("set-text", {"Notes1", "Room 12"}));
        // The host's paper changes: a size of the PPD, then one it lacks.
        platform::printing::PaperInfo paper;
        paper.ppdPaperName = paper.paperName = "Letter";
        h.CurrentDialog()->SetPaper(paper);
        h.Step("paper-changed");
        paper.ppdPaperName = paper.paperName = "Postcard";
        paper.unadjustedPaperRect = {0, 0, 700, 500};
        h.CurrentDialog()->SetPaper(paper);
        h.Step("paper-changed");
        h.Step("save");
        h.Close();
    }
};

TEST_F(LifecycleTest, OffersOnePanelForThePrintDialogFromTheBuildTree) {
    // The bundle exactly as the build placed it.
    panelhost::Host h(*system);
    ASSERT_TRUE(h.Loaded()) << h.LoadError();
    ASSERT_TRUE(h.Open(kSampleQueue));
    platform::pde::PDEPanel& panel = *h.Panel();
    EXPECT_EQ(panel.panelName(), "Vexta Features");
    EXPECT_EQ(panel.panelKind(), "com.vexta.print.VextaFeaturesPDE");
    EXPECT_EQ(panel.panelView(), nullptr);
    EXPECT_FALSE(panel.supportedPPDOptionKeys().empty());
    auto pageSetup = h.PanelsForType(platform::pde::kGeneralPageSetupDialogTypeID);
    ASSERT_TRUE(pageSetup);
    EXPECT_TRUE(pageSetup->empty());

    std::string error;
    EXPECT_FALSE(panel.performUserAction("fly", {}, &error));
    EXPECT_EQ(error, "unknown action fly");
    EXPECT_FALSE(panel.performUserAction("set-option", {"KWDuplex", "Sideways"}, &error));
    EXPECT_EQ(error, "*KWDuplex has no choice Sideways");
    EXPECT_FALSE(panel.performUserAction("set-option", {"Notes1", "x"}, &error));
    EXPECT_FALSE(panel.performUserAction("two-way", {"maybe"}, &error));
    h.Close();
}

TEST_F(LifecycleTest, FirstDialogStartsFromTheDefaults) {
    MakeHost();
    FirstDialog();
    ExpectGolden(Transcript(), "lifecycle-first-dialog.txt");
}

TEST_F(LifecycleTest, SecondDialogOfTheSameQueueRestores) {
    MakeHost();
    FirstDialog();
    host->ClearTranscript();
    ASSERT_TRUE(host->Open(kSampleQueue));
    host->Close();
    ExpectGolden(Transcript(), "lifecycle-second-dialog.txt");
}

TEST_F(LifecycleTest, SettingsOfAnotherPPDOrNeverWrittenByThePanelAreNotRestored) {
    MakeHost();
    FirstDialog();
    cf::Ref<const cf::Dictionary> saved =
        cf::Ref<const cf::Dictionary>::Retained(host->Saved(kSampleQueue));
    ASSERT_TRUE(saved);

    // Written for another PPD: the golden shows the defaults again.
    auto other = cf::Adopt(cf::MutableDictionary::CreateMutableCopy(*saved));
    auto name = cf::Adopt(cf::String::CreateWithUTF8("VEXTA_OLD.PPD"));
    other->SetValue("PCFILENAME", name.get());
    host->SetSaved(kSampleQueue, other.get());
    host->ClearTranscript();
    ASSERT_TRUE(host->Open(kSampleQueue));
    EXPECT_EQ(host->CurrentDialog()->settings.GetString("PCFILENAME"), "VEXTA.PPD");
    host->Close();
    ExpectGolden(Transcript(), "lifecycle-another-ppd.txt");

    // The same PPD, but without the key only this panel writes: defaults too.
    auto unmarked = cf::Adopt(cf::MutableDictionary::CreateMutableCopy(*saved));
    unmarked->RemoveValue("*KWDuplex");
    host->SetSaved(kSampleQueue, unmarked.get());
    ASSERT_TRUE(host->Open(kSampleQueue));
    EXPECT_EQ(host->CurrentDialog()->settings.GetString("*KWColorMode"), "CMYK");
    host->Close();

    // And the settings as saved bring the choices back.
    host->SetSaved(kSampleQueue, saved.get());
    ASSERT_TRUE(host->Open(kSampleQueue));
    EXPECT_EQ(host->CurrentDialog()->settings.GetString("*KWColorMode"), "Gray");
    host->Close();
}

TEST_F(LifecycleTest, QueueOutsideThePrinterListGetsNoPanel) {
    MakeHost();
    EXPECT_FALSE(host->Open(kUnlistedQueue));
    ExpectGolden(Transcript(), "lifecycle-unlisted-queue.txt");
}

TEST_F(LifecycleTest, PrintSendsTheJobDataThroughTheQueueAndCloseWritesNoMore) {
    testsupport::ScopedEnv minor7("KWO_SYSTEM_MINOR", "7");
    MakeHost();
    // A fact of the host's that the plug-in's own platform layer only learns
    // through the callback.
    host->processName = "vexta-print";
    ASSERT_TRUE(host->Open(kSampleQueue));
    EXPECT_TRUE(host->Act("set-option", {"KWDuplex", "DuplexTumble"}));
    host->Step("print");
    const platform::printing::PrintSettings& settings = host->CurrentDialog()->settings;
    EXPECT_EQ(settings.GetString("*KWDuplex"), "DuplexTumble");
    std::optional<std::string> jobData =
        settings.GetString("KWO.PSData.com.vexta.print.VextaFeaturesPDE");
    ASSERT_TRUE(jobData);
    EXPECT_TRUE(jobData->starts_with("/Library/Caches/KWO/Vexta.temp")) << *jobData;
    host->Close();
    ExpectGolden(Transcript(), "lifecycle-print-and-close.txt");

    std::string written;
    for (auto const& [title, content] : system->sent)
        if (title == "Command_WritePSTemp")
            written = content;
    std::string reason;
    auto entries = JobDataFile::Parse(written, reason);
    ASSERT_TRUE(entries) << reason;
    bool named = false;
    for (const JobDataEntry& entry : *entries)
        named = named || entry.bytes.find("*KWSourceAppType VEXTA-PRINT") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(LifecycleTest, AutomationPresetsAreTakenInTurnOnePerDialog) {
    std::string key(CryptoKeySettings::Shared().AutomationKey());
    auto preset = [](const std::string& duplex, const std::string& note) {
        return "<dict><key>com.apple.print.preset.settings</key><dict>"
               "<key>*KWDuplex</key><string>" +
               duplex +
               "</string>"
               "<key>*Notes1</key><string>" +
               note +
               "</string>"
               "<key>AutomationMark</key><string>" +
               duplex + "</string></dict></dict>";
    };
    std::ofstream(harness.Root() + "/PresetsFile.xml")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>KWOKey</key><string>"
        << key << "</string>"
        << "<key>Preset 01</key>" << preset("DuplexNoTumble", "First") << "<key>Preset 02</key>"
        << preset("DuplexTumble", "Second") << "</dict></plist>\n";
    MakeHost();
    for (int dialog = 0; dialog < 3; ++dialog) {
        ASSERT_TRUE(host->Open(kSampleQueue));
        host->Note("  settings AutomationMark = " +
                   host->CurrentDialog()->settings.GetString("AutomationMark").value_or("-"));
        host->Close();
        // Each dialog starts from fresh settings, as a test rig's would.
        host->SetSaved(kSampleQueue, nullptr);
    }
    ExpectGolden(Transcript(), "lifecycle-automation-presets.txt");
}

// Two-way roads with the real receiver and controller simulator.
class TwoWayTest : public LifecycleTest {
protected:
    void StartReceiver() { receiver = harness.StartReceiver(); }
    void TearDown() override {
        if (receiver)
            receiver->Stop();
    }
    std::unique_ptr<vexta::testing::ChildProcess> receiver;
};

TEST_F(TwoWayTest, FullPropertiesWithTheControllerThenPrintAndClose) {
    ASSERT_TRUE(harness.StartController());
    StartReceiver();
    Script("set KWDuplex=DuplexTumble\nresult 0\n");
    MakeHost();
    ASSERT_TRUE(host->Open(kSampleQueue));
    EXPECT_TRUE(host->Act("set-address", {"127.0.0.1"}));
    EXPECT_TRUE(host->Act("two-way", {"on"}));
    EXPECT_TRUE(host->Act("full-properties"));
    host->Step("print");
    host->Close();
    ExpectGolden(Transcript(), "lifecycle-two-way-success.txt");
}

TEST_F(TwoWayTest, ConnectionErrorCancelsTheQueuesJobsAndSaysSo) {
    // No controller: the receiver writes the connection-error reply.
    StartReceiver();
    Script("set KWDuplex=DuplexTumble\nresult 0\n");
    MakeHost();
    ASSERT_TRUE(host->Open(kSampleQueue));
    EXPECT_TRUE(host->Act("set-address", {"127.0.0.1"}));
    EXPECT_TRUE(host->Act("two-way", {"on"}));
    EXPECT_TRUE(host->Act("full-properties"));
    host->Close();
    ExpectGolden(Transcript(), "lifecycle-connection-error.txt");
}

} // namespace

namespace {

TEST_F(LifecycleTest, CustomizeFromMinorVersion7SendsTheListAndSucceeds) {
    // The list goes to the queue; the save answering false then is no failure.
    testsupport::ScopedEnv minor7("KWO_SYSTEM_MINOR", "7");
    MakeHost();
    ASSERT_TRUE(host->Open(kSampleQueue));
    system->sent.clear();
    EXPECT_TRUE(host->Act("customize", {"KWDuplex", "InputSlot"}));
    bool sent = false;
    for (auto const& [title, content] : system->sent)
        sent = sent || (title == "Command_KWOPrefs" && content.find("KWDuplex") != std::string::npos);
    EXPECT_TRUE(sent);
    host->Close();
}

// The description line that starts with `start`, without its line end.
std::string ShownLine(const std::string& shown, const std::string& start) {
    size_t at = shown.find("\n" + start);
    if (at == std::string::npos)
        return "<none>";
    ++at;
    return shown.substr(at, shown.find('\n', at) - at);
}

TEST_F(LifecycleTest, RestoredChoicesAreNotGreyedWhereTheyAreSelected) {
    MakeHost();
    ASSERT_TRUE(host->Open(kSampleQueue));
    platform::printing::PaperInfo paper;
    paper.ppdPaperName = paper.paperName = "A3";
    host->CurrentDialog()->SetPaper(paper);
    host->Step("paper-changed");
    host->Step("save");
    // A3 and Tray 1 exclude each other; restoring both keeps both.
    host->CurrentDialog()->settings.SetString("*InputSlot", "Tray1");
    host->Step("restore");
    std::string shown = host->Panel()->describeForHeadlessHost();
    std::string slot = ShownLine(shown, "control *InputSlot = ");
    ASSERT_TRUE(slot.starts_with("control *InputSlot = Tray1")) << shown;
    EXPECT_EQ(slot.find("Tray1", slot.find("greyed")), std::string::npos) << slot;
    std::string size = ShownLine(shown, "control *PageSize = ");
    ASSERT_TRUE(size.starts_with("control *PageSize = A3")) << shown;
    EXPECT_EQ(size.find("A3", size.find("greyed")), std::string::npos) << size;
    host->Close();
}

TEST_F(LifecycleTest, ScriptedAddressesPassTheAddressFieldsCheck) {
    MakeHost();
    ASSERT_TRUE(host->Open(kSampleQueue));
    EXPECT_TRUE(host->Act("set-address", {"127.0.0.1"}));
    // Refused with the field's alert; the field keeps the address it held.
    EXPECT_TRUE(host->Act("set-address", {"10.0.0.5:631"}));
    EXPECT_TRUE(host->Act("two-way", {"on"}));
    std::string shown = host->Panel()->describeForHeadlessHost();
    EXPECT_EQ(ShownLine(shown, "alert "), "alert INVALID_IP_ADDRESS \"You have entered an invalid "
                                          "IP Address or DNS Name\"");
    EXPECT_EQ(ShownLine(shown, "address "), "address \"127.0.0.1\" two-way on");
    // Emptied, the address takes two-way with it, in the box and the list.
    EXPECT_TRUE(host->Act("set-address", {""}));
    shown = host->Panel()->describeForHeadlessHost();
    EXPECT_EQ(ShownLine(shown, "address "), "address \"\" two-way off");
    host->Step("save");
    host->Close();

    ASSERT_TRUE(host->Open(kSampleQueue));
    shown = host->Panel()->describeForHeadlessHost();
    EXPECT_EQ(shown.find("10.0.0.5:631"), std::string::npos) << shown;
    EXPECT_NE(shown.find("two-way off"), std::string::npos) << shown;
    host->Close();
}

TEST_F(LifecycleTest, ScriptedActionsAsTheHeadlessHostUsesThem) {
    MakeHost();
    ASSERT_TRUE(host->Open(kSampleQueue));
    // The quick-access list becomes these options; one the basic panel may
    // not show is left out.
    EXPECT_TRUE(host->Act("customize", {"KWMediaType", "KWDuplex", "KWMMInUse", "InputSlot"}));
    EXPECT_TRUE(host->Act("set-option", {"KWMediaType", "Transparency"}));
    // Greyed choices cannot be picked.
    EXPECT_FALSE(host->Act("set-option", {"KWDuplex", "DuplexTumble"}));
    EXPECT_TRUE(host->Act("watermark", {"2"}));
    EXPECT_FALSE(host->Act("watermark", {"6"}));
    EXPECT_TRUE(host->Act("defaults"));
    host->Close();
    ExpectGolden(Transcript(), "lifecycle-scripted-actions.txt");
}

} // namespace
