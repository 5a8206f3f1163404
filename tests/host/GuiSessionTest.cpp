// One whole session of the dialog window under a real X server (Xvfb): the
// sample queue of the local print system, options changed in the panel's
// view, Printing Preferences opened with the panel's button and a change
// accepted there, the preview brought up to date on the chosen paper, then
// Return prints; then a conflict kept from the last job, warned of before
// printing. The script acts on the widgets through Qt.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "joboutput/PreviewRenderer.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "receiver/ChildProcess.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::Shell;
using vexta::testing::Program;

namespace {

const std::string kBuild = VEXTA_BINARY_DIR;
const std::string kPlugIns = kBuild + "/plugins";

std::string Option(const cf::Dictionary& options, const char* name) {
    auto* value = options.GetValueAs<cf::String>(name);
    return value ? value->ToUTF8() : "(none)";
}

// The sample queue of the local print system, as the panel expects it: its
// cache folder and the PPD's local copy folder.
class GuiSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kPlugIns + "/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so"))
            GTEST_SKIP() << "the plug-in library is not part of this build";
        ASSERT_EQ(Shell("command -v xvfb-run >/dev/null"), 0)
            << "xvfb-run is missing (package xvfb, see scripts/setup)";
        for (const char* folder : {"Library/Caches/KWO", "tmp", "private/etc/cups/ppd"})
            fs::create_directories(work / ("root/" + std::string(folder)));
        work.Write("printers.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>Printers</key><array><dict>
<key>Name</key><string>Vexta_Sample</string>
<key>PPD</key><string>)" + std::string(VEXTA_SOURCE_DIR) +
                                         R"(/samples/VextaSample.ppd</string>
<key>MakeAndModel</key><string>Vexta C9000 PS</string>
<key>Spool</key><string>)" + work / "spool" + R"(</string>
<key>Output</key><string>)" + work / "output" + R"(</string>
</dict></array></dict></plist>
)");
        document = work.Write("doc.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                        "%%Page: 1 1\nshowpage\n%%EOF\n");
    }

    // The environment of a session of this test's system, before the program.
    std::string Environment() const {
        return "env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY -u VEXTA_JP_SCRIPT"
               " -u VEXTA_JP_WINDOW -u VEXTA_PLUGIN_PATH KWO_ROOT=" + work / "root" +
               // No session bus: the session is the test's, not the desktop's.
               " DBUS_SESSION_BUS_ADDRESS=disabled:" + " XDG_CONFIG_HOME=" + work / "config" +
               " XDG_RUNTIME_DIR=" + work.Path() + " VEXTA_PRINTERS=" + work / "printers.plist" +
               " LANGUAGE=en ";
    }

    // Runs the window under Xvfb with `script`; its exit status.
    int Window(const std::string& script) const {
        work.Write("session.script", script);
        return Shell(Environment() + "timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' " +
                     Program("vexta-print") + " --gui --plugins " + kPlugIns + " --script " +
                     work / "session.script" + " " + document + " >" + work / "transcript.txt" +
                     " 2>" + work / "errors.txt");
    }

    cf::Ref<const cf::Object> JobOptions(int job) const {
        return cf::ReadPropertyListFile(work / ("output/" + std::to_string(job) + ".options.plist"));
    }

    testsupport::TempFolder work;
    std::string document;
};

TEST_F(GuiSessionTest, WholeSessionUnderXvfbPrintsWithThePanelsAndPreferencesChanges) {
    fs::create_directories(kBuild + "/screenshots");
    const std::string screenshot = kBuild + "/screenshots/print-dialog-session.png";
    const std::string preview = kBuild + "/screenshots/print-dialog-session-preview.png";
    fs::remove(screenshot);
    fs::remove(preview);
    const std::string script = R"(expect Printer Vexta_Sample
tab "Vexta Features"
select Two-Sided "Long Edge"
check Collate off
click "Full Properties..."
window PrintingPreferences
tab Color
select "Color Mode" Grayscale
click OK
window PrintDialog
expect Two-Sided "Long Edge"
tab General
set Copies 2
select "Paper size" Letter
check somePages on
set pageRanges 1
check "Reverse order" on
preview 1 )" + preview + R"(
screenshot )" + screenshot + R"(
key Return
)";

    ASSERT_EQ(Window(script), 0) << ReadText(work / "transcript.txt")
                                 << ReadText(work / "errors.txt");
    std::string transcript = ReadText(work / "transcript.txt");
    EXPECT_NE(transcript.find("> click OK\n"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("job 1 submitted to Vexta_Sample: " + document), std::string::npos)
        << transcript;
    EXPECT_TRUE(fs::exists(screenshot));
    EXPECT_NE(transcript.find("preview page 1 of 1 (374 x 484 pixels): " + preview), std::string::npos)
        << transcript;
    // The preview's sheet is the Letter chosen on the general tab.
    auto size = PreviewRenderer::PictureSize(preview);
    ASSERT_TRUE(size);
    EXPECT_NEAR(double(size->first) / size->second, 612.0 / 792, 0.01);

    // The job reached the output folder with the panel's, the module's and the dialog's choices.
    EXPECT_EQ(ReadText(work / "output/1.ps"), ReadText(document));
    auto read = JobOptions(1);
    auto* options = cf::As<cf::Dictionary>(read.get());
    ASSERT_TRUE(options);
    EXPECT_EQ(Option(*options, "KWDuplex"), "DuplexNoTumble");
    EXPECT_EQ(Option(*options, "KWCollate"), "False");
    EXPECT_EQ(Option(*options, "KWColorMode"), "Gray");
    EXPECT_EQ(Option(*options, "PageSize"), "Letter");
    EXPECT_EQ(Option(*options, "copies"), "2");
    EXPECT_EQ(Option(*options, "page-ranges"), "1");
    EXPECT_EQ(Option(*options, "outputorder"), "reverse");
    EXPECT_NE(Option(*options, "KWO.PSData.com.vexta.print.VextaFeaturesPDE"), "(none)");
}

TEST_F(GuiSessionTest, AConflictKeptFromTheLastJobIsWarnedOfBeforePrinting) {
    // The last job printed A3 from Tray 1, which the PPD forbids.
    work.Write("kept.script", "queue Vexta_Sample\npanel set-option InputSlot Tray1\npaper A3\n"
                              "print " + document + "\n");
    ASSERT_EQ(Shell(Environment() + Program("vexta-print") + " --plugins " + kPlugIns +
                    " --script " + work / "kept.script" + " >" + work / "kept.txt" + " 2>&1"),
              0)
        << ReadText(work / "kept.txt");

    ASSERT_EQ(Window("key Return\n"
                     "window printConflicts\n"
                     "click Fix\n"
                     "window PrintDialog\n"
                     "key Return\n"
                     "window printConflicts\n"
                     "click \"Print Anyway\"\n"),
              0)
        << ReadText(work / "transcript.txt") << ReadText(work / "errors.txt");
    std::string transcript = ReadText(work / "transcript.txt");
    EXPECT_NE(transcript.find("printed despite a conflict: PageSize A3"), std::string::npos)
        << transcript;
    auto read = JobOptions(2);
    auto* options = cf::As<cf::Dictionary>(read.get());
    ASSERT_TRUE(options) << transcript;
    EXPECT_EQ(Option(*options, "PageSize"), "A3");
    EXPECT_EQ(Option(*options, "InputSlot"), "Tray1");
}

} // namespace
