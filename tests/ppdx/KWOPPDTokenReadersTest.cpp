// The token readers: delimiter sets and strip, quoted values over several
// lines, PostScript blocks with their line-feed normalisation, and the main
// keyword after a slash.
#include "ParseTestSupport.h"

#include "PPDX/Utilities/PPDStream.h"

#include <cstring>
#include <string>

namespace {

using parse_test::ParseTest;

// A document whose "stream being parsed" is a memory stream, so that values
// running over several lines can pull their continuation from it.
class StreamDocument : public KWOPPD {
public:
    // GetQuotedString and GetPostscriptString pull continuation lines from mCurrentStream. Each
    // test points it at a local stream and sets it back to nullptr before that stream goes out of
    // scope.
    void SetStream(PPDStream* stream) { mCurrentStream = stream; }
};

// Wraps the string's bytes and length. An empty string gives size 0, which PPDStream treats as
// bad, as the "empty stream" case relies on.
PPDStream Over(std::string const& text) {
    return PPDStream(text.data(), static_cast<int64_t>(text.size()));
}

struct TokenCase {
    char const* name;
    std::string input;
    char const* delimiters;
    bool strip;
    bool result;
    std::string token;
    std::string next; // the following token with the same delimiters ("" for none)
};

TEST(NextToken, DelimiterSetsStripAndLineEnds) {
    // 300 bytes, more than the 255 a token keeps. The rest of the run is skipped up to the ':'
    // delimiter, so the second token is "y".
    std::string const longToken(300, 'x');
    // Each row gives the expected result of the first read, its token, and the token a second read
    // with the same delimiters yields. This shows where the first read left the stream.
    TokenCase const cases[] = {
        // The blank after the colon is itself a delimiter: no second token.
        {"main keyword", "*PPD-Adobe: \"4.3\"", kMainKeywordDelimiters, true, true, "*PPD-Adobe", ""},
        {"leading blank gives no keyword", " *Foo: x", kMainKeywordDelimiters, true, false, "", "*Foo"},
        {"value of spaces, stripped", "   ", kEndofLineDelimiters, true, true, "", ""},
        {"no delimiter set runs to the line end", "a:b/c\nnext", nullptr, false, true, "a:b/c",
         "next"},
        {"CR LF ends the token", "abc\r\ndef", nullptr, false, true, "abc", "def"},
        {"CR alone ends the token", "abc\rdef", nullptr, false, true, "abc", "def"},
        {"key then translation", "Key/Trans lation:rest", kOptionKeywordDelimiters, false, true,
         "Key", "Trans lation"},
        {"strip leaves inner blanks", " \t a b \t:", kTranslationStringDelimiters, true, true, "a b",
         ""},
        {"without strip blanks stay", " a :", kTranslationStringDelimiters, false, true, " a ", ""},
        {"flag words", "Dynamic|Setup", kFlagKeywordDelimiters, true, true, "Dynamic", "Setup"},
        {"255 characters are kept", longToken + ":y", kTranslationStringDelimiters, false, true,
         std::string(255, 'x'), "y"},
        {"0xFF is a letter", "ab\xFF" "cd:e", kMainKeywordDelimiters, false, true, "ab\xFF" "cd", "e"},
        {"empty stream", "", kMainKeywordDelimiters, true, false, "", ""},
        // A zero byte ends the token as a C string, not the reading: the
        // next token starts after the delimiter.
        {"zero byte inside", std::string("ab\0cd:e", 7), kMainKeywordDelimiters, false, true, "ab",
         "e"},
        {"zero byte after leading blanks", std::string(" \0x :y", 6), kTranslationStringDelimiters,
         true, true, "", "y"},
        {"zero byte far into a long token",
         std::string(40, 'k') + std::string("\0", 1) + std::string(30, 'z') + "/w",
         kOptionKeywordDelimiters, true, true, std::string(40, 'k'), "w"},
        {"delimiter after sixteen bytes", std::string(37, 'q') + "|r", kFlagKeywordDelimiters, true,
         true, std::string(37, 'q'), "r"},
    };
    // SCOPED_TRACE puts the case name on any failure inside this iteration.
    for (TokenCase const& c : cases) {
        SCOPED_TRACE(c.name);
        PPDStream stream = Over(c.input);
        // Buffers of kLineSizeLimit hold the 255 kept characters plus the terminator.
        char out[kLineSizeLimit];
        EXPECT_EQ(PPDX::NextToken(stream, out, c.delimiters, c.strip), c.result);
        EXPECT_EQ(std::string(out), c.token);
        char next[kLineSizeLimit];
        // After a failed read the buffer's content is not checked, so it is cleared; "" then
        // stands for "no second token".
        if (!PPDX::NextToken(stream, next, c.delimiters, c.strip))
            next[0] = '\0';
        EXPECT_EQ(std::string(next), c.next);
    }
}

TEST(ParseMainKeyword, TakesWhatFollowsTheFirstSlash) {
    char out[kLineSizeLimit];
    // Everything after the first slash is kept, later slashes included: "*OptA On/On/Again" gives
    // "On/Again". A line without a slash gives "".
    PPDX::ParseMainKeyword("*OptA On/On/Again", out);
    EXPECT_STREQ(out, "On/Again");
    PPDX::ParseMainKeyword("no slash", out);
    EXPECT_STREQ(out, "");
}

struct QuotedCase {
    char const* name;
    std::string line;       // the current line
    std::string following;  // the rest of the file
    size_t limit;
    long result;            // -1: any nonzero value
    std::string value;
    std::string nextLine;   // the next line the file yields afterwards ("" at its end)
};

TEST_F(ParseTest, GetQuotedStringReadsOneValuePerLineOrConsumesItsContinuation) {
    // The result is the value length plus one for a closed value: "VEXTA.PPD" is 9 bytes, so 10.
    // With limit 4, "abcdef" gives "abc" and 3. Both the empty value and a file ending inside the
    // value give 0.
    QuotedCase const cases[] = {
        {"closed value: length plus one", "*PCFileName: \"VEXTA.PPD\"", "*Next\n", 256, 10,
         "VEXTA.PPD", "*Next"},
        {"text around the quotes", "x \"abc\" y", "", 256, 4, "abc", ""},
        {"empty value", "\"\"", "*Next\n", 256, 0, "", "*Next"},
        {"cut at the limit", "\"abcdef\"", "", 4, 3, "abc", ""},
        {"open value: the rest is consumed, the first line kept", "\"abc", "\nmore text\nend\" x\n*Next\n",
         256, -1, "abc", "*Next"},
        {"a keyword line ends an open value and is consumed", "\"abc", "*Other: 1\n*Next\n", 256, -1,
         "abc", "*Next"},
        {"no opening quote: the next quote ends the value", "*PCFileName: VEXTA", "x\"\n*Next\n", 256,
         -1, "", "*Next"},
        {"the end of the file inside the value", "\"abc", "no quote\n", 256, 0, "abc", ""},
    };
    for (QuotedCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document and file stream for each case, so no continuation state carries from
        // one row to the next.
        StreamDocument document;
        PPDStream file = Over(c.following);
        document.SetStream(&file);
        PPDStream line = Over(c.line);
        char out[kLineSizeLimit];
        // The quote is looked for on the current line; when it is not closed there, further lines
        // come from the document's stream.
        long result = document.GetQuotedString(line, out, c.limit);
        if (c.result < 0)
            EXPECT_GT(result, 0);
        else
            EXPECT_EQ(result, c.result);
        EXPECT_EQ(std::string(out), c.value);
        char next[kLineSizeLimit];
        // The line the file yields next shows how much of it the read consumed: an open value eats
        // lines up to and including the one that ends it.
        if (!file.GetLine(next))
            next[0] = '\0';
        EXPECT_EQ(std::string(next), c.nextLine);
        // Cleared before file is destroyed at the end of the iteration, so the document never
        // holds a dangling stream.
        document.SetStream(nullptr);
    }
}

struct CodeCase {
    char const* name;
    std::string line;
    std::string following;
    size_t limit;
    std::string code; // "" for no code (result 0)
    std::string nextLine;
};

TEST_F(ParseTest, GetPostscriptStringNormalisesLineBreaksAndContinuations) {
    // Every value ends with a line feed, and at most limit - 1 bytes are written. With limit 8,
    // "abcdefghij" gives "abcdef\n" (7 bytes), and "abc" then "defghij" gives "abc\nde\n". CR LF
    // becomes LF, empty lines are dropped, and "*%" lines lose their prefix.
    CodeCase const cases[] = {
        {"one line ends with a line feed", "*OptA On/On: \"code\"", "*Next\n", 4096, "code\n", "*Next"},
        {"empty value", "*OptA On/On: \"\"", "*Next\n", 4096, "", "*Next"},
        {"no quote on the line: no value, nothing consumed", "*OptA On/On: code", "\"x\"\n", 4096, "",
         "\"x\""},
        {"CR LF, empty lines and *% lines", "\"line1", "\r\n\r\nline2\r\n*%line3\r\nend\" tail\r\n*Next\r\n",
         4096, "line1\nline2\nline3\nend\n", "*Next"},
        {"a keyword line ends an open value and is consumed", "\"line1", "*Other: 1\n*Next\n", 4096,
         "line1\n", "*Next"},
        {"quote at the line end starts with a line feed", "\"", "  code\"\n*End\n", 4096, "\n  code\n",
         "*End"},
        {"closing quote alone on its line", "\"code", "\"\n*End\n", 4096, "code\n", "*End"},
        {"cut at the limit with a line feed", "\"abcdefghij\"", "", 8, "abcdef\n", ""},
        {"cut at the limit on a later line", "\"abc", "defghij\"\n*Next\n", 8, "abc\nde\n",
         "*Next"},
        {"the end of the file ends the value", "\"abc", "def\n", 4096, "abc\ndef\n", ""},
    };
    for (CodeCase const& c : cases) {
        SCOPED_TRACE(c.name);
        StreamDocument document;
        PPDStream file = Over(c.following);
        document.SetStream(&file);
        PPDStream line = Over(c.line);
        unsigned char out[kQuotesStringSizeLimit];
        long length = document.GetPostscriptString(line, out, c.limit);
        // The string is built from the returned length, not a terminator, since the output is not
        // checked for one.
        EXPECT_EQ(std::string(reinterpret_cast<char const*>(out), static_cast<size_t>(length)),
                  c.code);
        char next[kLineSizeLimit];
        if (!file.GetLine(next))
            next[0] = '\0';
        EXPECT_EQ(std::string(next), c.nextLine);
        document.SetStream(nullptr);
    }
}

TEST_F(ParseTest, GetPostscriptStringNeverWritesPastItsLimit) {
    StreamDocument document;
    std::string following;
    // One hundred lines of 100 bytes after a 200-byte first line. The expected result of limit - 1
    // shows this runs past the limit before the closing quote.
    for (int i = 0; i < 100; ++i)
        following += std::string(100, 'x') + "\n";
    following += "\"\n";
    PPDStream file = Over(following);
    document.SetStream(&file);
    std::string first = "\"" + std::string(200, 'y');
    PPDStream line = Over(first);
    unsigned char out[kQuotesStringSizeLimit + 16];
    // 0xAB fills the buffer and 16 bytes beyond the limit, so any byte written past the allowed
    // range shows up.
    std::memset(out, 0xAB, sizeof out);
    long length = document.GetPostscriptString(line, out, kQuotesStringSizeLimit);
    // The value is cut to limit - 1 bytes and still ends with a line feed.
    EXPECT_EQ(length, static_cast<long>(kQuotesStringSizeLimit - 1));
    EXPECT_EQ(out[length - 1], '\n');
    // From index limit - 1 on, every byte must still be 0xAB: not even a terminator is written
    // there.
    for (size_t i = kQuotesStringSizeLimit - 1; i < sizeof out; ++i)
        EXPECT_EQ(out[i], 0xAB) << i;
    document.SetStream(nullptr);
}

} // namespace
