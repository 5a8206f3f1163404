// The panel data's job data: the workflow upload against the workflow
// client's test double, and golden job data of the sample queue (default
// settings, a landscape watermark, protected job notes with each cipher, and
// two-way communication with the colour-profile notes), in the text form of
// "vexta job data".
#include "PanelTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PrintSettingsTicket.h"
#include "panel/PDEData.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSettings.h"
#include "printercomm/KWOSolvanePrinterPList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace document_test;
using namespace panel_test;

namespace {

// The sample PPD and the folder of golden files, both taken from the source tree.
const std::string kSample = std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";
const std::string kGoldenDir = std::string(VEXTA_SOURCE_DIR) + "/tests/panel/golden/";

// Bytes as "vexta job data" shows them.
std::string Shown(std::string_view bytes) {
    // Shown escapes newline, return, tab and backslash, keeps printable ASCII and writes any other
    // byte as \x with two uppercase hex digits, so byte 0xEF becomes the four characters "\xEF"
    // and each entry fits on one line.
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else {
            // Five bytes hold the backslash, the x, two hex digits and the terminator.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Compares with the golden file; VEXTA_WRITE_GOLDEN rewrites it.
void ExpectGolden(const std::string& text, const std::string& name) {
    // With the variable set, the golden file is written from the current text before the
    // comparison, so that comparison passes and the file must be checked by hand.
    if (std::getenv("VEXTA_WRITE_GOLDEN"))
        std::ofstream(kGoldenDir + name, std::ios::binary) << text;
    EXPECT_EQ(text, testsupport::ReadText(kGoldenDir + name)) << name;
}

class JobDataTest : public PanelTest {
protected:
    // Sets the host process name before any record is built, so every test produces its job data
    // under the same name.
    JobDataTest() { platform::SetHostProcessName("vexta"); }

    // The job data of the record's document as text lines.
    std::string Output(PDEData& data) {
        // Builds a settings ticket over the fixture's settings and a job ticket under a test key,
        // lets OutPostscriptData fill it (0 is success), then writes one line per entry: the site
        // number, a tab and the shown bytes. Golden files and the tool's output have this same
        // form.
        PrintSettingsTicket settingsTicket(nullptr, &settings);
        auto key = cf::Adopt(cf::String::CreateWithUTF8("KWO.PSData.test"));
        KWOJobTicket ticket(&settingsTicket, &settings, key.get());
        EXPECT_EQ(data.OutPostscriptData(&ticket, nullptr), 0);
        std::string text;
        for (const JobDataEntry& entry : ticket.Entries())
            text += std::to_string(entry.site) + "\t" + Shown(entry.bytes) + "\n";
        return text;
    }

    // "vexta job data" with the key file of this test.
    std::string Vexta(const std::string& args) {
        // Runs the tool through the shell with this test's key file, sends standard output to
        // out.txt and errors to err.txt, and prints the error text when the exit status is not 0.
        std::string out = root / "out.txt";
        std::string command = "KWO_KEY_FILE=" + (root / "keys.conf") + " " +
                              std::string(VEXTA_BINARY_DIR) + "/apps/vexta/vexta job data " + args +
                              " >" + out + " 2>" + (root / "err.txt");
        EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::ReadText(root / "err.txt");
        return testsupport::ReadText(out);
    }

    // Every control is shown while the note is looked up, so hidden notes are found too; a keyword
    // without a job note fails the test.
    void SetNote(KWOPPD& document, const char* keyword, const char* text) {
        ScopedDisplayOptions all(kDisplayAll);
        PPDXJobNote* note = document.GetControls()->FindJobNote(keyword, true);
        ASSERT_NE(note, nullptr) << keyword;
        note->SetNotes(text);
    }

    platform::printing::PrintSettings settings;
    platform::printing::PageFormat format;
};

// The sample is parsed with orphan and hidden options. Orientation 2 turns the page to landscape,
// and the expected offsets show the definition's 10 and 20 rotated into an XOffset of -20 and a
// YOffset of 10.
TEST_F(JobDataTest, SampleQueueDefaultAndLandscapeWatermark) {
    Document document(new KWOPPD(FileRef(kSample), kParseOrphans | kParseHidden));
    PDEData data(document.get(), "Vexta_Sample", nullptr);
    data.SetPrintSettings(&settings);
    data.SetPageFormat(&format);
    ExpectGolden(Output(data), "sample-default.txt");

    format.SetOrientation(2);
    data.AddWatermark(
        new KWOWatermark(std::string_view("10,20,255,0,0,0,1,0,450,0,0,72,Helvetica,DRAFT")));
    // Index 0 selects the watermark just added, the only one in the table.
    data.Watermarks().selected = 0;
    std::string text = Output(data);
    EXPECT_NE(text.find(" /XOffset -20 def \\n /YOffset 10 def "), std::string::npos);
    EXPECT_NE(text.find("504\t%%Orientation: Landscape\\n"), std::string::npos);
    ExpectGolden(text, "sample-watermark-landscape.txt");
    // The tool builds the same through its own record.
    EXPECT_EQ(Vexta(kSample + " --orientation 2 --watermark "
                              "'10,20,255,0,0,0,1,0,450,0,0,72,Helvetica,DRAFT'"),
              text);
}

// A saved pair is written as a feature block at site 81. The special pair value stays out while
// two-way communication is off, and a selection past the watermark count gives no watermark
// resource.
TEST_F(JobDataTest, RecordValuesReachTheJobData) {
    Document document(new KWOPPD(FileRef(kSample), kParseOrphans | kParseHidden));
    PDEData data(document.get(), "Vexta_Sample", nullptr);
    data.SetPrintSettings(&settings);
    ASSERT_TRUE(data.AddSavedPair(L"*RangeProp1", L"1-3"));
    data.SetSpecialPairValue(0, L"17"); // two-way off: not in the job
    data.AddWatermark(new KWOWatermark(std::string_view("0,0,0,0,0,0,0,0,0,0,0,72,Times,X")));
    data.Watermarks().selected = 5; // past the table: no watermark
    std::string text = Output(data);
    EXPECT_NE(text.find("81\t%%BeginFeature: *RangeProp1 1-3\\n%%EndFeature\\n\n"),
              std::string::npos);
    EXPECT_EQ(text.find("*KWPCMID"), std::string::npos);
    EXPECT_EQ(text.find("Watermark resource"), std::string::npos);
}

TEST_F(JobDataTest, SampleQueueProtectedNotesWithEachCipher) {
    // The key table is 176 bytes, each (i*7+3) masked to a byte and written as two hex digits, 352
    // characters in all: i 0 gives "03" and i 1 gives "0A".
    std::string table;
    for (int i = 0; i < 176; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", (i * 7 + 3) & 0xFF);
        table += byte;
    }
    root.Write("keys.conf", "job-note-key-table = " + table + "\n");
    // For each value of the special-algorithm option the sample gets an encrypted numeric note,
    // and the tool sets it to six digits. The note's header line must appear at site 30 while the
    // plain digits never do, and each value has its own golden file.
    for (const char* algorithm : {"2", "1"}) {
        std::string ppd = root.Write(
            "Sample.ppd", testsupport::ReadText(kSample) +
                              "*%KWOJobNote *DeptPassword/Department: 20|Numeric|Encrypt\n"
                              "*%KWOSpecialOption *UseSpecialAlgorithm: " +
                              algorithm + "\n");
        std::string text = Vexta(ppd + " --set '*DeptPassword=987654'");
        EXPECT_NE(text.find("30\t%%DeptPassword: "), std::string::npos) << text;
        EXPECT_EQ(text.find("987654"), std::string::npos);
        ExpectGolden(text,
                     std::string("sample-notes-") + (*algorithm == '2' ? "aes" : "des") + ".txt");
    }
}

TEST_F(JobDataTest, SampleQueueTwoWayWithColourProfileNotes) {
    // The three colour-profile notes are added to the sample as job notes before it is parsed.
    std::string ppd =
        root.Write("Sample.ppd", testsupport::ReadText(kSample) + JobNote("*KWSimulation") +
                                     JobNote("*KWOutProfile") + JobNote("*KWRGBOverride"));
    Document document(new KWOPPD(FileRef(ppd), kParseOrphans | kParseHidden));
    PDEData data(document.get(), "Vexta_Sample", nullptr);
    data.SetPrintSettings(&settings);
    // With two-way on, a note whose text starts with the characters "EFBBBF" is written with the
    // three bytes EF BB BF in their place, a note already holding those bytes keeps them, and a
    // note without the mark gives no code.
    ASSERT_TRUE(data.SetSolvanePrinterAddress("10.0.0.7", true));
    // Special pair 1 is *KWPCName; while two-way is on its value is written as a feature block.
    data.SetSpecialPairValue(1, L"Gloss 300");
    SetNote(*document, "*KWSimulation", "EFBBBFISO Coated");
    SetNote(*document, "*KWOutProfile", "\xEF\xBB\xBFGlossy 2");
    SetNote(*document, "*KWRGBOverride", "sRGB"); // no mark: nothing
    std::string text = Output(data);
    EXPECT_NE(text.find("81\t%%BeginFeature: *KWSimulation \\xEF\\xBB\\xBFISO Coated\\n "
                        "/ZTXsetDynamicOption where\\n        { pop (*KWSimulation) "
                        "(\\xEF\\xBB\\xBFISO Coated) ZTXsetDynamicOption } if\\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("KWRGBSource"), std::string::npos);
    EXPECT_NE(text.find("81\t%%BeginFeature: *KWPCName Gloss 300\\n%%EndFeature\\n"),
              std::string::npos);
    ExpectGolden(text, "sample-bidi-tintguard.txt");

    // Two-way off: the notes are emptied and the pop-ups give their own code.
    ASSERT_TRUE(data.SetSolvanePrinterAddress("10.0.0.7", false));
    // With two-way off the pop-up writes its own source code with the note text, and the profile
    // notes leave the job.
    text = Output(data);
    EXPECT_NE(text.find("KWRGBSource (sRGB)"), std::string::npos);
    EXPECT_EQ(text.find("ISO Coated"), std::string::npos);
}

// Copies the client library test double to the Library folder under the test root, where the
// record loads it. The logging variable makes the double write each call to rc2.log, so an empty
// log proves that no call was made.
class UploadTest : public JobDataTest {
protected:
    UploadTest() {
        std::filesystem::path lib = root / "Library/Application Support/KWO/lib";
        std::filesystem::create_directories(lib);
        std::filesystem::copy_file(std::string(VEXTA_BINARY_DIR) +
                                       "/apps/rc2client/librc2client.dylib",
                                   lib / "librc2client.dylib");
    }
    std::string Log() { return testsupport::ReadText(root / "rc2.log"); }

    testsupport::ScopedEnv rcLog{"VEXTA_RC2_LOG", root / "rc2.log"};
    // The document carries every job note the upload reads and writes, including the two job-id
    // notes.
    Document document =
        Parse("*%KWOSpecialOption *Dauntra: C9000\n" + JobNote("*KWUserName") +
                  JobNote("*KWUserPassword") + JobNote("*KWIP") + JobNote("*KWWorkflowName") +
                  JobNote("*KWWorkflowFolder") + JobNote("*KWRuncastJobId") +
                  JobNote("*KWRCNewJobID") + Popup("*KWDuplex"),
              kParseOrphans);
};

// The upload runs only with two-way on. Then the double logs opening a session with the address,
// the user name and only the password's length in bytes (9), creating a job with the folder, the
// job name from the settings and an XML file named after the workflow under tmp, and closing the
// session. The job id returned is stored in both job-id notes, and no log line holds the password.
TEST_F(UploadTest, WorkflowJobIsCreatedWithTwoWayCommunicationOnly) {
    PDEData data(document.get(), "Vexta_Test", nullptr);
    data.SetPrintSettings(&settings);
    settings.SetString(PDEData::kJobNameKey, "Report");
    SetNote(*document, "*KWUserName", "alice");
    SetNote(*document, "*KWUserPassword", "s3cret-pw");
    SetNote(*document, "*KWIP", "10.0.0.7");
    SetNote(*document, "*KWWorkflowName", "Proof");
    SetNote(*document, "*KWWorkflowFolder", "Hold");

    Output(data); // two-way off
    EXPECT_EQ(Log(), "");

    ASSERT_TRUE(data.SetSolvanePrinterAddress("10.0.0.7", true));
    platform::LogCapture log;
    Output(data);
    EXPECT_EQ(Log(), "RCOpenSession\t10.0.0.7\talice\tpassword-bytes=9\tenglish\t0\n"
                     "RCCreateNewJobEx\t1\tHold\tReport\t" +
                         (root / "tmp/Proof.xml") + "\nRCCloseSession\t1\n");
    for (const char* keyword : {"*KWRuncastJobId", "*KWRCNewJobID"})
        EXPECT_EQ(PostScriptJobData::CurrentValue(document.get(), keyword).value_or(""), "RCJOB-1")
            << keyword;
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
}

// A workflow name holding a path separator, or equal to "..", is refused with a log message before
// any client call.
TEST_F(UploadTest, WorkflowNameThatIsNoFileNameIsRefused) {
    PDEData data(document.get(), "Vexta_Test", nullptr);
    ASSERT_TRUE(data.SetSolvanePrinterAddress("10.0.0.7", true));
    SetNote(*document, "*KWUserName", "alice");
    for (const char* name : {"../../etc/passwd", "..", "a/b"}) {
        SetNote(*document, "*KWWorkflowName", name);
        platform::LogCapture log;
        data.UploadRuncastXMLFiles(2);
        EXPECT_TRUE(log.Contains("The workflow name is not a file name")) << name;
        EXPECT_EQ(Log(), "") << name;
    }
}

// Without a user-name note, or once the library file is gone, the upload makes no call at all.
TEST_F(UploadTest, WithoutLibraryOrUserNameNothingIsCalled) {
    Document bare = Parse("*%KWOSpecialOption *Dauntra: C9000\n" + Popup("*KWDuplex"));
    PDEData noUser(bare.get(), "Vexta_Test", nullptr);
    noUser.UploadRuncastXMLFiles(2);
    EXPECT_EQ(Log(), "");

    std::filesystem::remove(root / "Library/Application Support/KWO/lib/librc2client.dylib");
    PDEData data(document.get(), "Vexta_Test", nullptr);
    SetNote(*document, "*KWWorkflowName", "Proof");
    data.UploadRuncastXMLFiles(2);
    EXPECT_EQ(Log(), "");
}

} // namespace
