// BoyerMoore: matches, misses, start offsets, case rule and pattern limits.
#include "KWOUtils/BoyerMoore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Builds a fresh searcher per call and sets the case rule before the data; the result is a
// position or -1.
int64_t Find(std::string const& data, std::string const& pattern, bool caseSensitive = true,
             int64_t start = 0) {
    BoyerMoore bm;
    bm.SetCaseSensitve(caseSensitive);
    bm.SetSearchData(data.data(), static_cast<int64_t>(data.size()));
    return bm.Search(start, pattern.data(), pattern.size());
}

// Found positions count from the start offset: in "xxabcxxabc" from 3, the match at 7 is reported
// as 4, and from 8 only two bytes remain for a three-byte pattern.
TEST(BoyerMoore, SearchTable) {
    struct {
        char const* data;
        char const* pattern;
        bool caseSensitive;
        int64_t start;
        int64_t expected;
    } const rows[] = {
        {"*PCFileName: \"VEXTA.PPD\"", "*PCFileName", true, 0, 0},
        {"*ModelName: \"x\"", "*PCFileName", true, 0, -1},
        {"*PCFileName", "PCFILENAME", false, 0, 1},
        {"*PCFileName", "PCFILENAME", true, 0, -1},
        {"*pcfilename", "PCFileName", false, 0, 1},
        {"abc", "abcd", true, 0, -1},        // longer than the data
        {"xxabcxxabc", "abc", true, 0, 2},   // first match
        {"xxabcxxabc", "abc", true, 3, 4},   // relative to the start offset
        {"xxabcxxabc", "abc", true, 8, -1},  // too little left
        {"xxabcxxabc", "abc", true, 11, -1}, // start beyond the data
        {"xxabcxxabc", "abc", true, -1, -1}, // negative start
        {"abababcab", "ababc", true, 0, 2},  // partial matches before
        {"aaaaaaaab", "aab", true, 0, 6},
        {"hello", "o", true, 0, 4},
        {"hello", "h", true, 0, 0},
        {"a\xFF\x80z", "\xFF\x80", true, 0, 1}, // bytes above 0x7F
        {"abc", "", true, 0, -1},               // no pattern, no match
    };
    for (auto const& row : rows)
        EXPECT_EQ(Find(row.data, row.pattern, row.caseSensitive, row.start), row.expected)
            << row.data << " / " << row.pattern << " from " << row.start;
}

TEST(BoyerMoore, SkipTable) {
    // Derives from BoyerMoore only to read its protected skipTable.
    struct Probe : BoyerMoore {
        uint8_t Skip(unsigned char c) const { return skipTable[c]; }
    } bm;
    // For "abcab" each entry is the distance from the character's last place to the pattern's end:
    // 'a' at 3 gives 5 - 1 - 3 = 1, 'c' at 2 gives 2, and absent characters take the full length
    // 5.
    bm.SetSearchString("abcab", 5);
    EXPECT_EQ(bm.Skip('a'), 1); // last occurrence wins
    EXPECT_EQ(bm.Skip('b'), 0);
    EXPECT_EQ(bm.Skip('c'), 2);
    EXPECT_EQ(bm.Skip('z'), 5);
    EXPECT_EQ(bm.Skip('A'), 5);
    bm.SetCaseSensitve(false);
    EXPECT_EQ(bm.Skip('A'), 1); // either case finds the entry
}

TEST(BoyerMoore, PatternForms) {
    std::string const data = "one *PCFileName two";
    // The leading byte gives the pattern's length, 11, as GetSearchStringLength confirms; the
    // bytes after it are the pattern.
    unsigned char pstr[] = "\x0B*PCFileName";
    BoyerMoore bm;
    bm.SetSearchData(data.data(), static_cast<int64_t>(data.size()));
    EXPECT_EQ(bm.Search(0, pstr), 4);
    EXPECT_EQ(bm.GetSearchStringLength(), 11);
    char out[256];
    bm.GetSearchString(out);
    EXPECT_STREQ(out, "*PCFileName");
    EXPECT_EQ(bm.Search(), 4);
    // A null pattern of length 0 keeps the stored one; the match at 4, counted from 2, is reported
    // as 2.
    EXPECT_EQ(bm.Search(2, static_cast<char const*>(nullptr), 0), 2); // keeps the pattern
    EXPECT_TRUE(bm.GetCaseSensitive());

    // The constructor takes pattern and data at once; "two" starts at 16 in "one *PCFileName two".
    BoyerMoore built("two", 3, data.data(), static_cast<int64_t>(data.size()));
    EXPECT_EQ(built.Search(), 16);
    // With no data the search finds nothing, whatever length is given.
    BoyerMoore noData("two", 3, nullptr, 10);
    EXPECT_EQ(noData.Search(), -1);
}

// A 256-byte pattern is refused and leaves the stored pattern at length 0; 255 bytes is the
// longest accepted.
TEST(BoyerMoore, PatternLongerThan255IsRefused) {
    std::string const pattern(256, 'a');
    std::string const data(300, 'a');
    BoyerMoore bm;
    bm.SetSearchData(data.data(), static_cast<int64_t>(data.size()));
    EXPECT_EQ(bm.Search(0, pattern.data(), pattern.size()), -1);
    EXPECT_EQ(bm.GetSearchStringLength(), 0);
    EXPECT_EQ(bm.Search(0, pattern.data(), 255), 0);
    EXPECT_EQ(bm.GetSearchStringLength(), 255);
}

} // namespace
