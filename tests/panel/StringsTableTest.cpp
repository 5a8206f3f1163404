/*
 * Checks that the strings-table parser turns well-formed text, in UTF-8 or in UTF-16 with a
 * byte-order mark, into its key/value map. Damaged text must be refused with a status, a line and
 * a description, and must leave the table empty. ReadFile is checked for loading a file, for
 * refusing a missing file or a folder, and for dropping the entries it held before a failed read.
 * Each case builds a fresh table, so nothing carries from one case into the next.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/pde/StringsTable.h"
#include "support/TempFolder.h"

using platform::pde::StringsTable;
using Status = StringsTable::Status;

namespace {

// Copies the entries into an ordered map, so a whole table can be compared with the expected map
// in one EXPECT_EQ whatever order Entries yields.
std::map<std::string, std::string> Entries(const StringsTable& table) {
    return {table.Entries().begin(), table.Entries().end()};
}

// UTF-16 bytes with a byte-order mark for an ASCII-and-BMP text given as UTF-16 units.
std::string UTF16(std::u16string_view text, bool bigEndian) {
    // The mark picks the byte order, and each unit is then split the same way: 'A' (0x0041)
    // becomes 41 00 after FF FE, or 00 41 after FE FF.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        // For u'キ' (0x30AD), high is 0x30 and low is 0xAD; the flag decides which of the two goes
        // first.
        char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

} // namespace

TEST(StringsTable, ParsesEntriesEscapesAndComments) {
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, std::string> expected;
    };
    // A key with no '=' takes itself as its value, a repeated key keeps the later value, and empty
    // or comment-only text succeeds with no entries.
    const Case cases[] = {
        {"plain",
         R"("PDE Panel Title" = "Vexta Features";)",
         {{"PDE Panel Title", "Vexta Features"}}},
        {"escapes", R"("k" = "a \"q\" b\\c\nd\te\r";)", {{"k", "a \"q\" b\\c\nd\te\r"}}},
        {"unicode escapes", R"("k" = "\U00e9\u20AC\UD83D\UDE00";)", {{"k", "é€😀"}}},
        {"lone surrogate",
         R"("k" = "a\UD83Db";)",
         {{"k", "a\xEF\xBF\xBD"
                "b"}}},
        {"octal and unknown escape", R"("k" = "\101\q";)", {{"k", "Aq"}}},
        {"comments everywhere",
         "/* head */ \"a\" /* mid */ = // line\n \"1\" ; // tail\n/* \"b\" = \"2\"; */",
         {{"a", "1"}}},
        {"comment markers inside text", R"("k" = "x /* y */ // z";)", {{"k", "x /* y */ // z"}}},
        {"unquoted words", "Title = Vexta.Features;\n", {{"Title", "Vexta.Features"}}},
        {"key alone is its own value", R"("Continue";)", {{"Continue", "Continue"}}},
        {"later entry wins", R"("k" = "1"; "k" = "2";)", {{"k", "2"}}},
        {"newline inside text", "\"k\" = \"two\nlines\";", {{"k", "two\nlines"}}},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF\"k\" = \"\xC3\xA9\";", {{"k", "é"}}},
        {"empty file", "", {}},
        {"only comments", "// nothing\n/* here */\n", {}},
    };
    // A new table per case, so an entry from one case cannot satisfy the next.
    for (Case const& c : cases) {
        StringsTable table;
        StringsTable::Result result = table.Parse(c.text);
        // The result converts to true on success; its description is printed only to explain a
        // failure.
        EXPECT_TRUE(result) << c.name << ": " << result.description;
        EXPECT_EQ(Entries(table), c.expected) << c.name;
    }
}

TEST(StringsTable, ReadsUTF16WithByteOrderMarkInBothOrders) {
    const std::u16string text =
        u"/* ja */\n\"CANCEL\" = \"キャンセル\";\n\"Printing Preferences\" = \"印刷設定\";\n";
    // Both byte orders must yield the same entries, the Japanese comment skipped.
    for (bool bigEndian : {false, true}) {
        StringsTable table;
        ASSERT_TRUE(table.Parse(UTF16(text, bigEndian))) << bigEndian;
        EXPECT_EQ(table.Find("CANCEL"), "キャンセル");
        EXPECT_EQ(table.Find("Printing Preferences"), "印刷設定");
    }
}

TEST(StringsTable, DamagedTextIsRefusedWholeWithItsLine) {
    struct Case {
        const char* name;
        std::string text;
        Status status;
        size_t line;
    };
    // Text errors carry the line where they were found, and encoding errors carry 0. "missing
    // equals" fails on the semicolon because "a" reads as a key alone, then "1" stands where ';'
    // must be. Without its mark, the UTF-16 text is read as 8-bit text: the quote opens a string
    // that holds the zero byte and 'a', the next quote closes it, and the zero byte that follows
    // is not ';'.
    const Case cases[] = {
        {"unterminated text", "\"a\" = \"1\";\n\"b\" = \"2;\n", Status::UnterminatedString, 2},
        {"unterminated comment", "\"a\" = \"1\";\n/* open\n\n", Status::UnterminatedComment, 2},
        {"missing semicolon", "\"a\" = \"1\"\n\"b\" = \"2\";", Status::ExpectedSemicolon, 2},
        {"missing equals", "\"a\" \"1\";", Status::ExpectedSemicolon, 1},
        {"missing value", "\"a\" = ;", Status::ExpectedValue, 1},
        {"stray character", "\"a\" = \"1\";\n\n= \"x\";", Status::ExpectedKey, 3},
        {"trailing backslash", "\"a\" = \"1\\", Status::UnterminatedString, 1},
        {"invalid UTF-8", "\"a\" = \"\xC3\x28\";", Status::BadEncoding, 0},
        {"odd UTF-16 length", std::string("\xFF\xFE\"\0a", 5), Status::BadEncoding, 0},
        {"UTF-16 without its byte-order mark", std::string("\"\0a\0\"\0;\0", 8),
         Status::ExpectedSemicolon, 1},
    };
    for (Case const& c : cases) {
        StringsTable table;
        StringsTable::Result result = table.Parse(c.text);
        EXPECT_EQ(result.status, c.status) << c.name << ": " << result.description;
        EXPECT_EQ(result.line, c.line) << c.name;
        EXPECT_FALSE(result.description.empty()) << c.name;
        // A refused parse keeps no entries at all, not even those before the damage.
        EXPECT_EQ(table.Count(), 0u) << c.name << ": nothing of a damaged table is kept";
    }
}

TEST(StringsTable, ReadFileReportsAMissingFileAndForgetsTheOldTable) {
    testsupport::TempFolder folder;
    StringsTable table;
    // Write returns the path of the file it created, so the read goes straight to it.
    ASSERT_TRUE(table.ReadFile(folder.Write("a.strings", "\"k\" = \"v\";")));
    EXPECT_EQ(table.Find("k"), "v");
    EXPECT_EQ(table.Find("missing"), std::nullopt);

    // A failed read after a good one also empties the table, as the next check shows.
    EXPECT_EQ(table.ReadFile(folder / "none.strings").status, Status::FileUnreadable);
    EXPECT_EQ(table.Count(), 0u);
    // A folder path fails with the same status as a missing file.
    EXPECT_EQ(table.ReadFile(folder.Path()).status, Status::FileUnreadable)
        << "a folder is no table";
}
