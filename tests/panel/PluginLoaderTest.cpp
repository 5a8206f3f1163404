/*
 * Tests of PluginLoader: finding bundles in search folders, loading each bundle's library, and
 * skipping bad bundles with one log line each. MakePlugIn builds a bundle in a TempFolder and
 * copies a test library into it. FakeHost is the PDEPluginCallback that the plug-in's panels call
 * back into, with a session and settings that the stub reads. A loaded bundle stays registered
 * under its identifier only while the object returned by LoadAll lives. Panels are dropped before
 * their plug-ins, since the panels' code comes from the plug-in's library.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BundleFixture.h"
#include "platform/Log.h"
#include "platform/pde/PluginLoader.h"

using namespace platform::pde;
using namespace bundletest;
namespace printing = platform::printing;

namespace {

// Makes a bundle whose library is a copy of `library` (none when empty).
std::string MakePlugIn(const testsupport::TempFolder& folder, const std::string& name,
                       const std::string& identifier, const std::string& library,
                       const std::string& extraInfo = "") {
    // Every bundle gets an English title "<name> panel", which the first test reads back through
    // panelName.
    std::string path = MakeBundle(
        folder, name, InfoPlist(identifier, extraInfo),
        {
            {"en.lproj/Localizable.strings", "\"PDE Panel Title\" = \"" + name + " panel\";"},
        });
    // With no library given, Contents/MacOS is never made, so loading fails with "cannot open".
    if (!library.empty()) {
        std::filesystem::create_directories(path + "/Contents/MacOS");
        // The copy is always named libstub.so, the name LibraryPath resolves to for plists made by
        // InfoPlist.
        std::filesystem::copy_file(library, path + "/Contents/MacOS/libstub.so");
    }
    return path;
}

class FakeHost : public PDEPluginCallback {
public:
    // mSystem is declared before mSession, so it is built first and can be handed to the session.
    // The printers file does not exist, so the printer is set by hand. The PCFILENAME and the
    // queue name are what the stub's panelKind echoes back.
    FakeHost()
        : mSystem(printing::CreateLocalPrintSystem("/nonexistent/printers.plist")),
          mSession(*mSystem) {
        printing::Printer printer;
        printer.queueName = "Vexta_Sample";
        mSession.SetCurrentPrinter(printer);
        mSettings.SetString("PCFILENAME", "VEXTA.PPD");
    }
    printing::PrintSession* printSession() override { return &mSession; }
    printing::PrintSettings* printSettings() override { return &mSettings; }
    printing::PageFormat* pageFormat() override { return &mPageFormat; }
    std::optional<printing::Printer> PMPrinter() override { return mSession.CurrentPrinter(); }
    // Observers are not kept: every registration returns 0, and removal does nothing.
    int addObserver(std::string_view, std::function<void()>) override { return 0; }
    void removeObserver(int) override {}

    std::unique_ptr<printing::PrintSystem> mSystem;
    printing::PrintSession mSession;
    printing::PrintSettings mSettings;
    printing::PageFormat mPageFormat;
};

} // namespace

TEST(PluginLoader, LoadsAPlugInAndDrivesItsPanel) {
    testsupport::TempFolder folder;
    MakePlugIn(folder, "Stub", "com.example.stub", VEXTA_TEST_STUB_PLUGIN,
               "<key>PMPPDKeysSupported</key><array><string>KWDuplex</string></array>");
    auto plugIns = PluginLoader::LoadAll({folder.Path()});
    ASSERT_EQ(plugIns.size(), 1u);
    PDEPlugIn& plugIn = plugIns[0]->PlugIn();
    // While loaded, the identifier leads back to the very bundle object the loader holds.
    EXPECT_EQ(PluginLoader::LoadedBundleWithIdentifier("com.example.stub"), &plugIns[0]->Bundle());

    FakeHost host;
    // A dialog type the plug-in does not serve gives an engaged but empty list, not a failure.
    std::optional<PanelList> none = plugIn.PDEPanelsForType(kGeneralPageSetupDialogTypeID, host);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    std::optional<PanelList> panels = plugIn.PDEPanelsForType(kGeneralPrintDialogTypeID, host);
    ASSERT_TRUE(panels);
    ASSERT_EQ(panels->size(), 1u);
    PDEPanel& panel = *panels->front();
    plugIns[0]->Bundle().SetPreferredLanguages({"en"});
    EXPECT_EQ(panel.panelName(), "Stub panel");
    // Values made by the host are read by the plug-in's own code and back.
    EXPECT_EQ(panel.panelKind(), "com.example.stub|VEXTA.PPD|Vexta_Sample");
    EXPECT_TRUE(panel.saveValuesAndReturnError(nullptr));
    EXPECT_EQ(host.mSettings.GetString("StubSaved"), "yes");
    EXPECT_EQ(panel.supportedPPDOptionKeys(), std::vector<std::string>{"KWDuplex"});
    EXPECT_TRUE(panel.shouldShowHelp());

    panels.reset();
    plugIns.clear();
    // Once the plug-ins are cleared, the identifier is no longer registered.
    EXPECT_EQ(PluginLoader::LoadedBundleWithIdentifier("com.example.stub"), nullptr);
}

TEST(PluginLoader, SkipsBadBundlesWithALogLine) {
    testsupport::TempFolder folder;
    // The letter prefixes set the expected order: A_Good must be the one that loads, and
    // G_SameIdentifier, which reuses its identifier, must be skipped. NotABundle lacks the .plugin
    // suffix, and stray.plugin is a file; neither may log.
    MakePlugIn(folder, "A_Good", "com.example.good", VEXTA_TEST_STUB_PLUGIN);
    MakeBundle(folder, "B_NoInfo", "");
    MakeBundle(folder, "C_DamagedInfo", "<plist><dict><key>x");
    MakePlugIn(folder, "D_NoLibrary", "com.example.nolib", "");
    MakePlugIn(folder, "E_NoEntry", "com.example.noentry", VEXTA_TEST_NOENTRY_PLUGIN);
    MakePlugIn(folder, "F_Refuses", "com.example.refuses", VEXTA_TEST_STUB_PLUGIN,
               "<key>StubRefusesToStart</key><true/>");
    MakePlugIn(folder, "G_SameIdentifier", "com.example.good", VEXTA_TEST_STUB_PLUGIN);
    MakeBundle(folder, "H_NoIdentifier", "<plist version=\"1.0\"><dict/></plist>");
    std::filesystem::create_directories(folder / "NotABundle");
    folder.Write("stray.plugin", "a file, not a folder");

    platform::LogCapture log;
    auto plugIns = PluginLoader::LoadAll({folder.Path(), folder / "missing-folder"});
    ASSERT_EQ(plugIns.size(), 1u);
    EXPECT_EQ(plugIns[0]->Bundle().Path(), folder / "A_Good.plugin");

    const std::pair<const char*, const char*> expected[] = {
        {"B_NoInfo.plugin skipped", "no Info.plist"},
        {"C_DamagedInfo.plugin skipped", "Info.plist"},
        {"D_NoLibrary.plugin skipped", "cannot open"},
        {"E_NoEntry.plugin skipped", "does not export VextaPDEPlugInCreate"},
        {"F_Refuses.plugin skipped", "refused to start"},
        {"G_SameIdentifier.plugin skipped", "com.example.good is already loaded"},
        {"H_NoIdentifier.plugin skipped", "CFBundleIdentifier"},
    };
    // Each bundle name and its reason must appear together on one log line.
    for (auto const& [bundle, why] : expected) {
        bool found = false;
        for (std::string const& line : log.Lines())
            found = found ||
                    (line.find(bundle) != std::string::npos && line.find(why) != std::string::npos);
        EXPECT_TRUE(found) << bundle << " / " << why;
    }
    // The exact count proves that the non-bundles and the missing folder produced no lines.
    EXPECT_EQ(log.Lines().size(), std::size(expected));
}

TEST(PluginLoader, SearchesThePathVariableFirst) {
    testsupport::TempFolder first, second;
    MakePlugIn(first, "P", "com.example.p", VEXTA_TEST_STUB_PLUGIN);
    MakePlugIn(second, "P", "com.example.p", VEXTA_TEST_STUB_PLUGIN);
    MakePlugIn(second, "Q", "com.example.q", VEXTA_TEST_STUB_PLUGIN);
    // The empty entry between "::" is ignored, so the two folders come first, followed by the
    // default folders.
    testsupport::ScopedEnv path(PluginLoader::kPathVariable, first.Path() + "::" + second.Path());

    std::vector<std::string> folders = PluginLoader::SearchFolders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0], first.Path());
    EXPECT_EQ(folders[1], second.Path());
    EXPECT_EQ(folders.size(), 2 + PluginLoader::DefaultFolders().size());

    // Only the two folders of the variable: the tree's own plug-ins stay unloaded here.
    auto plugIns = PluginLoader::LoadAll({folders[0], folders[1]});
    std::vector<std::string> loaded;
    for (auto const& plugIn : plugIns)
        loaded.push_back(plugIn->Bundle().Path());
    // "P" in the second folder is skipped because the first folder's "P" already holds
    // com.example.p; "Q" loads from the second folder.
    EXPECT_EQ(loaded, (std::vector<std::string>{first / "P.plugin", second / "Q.plugin"}));

    auto found = PluginLoader::FindBundle("com.example.q", folders);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Path(), second / "Q.plugin");
    EXPECT_FALSE(PluginLoader::FindBundle("com.example.none", folders));
}
