// The job data of a whole document, step by step: which controls give code
// and which are replaced, the profile notes with and without two-way
// communication, the application snippets, watermark, scale, print sizes and
// destination, and the sample queue's job data with default settings (golden).
#include "JobOutputTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "joboutput/JobSnippets.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/Log.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

using namespace document_test;
using namespace joboutput_test;

namespace {

// A print system that records the commands sent to it.
class RecordingPrintSystem : public platform::printing::PrintSystem {
public:
    // Reports no queues or printers; only SendCommand has an effect, storing "title content" so
    // tests can compare the commands sent.
    std::string Name() const override { return "recording"; }
    std::vector<std::string> QueueNames() override { return {}; }
    std::optional<platform::printing::Printer> FindPrinter(std::string_view) override { return {}; }
    int SendCommand(const platform::printing::Printer&, std::string_view title,
                    std::string_view content) override {
        commands.push_back(std::string(title) + " " + std::string(content));
        return 0;
    }
    int CancelAllJobs(std::string_view) override { return 0; }
    int CancelCurrentJob(std::string_view) override { return 0; }
    int SubmitJob(const platform::printing::Printer&, const std::string&, std::string_view,
                  const platform::printing::PrintSettings&) override {
        return -1;
    }
    // Filled in call order and never cleared, so it accumulates across Build calls within a test.
    std::vector<std::string> commands;
};

// Five pop-up options plus a job note that shares the *KWSimulation keyword, so a note and a
// control both bear on one option.
constexpr char kControls[] = R"(*%KWOFlags *PageSize:
*%KWOGroup *PageSize SectA/Finishing
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "A4CODE"
*PageSize Letter/Letter: "LETTERCODE"
*CloseUI: *PageSize
*%KWOFlags *KWDuplex:
*%KWOGroup *KWDuplex SectA/Finishing
*OpenUI *KWDuplex/Duplex: PickOne
*DefaultKWDuplex: None
*KWDuplex None/Off: "DUPLEXCODE"
*CloseUI: *KWDuplex
*%KWOFlags *Collate:
*%KWOGroup *Collate SectA/Finishing
*OpenUI *Collate/Collate: Boolean
*DefaultCollate: True
*Collate True/On: "COLLATECODE"
*Collate False/Off: "COLLATECODE"
*CloseUI: *Collate
*%KWOFlags *KWOrientation:
*%KWOGroup *KWOrientation SectA/Finishing
*OpenUI *KWOrientation/Orientation: PickOne
*DefaultKWOrientation: P
*KWOrientation P/Portrait: "ORIENTATIONCODE"
*CloseUI: *KWOrientation
*%KWOFlags *KWSimulation:
*%KWOGroup *KWSimulation SectA/Finishing
*OpenUI *KWSimulation/Simulation: PickOne
*DefaultKWSimulation: None
*KWSimulation None/None: "SIMULATIONCODE"
*CloseUI: *KWSimulation
*%KWOJobNote *KWSimulation/Simulation name: 80|Alpha
)";

// A print size with a custom choice and its width and height ranges, a scale range of 25 to 400
// that defaults to 100, a destination, and a mailbox note whose default is "Box 7".
constexpr char kSizes[] = R"(*%KWOFlags *KWPrintSize:
*%KWOGroup *KWPrintSize SectA/Finishing
*OpenUI *KWPrintSize/Print Size: PickOne
*DefaultKWPrintSize: A4
*KWPrintSize A4/A4: "PRINTSIZECODE"
*KWPrintSize CustomPrintSize/Custom: "CUSTOMCODE"
*CloseUI: *KWPrintSize
*%ParamCustomPrintSize Width: 1 points 144 1224
*%ParamCustomPrintSize Height: 2 points 144 1728
*%KWOFlags *KWScale:
*%KWOGroup *KWScale SectA/Finishing
*%KWORange *KWScale/Scale: (25;400;1;100) "SCALE <*KWScale>"
*%KWOFlags *KWDestination:
*%KWOGroup *KWDestination SectA/Finishing
*OpenUI *KWDestination/Destination: PickOne
*DefaultKWDestination: File
*KWDestination Print/Print: ""
*KWDestination File/File: ""
*CloseUI: *KWDestination
*%KWOJobNote *KWMailboxName/Mailbox: 80|Alpha
*%DefaultKWMailboxName: Box 7
)";

class PostScriptJobDataTest : public DocumentTest {
protected:
    // Fresh tickets on every call but the same context, settings and session, so context fields
    // that a test sets stay set for later builds.
    std::vector<std::string> Build(KWOPPD& document) {
        PrintSettingsTicket settingsTicket(&session, &settings);
        KWOJobTicket ticket(&settingsTicket, &settings, nullptr);
        context.document = &document;
        context.settings = &settings;
        context.session = &session;
        // Build must return 0; the lines are still returned if it does not.
        EXPECT_EQ(PostScriptJobData::Build(ticket, context), 0);
        return Lines(ticket.Entries());
    }
    static bool Has(const std::vector<std::string>& lines, std::string_view text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    platform::printing::PrintSettings settings;
    RecordingPrintSystem system;
    platform::printing::PrintSession session{system};
    JobDataContext context;
    ScopedKeyTable keys{TestKeyTable()};
};

// Site 81 lines carry feature blocks and site -9 lines name controls; the test checks both for the
// same controls.
TEST_F(PostScriptJobDataTest, ControlsGiveTheirCodeExceptTheReplacedOnes) {
    Document document = Parse(kControls);
    context.hostProcessName = "TextEdit";
    auto lines = Build(*document);
    // Every control but the paper is the print system's to leave out.
    EXPECT_FALSE(Has(lines, "-9:*PageSize"));
    EXPECT_TRUE(Has(lines, "-9:*KWDuplex"));
    // The first control, then the application's snippet.
    auto first = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& line) { return line.starts_with("81:"); });
    ASSERT_LT(first + 1, lines.end());
    EXPECT_EQ(first[0], "81:%%BeginFeature: *PageSize A4\nA4CODE\n%%EndFeature\n");
    // The application snippet comes right after the first control's block, with the process name
    // upper-cased as the source type.
    EXPECT_EQ(first[1], "81:%%BeginFeature: *KWSourceAppType TEXTEDIT\n\n%%EndFeature\n");
    EXPECT_TRUE(Has(lines, "DUPLEXCODE"));
    // Collate and orientation code never reach the job; orientation is replaced by a bare False
    // feature block.
    EXPECT_FALSE(Has(lines, "COLLATECODE"));
    EXPECT_FALSE(Has(lines, "ORIENTATIONCODE"));
    EXPECT_TRUE(Has(lines, "81:%%BeginFeature: *KWOrientation False\n%%EndFeature\n"));
    EXPECT_FALSE(Has(lines, "N-Up_Setting"));
    EXPECT_FALSE(Has(lines, "*KWScale"));      // no scale control
    EXPECT_FALSE(Has(lines, "*KWPrintSize"));  // no print-size control
    // The end-of-preparse marker at site 73 is the last line.
    EXPECT_EQ(lines.back(), "73:" + std::string(JobSnippets::EndPreparseMarker()));

    // A custom paper drops the paper's code; page-layout applications in
    // landscape get the N-up block.
    context.customPaper = true;
    // Changing the context alone is enough, since each Build reads it afresh.
    context.hostBundleIdentifier = "com.adobe.InDesign";
    context.orientation = 2;
    lines = Build(*document);
    // The paper's code no longer comes right before another feature block.
    EXPECT_FALSE(Has(lines, "A4CODE\n%%EndFeature\n81:"));
    EXPECT_TRUE(Has(lines, "%%KWO Begin N-Up_Setting"));
}

// Eleven 101-byte lines make 1111 bytes of code, past the 1024-byte block limit. The option is
// dropped from both the leave-out list and the feature blocks and is named in the log, while the
// other controls are unaffected.
TEST_F(PostScriptJobDataTest, AnOptionWhoseCodeIsTooLongKeepsThePrintSystemsCode) {
    std::string code;
    for (int i = 0; i < 11; ++i)
        code += "% " + std::string(98, 'w') + "\n";
    Document document = Parse(std::string(kControls) +
                              "*%KWOFlags *RIWatermark:\n*%KWOGroup *RIWatermark SectA/Finishing\n"
                              "*OpenUI *RIWatermark/Watermark: PickOne\n*DefaultRIWatermark: On\n"
                              "*RIWatermark On/On: \"" + code + "\"\n*RIWatermark Off/Off: \"\"\n"
                              "*CloseUI: *RIWatermark\n");
    platform::LogCapture log;
    auto lines = Build(*document);
    EXPECT_FALSE(Has(lines, "*RIWatermark"));
    EXPECT_TRUE(Has(lines, "-9:*KWDuplex"));
    EXPECT_TRUE(Has(lines, "DUPLEXCODE"));
    EXPECT_TRUE(log.Contains("*RIWatermark")) << ::testing::PrintToString(log.Lines());

    // Code that fits is the job's own again.
    Find<PPDXPopupControl>(*document, "*RIWatermark")->SetKeywordSelect("Off", true);
    // Selecting the empty choice brings the option back into both lists.
    lines = Build(*document);
    EXPECT_TRUE(Has(lines, "-9:*RIWatermark"));
    EXPECT_TRUE(Has(lines, "81:%%BeginFeature: *RIWatermark Off"));
}

// The note's text starts with the hex digits EFBBBF, which the output writes as the bytes of a
// UTF-8 byte-order mark.
TEST_F(PostScriptJobDataTest, ProfileNotesWithAndWithoutTwoWayCommunication) {
    Document document = Parse(kControls);
    auto* note = document->GetControls()->FindJobNote("*KWSimulation", true);
    ASSERT_NE(note, nullptr);
    note->SetNotes("EFBBBFISO Coated");
    // With two-way communication and the mark, the note's text replaces the pop-up's code and is
    // passed to the dynamic-option procedure only if the printer defines it.
    context.bidi = true;
    auto lines = Build(*document);
    EXPECT_TRUE(Has(lines, "81:%%BeginFeature: *KWSimulation \xEF\xBB\xBFISO Coated\n"
                           " /ZTXsetDynamicOption where\n        { pop (*KWSimulation) "
                           "(\xEF\xBB\xBFISO Coated) ZTXsetDynamicOption } if\n%%EndFeature\n"));
    EXPECT_FALSE(Has(lines, "SIMULATIONCODE"));

    // Without the mark, neither the dynamic option nor the pop-up's code appears.
    note->SetNotes("ISO Coated"); // no byte-order mark: no dynamic option
    lines = Build(*document);
    EXPECT_FALSE(Has(lines, "ZTXsetDynamicOption"));
    EXPECT_FALSE(Has(lines, "SIMULATIONCODE"));

    // Without two-way communication the note's text is cleared in the control and the pop-up's own
    // code returns.
    context.bidi = false;
    lines = Build(*document);
    EXPECT_STREQ(note->GetNotes(), "");
    EXPECT_TRUE(Has(lines, "SIMULATIONCODE"));
}

// The scale range gives its value as a fraction, so 85 becomes 0.85.
TEST_F(PostScriptJobDataTest, ScalePrintSizesAndDestination) {
    Document document = Parse(kSizes);
    Find<PPDXRangeControl>(*document, "*KWScale")->SetValue(85);
    auto lines = Build(*document);
    EXPECT_TRUE(Has(lines, "[ 0.85 ]"));
    EXPECT_FALSE(Has(lines, "SameAsPageSize")); // no *PageSize control
    EXPECT_FALSE(Has(lines, "*CustomPrintSize"));
    // The destination at site 900 comes from the mailbox note's default.
    EXPECT_TRUE(Has(lines, "900:Library/Caches/KWO/Box 7"));
    // No printer is chosen yet, so the destination is not sent as a command.
    EXPECT_TRUE(system.commands.empty()); // no printer chosen

    platform::printing::Printer printer;
    printer.queueName = "Vexta_Sample";
    session.SetCurrentPrinter(printer);
    auto* custom = Find<PPDXCustomPageSizeControl>(*document, "*CustomPrintSize");
    ASSERT_NE(custom, nullptr);
    // Width and height in points are written with two decimals in the feature line.
    custom->SetWidth(300);
    custom->SetHeight(400);
    Find<PPDXPopupControl>(*document, "*KWPrintSize")->SetKeywordSelect("CustomPrintSize", true);
    lines = Build(*document);
    EXPECT_TRUE(Has(lines, "*CustomPrintSize 300.00 400.00"));
    // With a printer chosen, the destination is also sent to the print system as a command.
    EXPECT_EQ(system.commands,
              std::vector<std::string>{"Command_PSKWDestination /Library/Caches/KWO/Box 7"});

    // A mailbox name that is no file name gives no destination.
    Find<PPDXJobNote>(*document, "*KWMailboxName")->SetNotes("../etc");
    // A name with a parent-directory step is refused: no site 900 line and no new command, so the
    // count stays at one.
    lines = Build(*document);
    EXPECT_FALSE(Has(lines, "900:"));
    EXPECT_EQ(system.commands.size(), 1u);
}

// Saved pairs become feature blocks unless their key is empty; special pairs need two-way
// communication.
TEST_F(PostScriptJobDataTest, PairsAndTheWatermark) {
    Document document = Parse(std::string(kSizes) + kControls);
    context.savedPairs = {{L"*RangeProp1", L"1-3"}, {L"", L"ignored"}};
    context.specialPairs = {{L"*KWPCMID", L"-1"}, {L"*KWPCName", L"Stock"}};
    KWOWatermark mark{std::string_view("0,0,255,0,0,0,1,0,450,0,0,72,Helvetica,DRAFT")};
    context.watermark = &mark;
    auto lines = Build(*document);
    EXPECT_TRUE(Has(lines, "81:%%BeginFeature: *RangeProp1 1-3\n%%EndFeature\n"));
    EXPECT_FALSE(Has(lines, "ignored"));
    EXPECT_FALSE(Has(lines, "*KWPCName")); // special pairs only with two-way communication
    // The watermark text goes out as hex, "DRAFT" as 4452414654, and a first-page-only flag of 1
    // sets waterMarkAllPages to false.
    EXPECT_TRUE(Has(lines, " /Watermark <4452414654> def "));
    EXPECT_TRUE(Has(lines, " globaldict /waterMarkAllPages false put "));

    context.bidi = true;
    lines = Build(*document);
    EXPECT_TRUE(Has(lines, "81:%%BeginFeature: *KWPCName Stock\n%%EndFeature\n"));
    // The *KWPCMID pair with value -1 gives no block, even with two-way communication.
    EXPECT_FALSE(Has(lines, "*KWPCMID"));
    // The header's version does not begin with 3: no PC PPD size.
    EXPECT_FALSE(Has(lines, "*KWPCPPDSize"));
}

// The sample queue's document is built with default settings and compared byte for byte with the
// golden file, each line followed by a "--" separator line.
TEST_F(PostScriptJobDataTest, SampleQueueWithDefaultSettings) {
    Document document(new KWOPPD(FileRef(std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd"), 0));
    context.hostProcessName = "vexta";
    std::string text;
    for (const std::string& line : Build(*document))
        text += line + "\n--\n";
    std::ifstream file(std::string(VEXTA_SOURCE_DIR) + "/tests/joboutput/golden/sample-default.txt",
                       std::ios::binary);
    std::stringstream golden;
    golden << file.rdbuf();
    EXPECT_EQ(text, golden.str());
    // Setting VEXTA_WRITE_GOLDEN rewrites the golden file after the comparison, so that run still
    // reports any difference and the next run passes.
    if (std::getenv("VEXTA_WRITE_GOLDEN"))
        std::ofstream(std::string(VEXTA_SOURCE_DIR) + "/tests/joboutput/golden/sample-default.txt",
                      std::ios::binary)
            << text;
}

} // namespace
