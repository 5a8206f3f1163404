// The dialog driving a recording plug-in: the order of the panel's calls,
// settings kept per queue, paper changes, cancelling, refusals and errors.
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "PrintDialogHost.h"
#include "platform/GhostscriptRunner.h"
#include "host/RecordingHostFixture.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadText;

namespace {

using host_test::kSamplePPD;

// Each test starts with three queues of the sample PPD and the recording plug-in installed.
// Refused_Queue is the queue the plug-in offers no panel for.
class PrintDialogHostTest : public host_test::RecordingHostTest {
protected:
    void SetUp() override {
        WritePrinters({"Vexta_Sample", "Other", "Refused_Queue"});
        InstallRecordingPlugIn();
        // The job file expected at output/<queue>/1.ps is compared with these exact bytes.
        mRoot.Write("doc.ps", "%!PS\nshowpage\n");
    }

    std::string Doc() const { return mRoot / "doc.ps"; }

    // Runs one dialog from `script`; the transcript in `transcript`.
    bool Run(const std::string& script, std::string* error = nullptr,
             std::string* transcript = nullptr) {
        // A script that does not parse fails the current test and returns false without creating a
        // dialog.
        std::string why;
        auto parsed = DialogScript::Parse(script, &why);
        EXPECT_TRUE(parsed) << why;
        if (!parsed)
            return false;
        std::ostringstream out;
        bool ok;
        {
            // The host lives only inside this block, so it is destroyed before the transcript is
            // read and before the caller reads Calls(). Saved settings go to the config folder
            // inside the test's own folder.
            PrintDialogHost host(mSystem, {mRoot / "plugins"}, SavedPrintSettings(mRoot / "config"),
                                 out);
            // When the caller passes no error string, the message goes to why and is dropped.
            ok = host.Run(*parsed, error ? error : &why);
        }
        if (transcript)
            *transcript = out.str();
        return ok;
    }
};

TEST_F(PrintDialogHostTest, PrintDrivesThePanelInTheDialogsOrderAndSubmitsTheSettings) {
    std::string transcript;
    ASSERT_TRUE(Run("queue Vexta_Sample\npaper Letter\ncopies 3\npanel set \"two words\"\n"
                    "print " +
                        Doc() + "\n",
                    nullptr, &transcript));
    // With no saved settings, the panel is restored from an empty value and first shown on the
    // PPD's A4. The paper change is announced before the panel is shown again on Letter, and its
    // value is saved before shouldPrint. The copies count never reaches the panel.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"init Vexta_Sample", "restore ", "willShow A4",
                                                 "paper-changed", "willShow Letter", "action set",
                                                 "save two words", "shouldPrint", "close printed",
                                                 "dealloc"}));
    // The transcript lists the panel's value before the copies.
    EXPECT_NE(transcript.find("  value: two words\n  copies: 3\n"), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("job 1 submitted to Vexta_Sample"), std::string::npos);

    EXPECT_EQ(ReadText(Output("Vexta_Sample") + "/1.ps"), "%!PS\nshowpage\n");
    // The panel's value travels with the job, in the options file under RecordingValue.
    auto options = cf::ReadPropertyListFile(Output("Vexta_Sample") + "/1.options.plist");
    auto* dict = cf::As<cf::Dictionary>(options.get());
    ASSERT_TRUE(dict);
    auto* value = dict->GetValueAs<cf::String>("RecordingValue");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->ToUTF8(), "two words");
}

TEST_F(PrintDialogHostTest, SettingsAreKeptPerQueueWhenPrintedAndDroppedWhenCancelled) {
    ASSERT_TRUE(
        Run("queue Vexta_Sample\npaper Letter\ncopies 2\npanel set first\nprint " + Doc() + "\n"));
    // Reading the calls also clears the log, so the next run's calls start from empty.
    Calls();
    struct stat info {};
    // The saved settings of a queue must be readable and writable by their owner only.
    ASSERT_EQ(stat((mRoot / "config/Vexta_Sample.plist").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The same queue again: its paper, copies and the panel's value come back;
    // a change that is cancelled is not kept.
    std::string transcript;
    ASSERT_TRUE(Run("queue Vexta_Sample\npanel set second\ncancel\n", nullptr, &transcript));
    EXPECT_NE(transcript.find("paper US Letter, portrait, copies 2"), std::string::npos)
        << transcript;
    // A cancelled dialog is hidden and then closed without any save call, so the run below still
    // restores first.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"init Vexta_Sample", "restore first", "willShow Letter",
                                        "action set", "shouldHide", "close canceled", "dealloc"}));
    ASSERT_TRUE(Run("queue Vexta_Sample\ncancel\n"));
    EXPECT_EQ(Calls()[1], "restore first");

    // Another queue starts from nothing.
    ASSERT_TRUE(Run("queue Other\ncancel\n"));
    // Settings are kept per queue, so Other is restored from an empty value.
    EXPECT_EQ(Calls()[1], "restore ");
    // Vexta_Sample printed job 1 only; none of the cancelled runs added a job 2.
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/2.ps")) << "a cancelled dialog printed";
}

// A custom paper of 600 by 1800 is announced like a named one and shown to the panel under its own
// name. The saved ticket keeps the width as right and the height as bottom of the unadjusted rect.
TEST_F(PrintDialogHostTest, ACustomPaperReachesThePanelAndIsKept) {
    ASSERT_TRUE(Run("queue Other\npaper custom Banner 600 1800\nprint " + Doc() + "\n"));
    std::vector<std::string> calls = Calls();
    // Calls 3 and 4 come after init, restore and the first willShow.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.begin() + 5),
              (std::vector<std::string>{"paper-changed", "willShow Banner"}));
    auto saved = SavedPrintSettings(mRoot / "config").Load("Other");
    ASSERT_TRUE(saved);
    platform::printing::PageFormat format;
    ASSERT_TRUE(format.LoadPaperTicket(platform::printing::PrintSettings(*saved)));
    EXPECT_TRUE(format.GetPaper().customPaper);
    EXPECT_EQ(format.GetPaper().unadjustedPaperRect.bottom, 1800);
    EXPECT_EQ(format.GetPaper().unadjustedPaperRect.right, 600);
}

TEST_F(PrintDialogHostTest, DamagedSavedSettingsStartAfresh) {
    // An unterminated property list serves as damaged saved settings.
    mRoot.Write("config/Vexta_Sample.plist", "<plist><dict><key>x</key>");
    std::string transcript;
    ASSERT_TRUE(Run("queue Vexta_Sample\ncancel\n", nullptr, &transcript));
    EXPECT_NE(transcript.find("settings: saved ones unusable, starting afresh"), std::string::npos)
        << transcript;
    EXPECT_EQ(Calls()[1], "restore ");
}

// Choosing a second queue closes the first dialog as cancelled and releases its panel before the
// second dialog opens. Nothing is printed to the first queue, so its output folder is never
// created.
TEST_F(PrintDialogHostTest, SwitchingQueuesClosesTheFirstDialogUnprinted) {
    ASSERT_TRUE(Run("queue Vexta_Sample\nqueue Other\nprint " + Doc() + "\n"));
    std::vector<std::string> calls = Calls();
    std::vector<std::string> first(calls.begin(), calls.begin() + 6);
    EXPECT_EQ(first, (std::vector<std::string>{"init Vexta_Sample", "restore ", "willShow A4",
                                               "shouldHide", "close canceled", "dealloc"}));
    EXPECT_TRUE(fs::exists(Output("Other") + "/1.ps"));
    EXPECT_FALSE(fs::exists(Output("Vexta_Sample")));
}

TEST_F(PrintDialogHostTest, RefusalsAndBadStepsStopTheScriptWithoutAJob) {
    struct Case {
        std::string script;
        std::string error;
    };
    // Each script must stop with the given text inside its error. The cases cover steps taken with
    // no queue chosen, unknown queues or papers, bad copies counts, bad custom sizes, unknown
    // panel actions, unreadable files, a panel that refuses to print, a queue with no panel, and a
    // preview page beyond the job. The paper list is the sample PPD's own.
    const Case cases[] = {
        {"paper A4\n", "line 1 (paper A4): no queue is chosen"},
        {"queue Nowhere\n", "has no queue \"Nowhere\""},
        {"queue Vexta_Sample\npaper Folio\n",
         "has no paper \"Folio\" (papers: A4, A5, A3, Letter, Tabloid)"},
        {"queue Vexta_Sample\ncopies 0\n", "copies must be a number from 1 to 9999"},
        {"queue Vexta_Sample\ncopies 2x\n", "copies must be a number"},
        {"queue Vexta_Sample\norientation sideways\n", "unknown orientation \"sideways\""},
        {"queue Vexta_Sample\npaper custom Big 0 10\n", "usage: paper custom"},
        {"queue Vexta_Sample\npanel frobnicate\n", "panel \"Recorder\": unknown action frobnicate"},
        {"queue Vexta_Sample\nprint /nonexistent/doc.ps\n", "cannot read /nonexistent/doc.ps"},
        {"queue Vexta_Sample\npanel refuse-print\nprint " + Doc() + "\n",
         "panel \"Recorder\" stopped the printing"},
        {"queue Refused_Queue\npanel set x\n", "no panel is shown for this queue"},
        {"preview " + Doc() + "\n", "no queue is chosen"},
        {"queue Vexta_Sample\npreview " + Doc() + " 0\n", "usage: preview FILE [PAGE [IMAGE]]"},
        {"queue Vexta_Sample\npreview /nonexistent/doc.ps\n", "cannot read /nonexistent/doc.ps"},
        {"queue Vexta_Sample\npreview " + Doc() + " 2\n", "no page 2 (the job has 1)"},
    };
    for (const Case& c : cases) {
        std::string error, transcript;
        EXPECT_FALSE(Run(c.script, &error, &transcript)) << c.script;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << "\n" << error;
        // Only job 1 of Vexta_Sample is looked for, since no case may get as far as printing.
        EXPECT_FALSE(fs::exists(Output("Vexta_Sample") + "/1.ps")) << c.script;
        // Whatever failed, an open dialog was closed and its panel released.
        std::vector<std::string> calls = Calls();
        // A run that failed before any dialog opened has no init call; one that opened a dialog
        // must end with dealloc. Calls() also empties the log for the next case.
        if (!calls.empty() && calls.front().starts_with("init")) {
            EXPECT_EQ(calls.back(), "dealloc") << c.script;
        }
    }
}

// Pictures come out at one pixel per point. Page 2 on the default A4 gives 595 by 842, and then
// Letter turned to landscape gives 792 by 612.
TEST_F(PrintDialogHostTest, PreviewRendersThePageAskedForOnTheDialogsPaper) {
    if (platform::GhostscriptRunner::Program().empty())
        GTEST_SKIP() << "Ghostscript is not installed";
    std::string doc = mRoot.Write("two.ps", "%!PS-Adobe-3.0\n%%Pages: 2\n%%EndComments\n"
                                            "%%Page: 1 1\nshowpage\n%%Page: 2 2\nshowpage\n");
    std::string transcript, error;
    ASSERT_TRUE(Run("queue Vexta_Sample\npreview " + doc + " 2 " + mRoot / "a4.png" +
                        "\npaper Letter\norientation landscape\npreview " + doc + "\ncancel\n",
                    &error, &transcript))
        << error << transcript;
    EXPECT_NE(transcript.find("preview page 2 of 2 (595 x 842 pixels, 0 job-data entries): " +
                              mRoot / "a4.png"),
              std::string::npos)
        << transcript;
    EXPECT_EQ(PreviewRenderer::PictureSize(mRoot / "a4.png"), std::make_pair(595, 842));
    // Without a copy the transcript names the picture, which lives while the dialog does.
    EXPECT_NE(transcript.find("preview page 1 of 2 (792 x 612 pixels, 0 job-data entries): /"),
              std::string::npos)
        << transcript;
}

// The plug-in declines Refused_Queue, so no panel is created. The log holds only the no panel
// line, with no init or dealloc.
TEST_F(PrintDialogHostTest, AQueueThePlugInRefusesGetsNoPanel) {
    std::string transcript;
    ASSERT_TRUE(Run("queue Refused_Queue\nshow\ncancel\n", nullptr, &transcript));
    EXPECT_NE(transcript.find("plug-in com.vexta.test.RecordingPDE offers no panel for this queue"),
              std::string::npos)
        << transcript;
    EXPECT_EQ(Calls(), std::vector<std::string>{"no panel"});
}

// Queue names become file names in the settings folder. Non-ASCII letters pass, while empty names,
// names starting with a dot, either kind of path separator and control characters are refused.
// With the .plist suffix, the 251-character name would make a 257-byte file name. PathFor returns
// an empty path for every refused name.
TEST(SavedPrintSettingsTest, OnlyPlainQueueNamesBecomeFileNames) {
    const std::pair<std::string, bool> names[] = {
        {"Vexta_Sample", true},
        {"Büro-2.OG", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"a/b", false},
        {"a\\b", false},
        {"tab\there", false},
        {std::string(251, 'q'), false},
    };
    SavedPrintSettings saved("/somewhere");
    for (auto& [name, usable] : names) {
        EXPECT_EQ(SavedPrintSettings::IsUsableQueueName(name), usable) << name;
        EXPECT_EQ(saved.PathFor(name).empty(), !usable) << name;
    }
    EXPECT_EQ(saved.PathFor("Vexta_Sample"), "/somewhere/Vexta_Sample.plist");
}

// An absolute XDG_CONFIG_HOME is used as it stands. A relative one is ignored, and the folder
// falls back to .config under HOME.
TEST(SavedPrintSettingsTest, FolderFollowsTheConfigurationHome) {
    testsupport::ScopedEnv home("HOME", "/home/u");
    {
        testsupport::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(SavedPrintSettings().Folder(), "/cfg/vexta/print-settings");
    }
    testsupport::ScopedEnv relative("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(SavedPrintSettings().Folder(), "/home/u/.config/vexta/print-settings");
}

TEST(DialogScriptTest, WordsQuotesAndLineErrors) {
    std::string error;
    auto script = DialogScript::Parse("# comment\n\n  panel set-text KWNote \"a \\\"b\\\" c\"\r\n"
                                      "paper custom Big 600 900\nshow\n",
                                      &error);
    ASSERT_TRUE(script) << error;
    // The action word is not among its arguments, so panel set-text gives three arguments and
    // paper custom Big 600 900 gives four.
    ASSERT_EQ(script->Actions().size(), 3u);
    EXPECT_EQ(script->Actions()[0].line, 3);
    EXPECT_EQ(script->Actions()[0].arguments,
              (std::vector<std::string>{"set-text", "KWNote", "a \"b\" c"}));
    EXPECT_EQ(script->Actions()[1].arguments.size(), 4u);

    // Each error names its line and then the unknown action, the usage of the action, or the
    // unterminated quote.
    const std::pair<std::string, std::string> bad[] = {
        {"show\nfly away\n", "line 2: unknown action \"fly\""},
        {"queue\n", "line 1: usage: queue NAME"},
        {"queue a b\n", "line 1: usage: queue NAME"},
        {"print\n", "line 1: usage: print FILE"},
        {"cancel now\n", "line 1: usage: cancel"},
        {"preview\n", "line 1: usage: preview FILE [PAGE [IMAGE]]"},
        {"panel set-text K \"open\n", "line 1: unterminated quote"},
    };
    for (auto& [text, message] : bad) {
        EXPECT_FALSE(DialogScript::Parse(text, &error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

} // namespace
