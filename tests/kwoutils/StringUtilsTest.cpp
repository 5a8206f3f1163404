// Free string functions.
#include "KWOUtils/StringUtils.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The tests release strings from newInitalizedCString and _replace with std::free through Owned,
// so each result is freed even when an assertion ends the test early.
struct FreeDeleter {
    void operator()(char* p) const { std::free(p); }
};
using Owned = std::unique_ptr<char, FreeDeleter>;

// ctoPStr writes a length byte followed by the characters and returns its output buffer, and
// ptoCStr turns that back into a terminated string. One unsigned byte holds at most 255, so the
// 300-character text is stored as 255 characters and reads back as 255.
TEST(StringUtils, LengthPrefixedStrings) {
    unsigned char p[256];
    EXPECT_EQ(ctoPStr("abc", p), p);
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(std::memcmp(p + 1, "abc", 3), 0);
    char c[256];
    EXPECT_STREQ(ptoCStr(p, c), "abc");

    std::string const longText(300, 'x');
    ctoPStr(longText.c_str(), p); // cut at 255, never past the end
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(std::strlen(ptoCStr(p, c)), 255u);

    ctoPStr("", p);
    EXPECT_EQ(p[0], 0);
    EXPECT_STREQ(ptoCStr(p, c), "");
}

// float2String pads to a fixed width with four decimals: 1.5f gives three spaces and "1.5000",
// nine characters in all. INT_MIN is the one int whose negation does not fit in an int, so it
// checks that the sign is handled without overflow.
TEST(StringUtils, NumberFormatting) {
    char out[kFloatStringSize];
    EXPECT_STREQ(num2String(-42, out), "-42");
    EXPECT_STREQ(num2String(INT_MIN, out), "-2147483648");
    EXPECT_STREQ(float2String(out, 1.5f), "   1.5000");
    EXPECT_STREQ(float2String(out, -3.25f), "  -3.2500");
    float2String(out, 3.4e38f); // the longest form still fits
    EXPECT_LT(std::strlen(out), kFloatStringSize);
}

// The rows accept leading spaces and a sign, stop at the first non-digit ("  -17x" gives -17),
// give 0 when no digit follows, and clamp values beyond the int range to INT_MAX or INT_MIN.
TEST(StringUtils, String2Number) {
    struct {
        char const* text;
        int expected;
    } const rows[] = {
        {"42", 42},
        {"  -17x", -17},
        {"+8", 8},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
    };
    for (auto const& row : rows)
        EXPECT_EQ(string2Number(row.text), row.expected) << row.text;
    // A null pointer is accepted and gives 0, the same as text with no digits.
    EXPECT_EQ(string2Number(nullptr), 0);
}

// The range is half-open and edited in place: 1 to 3 removes indices 1 and 2, turning "abcdef"
// into "adef", and a "to" past the end stops at the end. Each row that leaves the text unchanged
// expects a return value of 6.
TEST(StringUtils, DeleteCharRange) {
    struct {
        char const* text;
        int from, to;
        char const* after;
        int result;
    } const rows[] = {
        {"abcdef", 1, 3, "adef", 1},   {"abcdef", 0, 6, "", 5},
        {"abcdef", 2, 2, "abcdef", 6}, // from equals to
        {"abcdef", 7, 9, "abcdef", 6}, // from beyond the end
        {"abcdef", 4, 50, "abcd", 1},  // to beyond the end: up to the end
        {"abcdef", 4, 2, "abcdef", 6}, // reversed range
    };
    for (auto const& row : rows) {
        // A writable 16-byte copy is needed because the function edits the buffer in place; every
        // row's text fits with its terminator.
        char buffer[16];
        std::strcpy(buffer, row.text);
        EXPECT_EQ(deleteCharRangeInStr(buffer, row.from, row.to), row.result)
            << row.text << " " << row.from << ".." << row.to;
        EXPECT_STREQ(buffer, row.after);
    }
}

// findChar returns a pointer into the searched text, so "a=b=c" gives the first '=' at offset 1.
// It gives null for a missing character and for a null string.
TEST(StringUtils, FindCharAndInitializedString) {
    char text[] = "a=b=c";
    EXPECT_EQ(findChar(text, '='), text + 1);
    EXPECT_EQ(findChar(text, 'z'), nullptr);
    EXPECT_EQ(findChar(static_cast<char*>(nullptr), 'a'), nullptr);

    // newInitalizedCString builds a terminated string of n fill characters: 4 gives "----", 0
    // gives an empty string and a negative count gives null.
    Owned s(newInitalizedCString(4, '-'));
    EXPECT_STREQ(s.get(), "----");
    Owned e(newInitalizedCString(0, '-'));
    EXPECT_STREQ(e.get(), "");
    EXPECT_EQ(newInitalizedCString(-1, '-'), nullptr);
}

// The rows agree with a rule that no run of consecutive digits may be longer than n: "1a22b3" has
// runs of 1, 2 and 1 and passes with n 2, "123" has a run of 3 and fails, "x1234" has a run of 4
// and fails with n 3, and empty text passes.
TEST(StringUtils, ValidateRangeValues) {
    struct {
        char const* text;
        int n;
        bool expected;
    } const rows[] = {
        {"12-34", 2, true},  {"123", 2, false},  {"", 2, true},
        {"1a22b3", 2, true}, {"ab999", 3, true}, {"x1234", 3, false},
    };
    for (auto const& row : rows)
        EXPECT_EQ(validateRangeValues(row.text, row.n), row.expected) << row.text;
}

TEST(StringUtils, Wtoi) {
    // wtoi is checked under a UTF-8 character-type locale, and the locale goes back to "C"
    // afterwards so later tests run under the default.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    EXPECT_EQ(wtoi(L"123"), 123);
    EXPECT_EQ(wtoi(L" -7 trays"), -7);
    EXPECT_EQ(wtoi(L"none"), 0);
    EXPECT_EQ(wtoi(nullptr), 0);
    std::setlocale(LC_CTYPE, "C");
}

// _replace returns a new string and searches again after each replacement. Four spaces with "  "
// replaced by " " shrink to three, two, then one; in "aabb" removing "ab" leaves "ab", which is
// removed in turn. Doubling a backslash still finishes, and an empty pattern returns the text
// unchanged.
TEST(StringUtils, Replace) {
    struct {
        char const* text;
        char const* what;
        char const* with;
        char const* expected;
    } const rows[] = {
        {"a.b.c", ".", "/", "a/b/c"},
        {"no match", "x", "y", "no match"},
        {"a    b", "  ", " ", "a b"},     // each search restarts at the beginning
        {"aabb", "ab", "", ""},           // a replacement may make a new match
        {"a\\b", "\\", "\\\\", "a\\\\b"}, // with holding what still ends
        {"abc", "", "x", "abc"},          // an empty pattern changes nothing
        {"", "a", "b", ""},
    };
    for (auto const& row : rows) {
        Owned out(_replace(row.text, row.what, row.with));
        ASSERT_TRUE(out) << row.text;
        EXPECT_STREQ(out.get(), row.expected) << row.text << " / " << row.what;
    }
}

// Every null argument makes _replace return null, print nothing on standard output and log "Not
// enough arguments"; the capture collects log lines for as long as it lives.
TEST(StringUtils, ReplaceWithNullArgumentLogsAndFails) {
    platform::LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(_replace(nullptr, "a", "b"), nullptr);
    EXPECT_EQ(_replace("a", nullptr, "b"), nullptr);
    EXPECT_EQ(_replace("a", "a", nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(log.Contains("Not enough arguments"));
}

} // namespace
