// What the job notes give a job: the layout lines with the N-up rule, one
// comment line per special note, feature code, encrypted notes (never in
// clear, and left out without a key table), and the credential record.
#include "JobOutputTestSupport.h"

#include "KWOUtils/CryptoKeySettings.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "joboutput/KWOJobNoteList.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/Log.h"
#include "platform/printing/PrintSettings.h"

#include <gtest/gtest.h>

using namespace document_test;
using namespace joboutput_test;

namespace {

// Each test gets its own print settings, the test key table for its whole run, and a count of
// left-out protected notes that every Output call rewrites.
class KWOJobNoteListTest : public DocumentTest {
protected:
    // Builds a fresh settings ticket and job ticket on every call, so entries never carry over
    // between calls, while the print settings and the document's note texts do. The list is made
    // with false, given the orientation, and asked for its injection data; a nonzero result is
    // recorded as a failure but the entries are still returned.
    std::vector<JobDataEntry> Output(KWOPPD& document, int orientation = 1) {
        PrintSettingsTicket settingsTicket(nullptr, &settings);
        KWOJobTicket ticket(&settingsTicket, &settings, nullptr);
        KWOJobNoteList list(&document, false);
        list.SetOrientation(orientation);
        EXPECT_EQ(list.outInjectionData(&ticket, &settings), 0);
        // Read after the output, so it counts the notes left out by this call only.
        omitted = list.OmittedProtectedNotes();
        return ticket.Entries();
    }
    // Keeps the entries in the order the list added them and drops their site numbers.
    static std::vector<std::string> AtSite(const std::vector<JobDataEntry>& entries, int site) {
        std::vector<std::string> out;
        for (const JobDataEntry& e : entries)
            if (e.site == site)
                out.push_back(e.bytes);
        return out;
    }
    // Searches every site, so text that turns up anywhere in the job data is caught.
    static bool Holds(const std::vector<JobDataEntry>& entries, std::string_view text) {
        for (const JobDataEntry& e : entries)
            if (e.bytes.find(text) != std::string::npos)
                return true;
        return false;
    }

    platform::printing::PrintSettings settings;
    // Installed for the fixture's lifetime; a ScopedKeyTable made later in a test body takes over
    // until it goes out of scope, as the encrypted-notes test relies on.
    ScopedKeyTable keys{TestKeyTable()};
    int omitted = 0;
};

// In every row, site 504 gets the N-up line reading true followed by one orientation line. The
// rows expect 1 and 3 to act as portrait and 2 and 4 as landscape, flipped only when N-up is on
// and the grid is 1x2, 2x1 or 2x3; a 2x2 grid, a 1x1 grid or N-up off leaves the orientation as
// given.
TEST_F(KWOJobNoteListTest, OrientationFollowsTheNUpRule) {
    // An empty document: the layout lines need no job note.
    Document document = Parse("");
    struct Row {
        int orientation;
        bool nUp;
        int rows, columns;
        const char* line;
    } rows[] = {
        {1, false, 1, 2, "%%Orientation: Portrait\n"},
        {2, false, 1, 1, "%%Orientation: Landscape\n"},
        {3, true, 1, 1, "%%Orientation: Portrait\n"},
        {1, true, 1, 2, "%%Orientation: Landscape\n"}, // two up, portrait
        {3, true, 2, 3, "%%Orientation: Landscape\n"}, // six up
        {2, true, 2, 1, "%%Orientation: Portrait\n"},  // two up, landscape
        {4, true, 2, 2, "%%Orientation: Landscape\n"}, // four up keeps it
    };
    // One settings object serves all rows, so each row sets all three layout keys before its
    // output.
    for (const Row& row : rows) {
        settings.SetBoolean("com.apple.print.PrintSettings.PMLayoutNUp", row.nUp);
        settings.SetInteger("com.apple.print.PrintSettings.PMLayoutRows", row.rows);
        settings.SetInteger("com.apple.print.PrintSettings.PMLayoutColumns", row.columns);
        EXPECT_EQ(AtSite(Output(*document, row.orientation), 504),
                  (std::vector<std::string>{"%%MacCoreNUp: true\n", row.line}))
            << row.orientation << " " << row.rows << "x" << row.columns;
    }
}

// The document mixes a note with its own code line, a note with neither text nor code, and a note
// with only a default value.
TEST_F(KWOJobNoteListTest, SpecialNotesGiveTheirCommentLineAndFeatureCode) {
    Document document = Parse(R"(*%KWOJobNote *Notes1/Note: 40|Alpha
*%Notes1: "(<*Notes1>) KWOsetnote1"
*%KWOJobNote *Instruct/Instructions: 40|Alpha
*%KWOJobNote *KWAccount/Account: 40|Alpha
*%DefaultKWAccount: 4711
)");
    // The feature code puts the text's bytes in angle brackets in place of <*Notes1>, so "ABC"
    // appears as <414243>.
    Find<PPDXJobNote>(*document, "*Notes1")->SetNotes("ABC");
    auto entries = Output(*document);
    // Here the site 30 comment line comes after the layout lines and before the site 81 feature
    // blocks. The account note has no code line, so its block carries the empty-option marker, and
    // it gets no comment line.
    EXPECT_EQ(Lines(entries), (std::vector<std::string>{
                                  "504:%%MacCoreNUp: true\n",
                                  "504:%%Orientation: Portrait\n",
                                  "30:%%KWOCustom1: ABC\n",
                                  "81:%%BeginFeature: *Notes1 ABC\n<414243> KWOsetnote1\n%%EndFeature\n",
                                  // *Instruct is empty: nothing at all
                                  "81:%%BeginFeature: *KWAccount 4711\n%%EmptyOption\n\n%%EndFeature\n",
                              }));
}

// Both notes carry the Encrypt flag; only *DeptPassword has a code line, yet both give a site 81
// block.
TEST_F(KWOJobNoteListTest, EncryptedNotesNeverAppearInClear) {
    Document document = Parse(R"(*%KWOJobNote *DeptPassword/Department: 40|Numeric|Encrypt
*%DeptPassword: "(<*DeptPassword>) KWOdept"
*%KWOJobNote *KWPin/PIN: 40|Numeric|Encrypt
)");
    Find<PPDXJobNote>(*document, "*DeptPassword")->SetNotes("12345678");
    Find<PPDXJobNote>(*document, "*KWPin")->SetNotes("pin");
    auto entries = Output(*document);
    // The same value is the DES row of the record-level vectors, so both test files check the one
    // key table.
    const std::string hex = "92406F5C125DEF5C6BE16C5535B520A3"; // DES of "12345678"
    EXPECT_EQ(AtSite(entries, 30), std::vector<std::string>{"%%DeptPassword: " + hex + "\n"});
    // One block per encrypted note: *DeptPassword first, then *KWPin.
    ASSERT_EQ(AtSite(entries, 81).size(), 2u);
    EXPECT_NE(AtSite(entries, 81)[0].find("%%BeginFeature: *DeptPassword " + hex), std::string::npos);
    EXPECT_FALSE(Holds(entries, "12345678"));
    EXPECT_FALSE(Holds(entries, "3132333435363738")); // nor as a hex string
    // The leading space matches the text where it would follow the keyword in a feature line.
    EXPECT_FALSE(Holds(entries, " pin"));
    EXPECT_EQ(omitted, 0);
    // The control keeps its plain text for the panel.
    EXPECT_STREQ(Find<PPDXJobNote>(*document, "*DeptPassword")->GetNotes(), "12345678");

    // Without a key table the notes are left out, and the log names them, not their text.
    ScopedKeyTable none{std::nullopt};
    // Captures log lines only while alive, so only this second output's messages are checked.
    platform::LogCapture log;
    // Same document and control texts as above; only the key table differs.
    entries = Output(*document);
    EXPECT_TRUE(AtSite(entries, 30).empty());
    EXPECT_TRUE(AtSite(entries, 81).empty());
    // Both encrypted notes are counted, even though only one has a code line.
    EXPECT_EQ(omitted, 2);
    EXPECT_TRUE(log.Contains("*DeptPassword left out: the job-note key table is missing"));
    EXPECT_FALSE(log.Contains("12345678"));
}

// Builds the name and password notes, with the copier user-authentication option line in front
// only when asked.
class UserAuthTest : public KWOJobNoteListTest {
protected:
    Document Auth(bool copierUserAuth) {
        return Parse(std::string(copierUserAuth ? "*%KWOSpecialOption *CopierUserAuth: True\n" : "") +
                     R"(*%KWOJobNote *KWUserAuthName/User: 40|Alpha
*%KWUserAuthName: "(<*KWUserAuthName>) KWOuser"
*%KWOJobNote *KWUserAuthPwd/Password: 40|Alpha|Password
*%KWUserAuthPwd: "(<*KWUserAuthPwd>) KWOpassword"
)");
    }
};

// With the option on, site 30 gets one entry per note: an empty one for the name and the tagged
// record for the password.
TEST_F(UserAuthTest, PasswordTravelsOnlyAsSealedRecord) {
    Document document = Auth(true);
    Find<PPDXJobNote>(*document, "*KWUserAuthName")->SetNotes("dom/alice");
    Find<PPDXJobNote>(*document, "*KWUserAuthPwd")->SetNotes("s3cret");
    auto entries = Output(*document);
    auto lines = AtSite(entries, 30);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], ""); // the user name has no comment line of its own
    // "%%KWOUATag: " is 12 characters, so the record body starts at index 12.
    ASSERT_EQ(lines[1].rfind("%%KWOUATag: ", 0), 0u);
    // Only a lower bound is checked, since this test does not fix the record's exact bytes.
    EXPECT_GT(lines[1].size(), 100u);
    auto code = AtSite(entries, 81);
    ASSERT_EQ(code.size(), 2u);
    // The name is cleaned of path separators and kept in the note.
    EXPECT_NE(code[0].find("%%BeginFeature: *KWUserAuthName domalice"), std::string::npos);
    EXPECT_STREQ(Find<PPDXJobNote>(*document, "*KWUserAuthName")->GetNotes(), "domalice");
    // The password's feature block carries the first 20 characters of the record body instead of
    // the password.
    EXPECT_NE(code[1].find("%%BeginFeature: *KWUserAuthPwd " + lines[1].substr(12, 20)),
              std::string::npos);
    EXPECT_FALSE(Holds(entries, "s3cret"));
    // The password's bytes written as hex must not appear either.
    EXPECT_FALSE(Holds(entries, "733363726574"));
}

// Without the option, both site 30 entries are empty and the password gives no feature block.
TEST_F(UserAuthTest, WithoutAKeptNameThePasswordGivesAnEmptyLine) {
    Document document = Auth(false);
    Find<PPDXJobNote>(*document, "*KWUserAuthName")->SetNotes("alice");
    Find<PPDXJobNote>(*document, "*KWUserAuthPwd")->SetNotes("s3cret");
    auto entries = Output(*document);
    EXPECT_EQ(AtSite(entries, 30), (std::vector<std::string>{"", ""}));
    ASSERT_EQ(AtSite(entries, 81).size(), 1u); // the user name's code only
    EXPECT_FALSE(Holds(entries, "s3cret"));
    // The flag is expected to stay unset after an output with the option off.
    EXPECT_FALSE(gUserAuthNameWasInited);
}

// Version 4 of the UTF-8 option makes building a list convert note texts from Mac OS Roman to
// UTF-8 in the control itself.
TEST_F(KWOJobNoteListTest, UTF8VersionConvertsTextsOnce) {
    Document document = Parse("*%KWOSpecialOption *KWUTF8_Version: 4\n"
                              "*%KWOJobNote *Notes1/Note: 40|Alpha\n");
    auto* note = Find<PPDXJobNote>(*document, "*Notes1");
    note->SetNotes("caf\x8E"); // Mac OS Roman e-acute
    KWOJobNoteList first(document.get(), false);
    EXPECT_STREQ(note->GetNotes(), "caf\xC3\xA9");
    // A second list over the same document must leave the already converted bytes alone;
    // converting them again would change C3 A9.
    KWOJobNoteList second(document.get(), false);
    EXPECT_STREQ(note->GetNotes(), "caf\xC3\xA9");
    // find looks notes up by exact keyword; a keyword missing from the document gives null.
    ASSERT_NE(second.find("*Notes1"), nullptr);
    EXPECT_EQ(second.find("*Notes2"), nullptr);
}

// A null ticket makes outInjectionData return -50, the code the test treats as a bad argument,
// here with the list made with true.
TEST_F(KWOJobNoteListTest, NoTicketIsABadArgument) {
    Document document = Parse("");
    KWOJobNoteList list(document.get(), true);
    EXPECT_EQ(list.outInjectionData(nullptr, &settings), -50);
}

} // namespace
