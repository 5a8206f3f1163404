// Job-note records: the special-keyword table, the range check, and the
// encryption of protected notes against vectors computed independently with
// the openssl command line from the test key table.
#include "JobOutputTestSupport.h"

#include "KWOUtils/CryptoKeySettings.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "platform/Log.h"
#include "joboutput/KWOJobNote.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace document_test;
using namespace joboutput_test;

namespace {

// Each test runs with the test key table installed.
class KWOJobNoteTest : public DocumentTest {
protected:
    // A document with one job note "*Notes1" of the given flag words and the
    // given special-option lines.
    Document Note(std::string const& flags, std::string const& specials = "") {
        // Special-option lines come first; the note allows 200 characters and takes the given flag
        // words after the bar.
        return Parse(specials + "*%KWOFlags *Notes1:\n*%KWOGroup *Notes1 FPKWNotes/Notes\n"
                                "*%KWOJobNote *Notes1/Note: 200|" +
                     flags + "\n");
    }
    static PPDXJobNote* JobNote(KWOPPD& document) {
        return Find<PPDXJobNote>(document, "*Notes1");
    }
    ScopedKeyTable keys{TestKeyTable()};
};

// Each row builds its own document, so key and algorithm choices from one row cannot reach the
// next.
TEST_F(KWOJobNoteTest, EncryptionMatchesIndependentVectors) {
    struct Row {
        const char* flags;
        const char* specials;
        const char* text;
        const char* hex;
    } rows[] = {
        // AES-256-CBC, key at 0, vector at 128; "ABC", its terminator, 12 fill bytes of 11.
        {"Encrypt|AESEncrypt", "", "ABC", "B67F1962DD9827547C29A1046042A215"},
        // 15 characters: 16 fill bytes of 15. Key at 56, vector at 144.
        {"Encrypt", "*%KWOSpecialOption *UseSpecialKey: 5\n*%KWOSpecialOption *UseSpecialAlgorithm: 2\n",
         "Secret-15-chars",
         "E473DB66AB64559B88B5521049EED86FABE56379B778FF64E9A8C3D28D1EE3DB"},
        // DES: 8 bytes get a whole pad block, so 16 bytes (32 digits).
        {"Encrypt", "", "12345678", "92406F5C125DEF5C6BE16C5535B520A3"},
        // DES chosen over the note's AES flag; key at 16.
        {"AESEncrypt", "*%KWOSpecialOption *UseSpecialKey: 3\n*%KWOSpecialOption *UseSpecialAlgorithm: 1\n",
         "pin", "6456031270F340DA"},
    };
    for (const Row& row : rows) {
        Document document = Note(row.flags, row.specials);
        ASSERT_NE(JobNote(*document), nullptr) << row.flags;
        // Passing the document lets its special options choose the key and algorithm; the last row
        // shows them overriding the note's own AES flag.
        KWOJobNote note(JobNote(*document), true, document.get());
        std::string hex;
        // The hex is upper case and covers the whole padded cipher text: 16 bytes give 32 digits,
        // and 8 bytes give 16.
        EXPECT_TRUE(note.encryptNote(row.text, hex)) << row.text;
        EXPECT_EQ(hex, row.hex) << row.text;
    }
}

TEST_F(KWOJobNoteTest, NoKeyTableOrNoRoomGivesNothing) {
    Document document = Note("Encrypt");
    KWOJobNote note(JobNote(*document), true, document.get());
    // Preset so the failing calls show that the output is cleared and not left as it was.
    std::string hex = "stale";
    // 127 bytes of DES fit 256 digits; 128 bytes need a further block.
    EXPECT_TRUE(note.encryptNote(std::string(127, 'x').c_str(), hex));
    EXPECT_EQ(hex.size(), 256u);
    EXPECT_FALSE(note.encryptNote(std::string(128, 'x').c_str(), hex));
    EXPECT_TRUE(hex.empty());

    ScopedKeyTable none{std::nullopt};
    // Without a key table even a short note fails and leaves no output.
    EXPECT_FALSE(note.encryptNote("ABC", hex));
    EXPECT_TRUE(hex.empty());
}

// Matching is by exact keyword: "*Notes" and "*Notes10" are not special. A non-special keyword
// gets index -1 and a null prefix.
TEST_F(KWOJobNoteTest, SpecialKeywordsAndTheirPrefixes) {
    struct Row {
        const char* keyword;
        int index;
        const char* prefix;
    } rows[] = {
        {"*Notes1", 0, "%%KWOCustom1: "},   {"*Instruct", 2, "%%KWOCustom3: "},
        {"*Notes3", 3, "%%KWOCustom4: "},   {"*KWUserAuthName", 6, ""},
        {"*KWUserAuthPwd", 7, "%%KWOUATag: "}, {"*KWIPrintTime", 8, "%%KWOPrintTime: "},
        {"*Notes", -1, nullptr},            {"*Notes10", -1, nullptr},
    };
    for (const Row& row : rows) {
        Document document = Parse(std::string("*%KWOJobNote ") + row.keyword + "/N: 20|Alpha\n");
        auto* jobNote = Find<PPDXJobNote>(*document, row.keyword);
        ASSERT_NE(jobNote, nullptr) << row.keyword;
        // Made without a document; the keyword table needs none.
        KWOJobNote note(jobNote, true);
        // Starts at 99 so the test sees specialKeyword write -1 for a non-special keyword.
        int index = 99;
        EXPECT_EQ(note.specialKeyword(index), row.index >= 0) << row.keyword;
        EXPECT_EQ(index, row.index) << row.keyword;
        // The prefix depends on the index alone; the user name's prefix is empty, which is why it
        // gives an empty comment line in the list tests.
        const char* prefix = KWOJobNote::SpecialPrefix(index);
        EXPECT_STREQ(prefix, row.prefix) << row.keyword;
    }
}

// Made with false, the record takes notes-on from the control; made with true, it turns notes-on
// on and writes that back into the control. The global flag is expected to go from set to unset
// between the two constructions.
TEST_F(KWOJobNoteTest, AccessorsAndRangeCheck) {
    Document document = Note("Alpha|TwoCharField");
    PPDXJobNote* jobNote = JobNote(*document);
    jobNote->SetNotes("AB 12");
    jobNote->SetNotesOnValue(false);
    KWOJobNote fromControl(jobNote, false);
    EXPECT_FALSE(fromControl.NotesOn());
    EXPECT_TRUE(gUserAuthNameWasInited);
    KWOJobNote notesOn(jobNote, true);
    EXPECT_TRUE(notesOn.NotesOn());
    EXPECT_TRUE(jobNote->GetNotesOnValue());
    EXPECT_FALSE(gUserAuthNameWasInited);

    // "*Notes1" is 7 characters; the count of 8 includes the terminator, as does 6 for the
    // 5-character "AB 12".
    EXPECT_EQ(notesOn.getKeyword(), 8u);
    char buffer[16];
    EXPECT_EQ(notesOn.getUserData(buffer), 6u);
    EXPECT_STREQ(buffer, "AB 12");
    jobNote->SetNotes("");
    // An empty note gives 0, not 1, and the call works without a buffer.
    EXPECT_EQ(notesOn.getUserData(), 0u);

    // With TwoCharField, space-separated pairs pass and a three-character run fails; plain Alpha
    // accepts that run.
    EXPECT_TRUE(notesOn.checkRangeValues("12 34"));
    EXPECT_FALSE(notesOn.checkRangeValues("123"));
    Document plain = Note("Alpha");
    EXPECT_TRUE(KWOJobNote(JobNote(*plain), true).checkRangeValues("123"));
}

// The key file gives 176 bytes as 352 hex digits, and the generated pattern must equal the test
// key table used by the other job-output tests.
TEST(JobNoteKeyTable, ComesFromTheKeyFileAs352HexDigits) {
    TempFolder folder;
    std::string table;
    for (std::size_t i = 0; i < 176; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned>((i * 7 + 3) & 0xFF));
        table += byte;
        if (i % 4 == 3)
            table += ' ';
    }
    // Spaces after every fourth byte show that whitespace inside the value is skipped.
    auto good = CryptoKeySettings::Load(folder.Write("good.conf", "job-note-key-table = " + table + "\n"));
    ASSERT_TRUE(good.JobNoteKeys().has_value());
    EXPECT_EQ(*good.JobNoteKeys(), TestKeyTable());

    // A file without the table's key gives no table.
    EXPECT_FALSE(CryptoKeySettings::Load(folder.Write("none.conf", "job-note-key = x\n"))
                     .JobNoteKeys()
                     .has_value());
    // One byte too many, one byte short, and a non-hex last byte each reject the whole table, with
    // a log line saying malformed.
    for (std::string bad : {table + "00", table.substr(2), table.substr(0, table.size() - 2) + "zz"}) {
        platform::LogCapture log;
        auto keys = CryptoKeySettings::Load(folder.Write("bad.conf", "job-note-key-table = " + bad + "\n"));
        EXPECT_FALSE(keys.JobNoteKeys().has_value());
        EXPECT_TRUE(log.Contains("malformed"));
        EXPECT_FALSE(log.Contains("0a11"));
    }
}

} // namespace
