/*
 * Checks the icon lookup table: ParseLookupText turns comma-separated text into entries of
 * keyword, optional value and icon path, GetIconPath finds a path for a keyword and value, and
 * ParseIconLookupFile reads the lookup file from a resources folder. Each test compares the parsed
 * entries, in file order, as Row triples. The last test reads the lookup file of the built bundle
 * and opens every icon it names.
 */
#include <gtest/gtest.h>

#include <string>

#include "BundleFixture.h"
#include "panel/IconLookup.h"
#include "platform/Log.h"

namespace {

// Copies the three fields of an entry into strings, so vectors of rows compare with == and a
// failure prints each row as keyword/value/path.
struct Row {
    std::string keyword, value, path;
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& row, std::ostream* out) {
        *out << row.keyword << "/" << row.value << "/" << row.path;
    }
};

std::vector<Row> Rows(const IconLookup& lookup) {
    std::vector<Row> rows;
    for (IconEntry const& e : lookup.Entries())
        rows.push_back({e.keyword, e.value, e.iconPath});
    return rows;
}

} // namespace

// The first field is ignored and one leading asterisk of the keyword is dropped. With three fields
// the third is the path and the value is empty; with four the third is the value. Only paths
// ending in lowercase ".png" are kept, even when the third field holds a folder name. Lines with
// too few fields, an empty keyword, a NUL byte or a field longer than its slot are skipped, and
// duplicates stay in file order.
TEST(IconLookup, ParsesLinesByTheFieldRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Row> expected;
    };
    // 64 characters overflow the keyword slot, so that line is dropped while the next line still
    // parses.
    const std::string longField(64, 'k');
    const Case cases[] = {
        {"value and path",
         "x,KWDuplex,True,icons/duplex_on.png\n",
         {{"KWDuplex", "True", "icons/duplex_on.png"}}},
        {"keyword icon without value",
         "x,KWDuplex,icons/duplex.png\n",
         {{"KWDuplex", "", "icons/duplex.png"}}},
        {"last line without line end keeps its path",
         "x,KWDuplex,icons/duplex.png",
         {{"KWDuplex", "", "icons/duplex.png"}}},
        {"CRLF line end",
         "x,KWStaple,Corner,icons/s.png\r\n",
         {{"KWStaple", "Corner", "icons/s.png"}}},
        {"leading asterisk of the keyword",
         "x,*KWFold,Half,icons/f.png\n",
         {{"KWFold", "Half", "icons/f.png"}}},
        {"only png paths",
         "x,KWA,icons/a.gif\nx,KWB,On,pics/b.PNG\nx,KWC,On,pics/c.png\n",
         {{"KWC", "On", "pics/c.png"}}},
        {"value field naming icons is a path",
         "x,KWD,icons_big/d.png\n",
         {{"KWD", "", "icons_big/d.png"}}},
        {"too few fields", "x,KWA\nx,KWB,On\nx\n\n", {}},
        {"empty keyword", "x,,On,icons/a.png\n", {}},
        {"NUL inside a field", std::string("x,KWA,On,ic\0ons/a.png\n", 22), {}},
        {"field too long for its slot",
         "x," + longField + ",On,icons/a.png\nx,KWOk,On,icons/ok.png\n",
         {{"KWOk", "On", "icons/ok.png"}}},
        {"file order kept, duplicates too",
         "x,KWA,1,icons/one.png\nx,KWA,1,icons/other.png\nx,KWB,icons/b.png\n",
         {{"KWA", "1", "icons/one.png"},
          {"KWA", "1", "icons/other.png"},
          {"KWB", "", "icons/b.png"}}},
    };
    for (Case const& c : cases) {
        IconLookup lookup;
        lookup.ParseLookupText(c.text);
        EXPECT_EQ(Rows(lookup), c.expected) << c.name;
    }
}

// Keyword and value must match exactly, with case: among duplicate pairs the first in file order
// wins, an empty value finds the entry without value, and an asterisk in the query is not
// stripped, so it never matches.
TEST(IconLookup, GetIconPathMatchesKeywordAndValueExactly) {
    IconLookup lookup;
    lookup.ParseLookupText("x,KWDuplex,icons/duplex.png\n"
                           "x,KWDuplex,True,icons/on.png\n"
                           "x,KWDuplex,True,icons/later.png\n");
    EXPECT_EQ(lookup.GetIconPath("KWDuplex", "True"), "icons/on.png");
    EXPECT_EQ(lookup.GetIconPath("KWDuplex", ""), "icons/duplex.png");
    EXPECT_EQ(lookup.GetIconPath("KWDuplex", "true"), "");
    EXPECT_EQ(lookup.GetIconPath("*KWDuplex", "True"), "");
    EXPECT_EQ(lookup.GetIconPath("KWStaple", "True"), "");
}

// Of 1005 lines only the first kMaxEntries are kept, so the table ends at KW998 and KW999 is not
// found.
TEST(IconLookup, TableStopsAt999EntriesAndSkipsOverlongLines) {
    std::string text;
    for (int i = 0; i < 1005; ++i)
        text += "x,KW" + std::to_string(i) + ",On,icons/" + std::to_string(i) + ".png\n";
    IconLookup lookup;
    lookup.ParseLookupText(text);
    ASSERT_EQ(lookup.Entries().size(), IconLookup::kMaxEntries);
    EXPECT_STREQ(lookup.Entries().back().keyword, "KW998");
    EXPECT_EQ(lookup.GetIconPath("KW999", "On"), "");

    // Parsing again replaces the earlier table; a line longer than the line buffer is skipped with
    // a log message naming its line number, and the next line still parses.
    platform::LogCapture log;
    lookup.ParseLookupText("x,KWA,On,icons/a.png," + std::string(1100, 'z') +
                           "\nx,KWB,On,icons/b.png\n");
    EXPECT_EQ(Rows(lookup), (std::vector<Row>{{"KWB", "On", "icons/b.png"}}));
    EXPECT_TRUE(log.Contains("line 1 is too long"));
}

TEST(IconLookup, ReadsTheShippedLookupFileAndItsIconsExist) {
    IconLookup lookup;
    testsupport::TempFolder empty;
    // An empty folder has no lookup file, so parsing fails and leaves the table empty.
    EXPECT_FALSE(lookup.ParseIconLookupFile(empty.Path()));
    EXPECT_TRUE(lookup.Entries().empty());

    const std::string resources = bundletest::ShippedBundlePath() + "/Contents/Resources/";
    ASSERT_TRUE(lookup.ParseIconLookupFile(resources));
    ASSERT_FALSE(lookup.Entries().empty());
    EXPECT_EQ(lookup.GetIconPath("KWDuplex", "DuplexNoTumble"), "icons/duplex_long.png");
    // Every listed path, taken relative to the resources folder, must name a file starting with
    // the eight-byte PNG signature.
    for (IconEntry const& entry : lookup.Entries()) {
        std::string png = testsupport::ReadText(resources + entry.iconPath);
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n") << entry.iconPath;
    }
}
