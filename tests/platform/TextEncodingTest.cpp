/*
 * Checks the text-encoding layer against fixed byte sequences for each supported encoding. Each
 * table entry goes from UTF-8 to the encoding and back with ConvertText, and then through
 * cf::String creation, ToUTF8 and GetBytes, so both paths must produce the same bytes. Further
 * tests cover unknown encoding ids, which give a null name, an invalid converter, a false result
 * and a null string, and the mapping to the closest Mac encoding. They also cover refusal of
 * malformed input and the streaming EncodingConverter. Convert moves the in and out pointers and
 * their counts forward and reports OutputFull, IncompleteInput, InvalidInput or Done.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

#include <bit>

#include "platform/cf/CFString.h"

using namespace platform;
using namespace std::string_view_literals;

namespace {

// One case pairs an encoding with UTF-8 text and the exact bytes expected in that encoding; the
// test converts both ways and compares, so every character chosen must exist in the target
// encoding.
struct EncodingCase {
    TextEncoding encoding;
    std::string_view utf8;
    // Held as string_view built with the sv suffix, so the zero bytes in the UTF-16 cases count
    // toward the size instead of ending the literal.
    std::string_view bytes; // what iconv itself gives for the text
};

// Expected bytes were produced by the iconv program from the UTF-8 text.
const EncodingCase kCases[] = {
    {kTextEncodingMacRoman, "Größe é ñ €", "\x47\x72\x9a\xa7\x65\x20\x8e\x20\x96\x20\xdb"sv},
    {kTextEncodingISOLatin1, "Größe é ñ ¿", "\x47\x72\xf6\xdf\x65\x20\xe9\x20\xf1\x20\xbf"sv},
    {kTextEncodingISOLatin2, "Zażółć gęślą", "\x5a\x61\xbf\xf3\xb3\xe6\x20\x67\xea\xb6\x6c\xb1"sv},
    {kTextEncodingISOLatin5, "İstanbul ğüşı",
     "\xdd\x73\x74\x61\x6e\x62\x75\x6c\x20\xf0\xfc\xfe\xfd"sv},
    {kTextEncodingISOLatin9, "€ Œuvre Šš", "\xa4\x20\xbc\x75\x76\x72\x65\x20\xa6\xa8"sv},
    {kTextEncodingWindowsLatin1, "€ “x” — Größe",
     "\x80\x20\x93\x78\x94\x20\x97\x20\x47\x72\xf6\xdf\x65"sv},
    {kTextEncodingShiftJIS, "日本語 ｶﾀｶﾅ", "\x93\xfa\x96\x7b\x8c\xea\x20\xb6\xc0\xb6\xc5"sv},
    {kTextEncodingMacJapanese, "日本語①", "\x93\xfa\x96\x7b\x8c\xea\x87\x40"sv},
    {kTextEncodingGBK, "中文打印", "\xd6\xd0\xce\xc4\xb4\xf2\xd3\xa1"sv},
    {kTextEncodingUTF8, "Größe 😀", "Größe 😀"sv},
    {kTextEncodingUTF16LE, "Größe 😀",
     "\x47\x00\x72\x00\xf6\x00\xdf\x00\x65\x00\x20\x00\x3d\xd8\x00\xde"sv},
    {kTextEncodingUTF16BE, "Größe 😀",
     "\x00\x47\x00\x72\x00\xf6\x00\xdf\x00\x65\x00\x20\xd8\x3d\xde\x00"sv},
    {kTextEncodingUnicode, "Größe 😀",
     std::endian::native == std::endian::little
         ? "\x47\x00\x72\x00\xf6\x00\xdf\x00\x65\x00\x20\x00\x3d\xd8\x00\xde"sv
         : "\x00\x47\x00\x72\x00\xf6\x00\xdf\x00\x65\x00\x20\xd8\x3d\xde\x00"sv},
};

} // namespace

// The same out string is reused for every call, so each equality check relies on ConvertText and
// GetBytes replacing its content rather than appending to it.
TEST(TextEncoding, EveryEncodingMatchesIconvBothWays) {
    for (const auto& c : kCases) {
        // Labels any failure inside the loop with the encoding's name, since the loop runs every
        // case in one test.
        SCOPED_TRACE(IconvName(c.encoding));
        ASSERT_TRUE(IsKnownEncoding(c.encoding));
        std::string out;
        ASSERT_TRUE(ConvertText(c.utf8, kTextEncodingUTF8, c.encoding, out));
        EXPECT_EQ(out, c.bytes);
        ASSERT_TRUE(ConvertText(c.bytes, c.encoding, kTextEncodingUTF8, out));
        EXPECT_EQ(out, c.utf8);

        // The string is created straight from the encoded bytes, so reading it back as UTF-8 and
        // re-encoding it checks the string type against the same table as ConvertText.
        cf::Ref<const cf::String> string(cf::String::Create(c.bytes, c.encoding));
        ASSERT_TRUE(string);
        EXPECT_EQ(string->ToUTF8(), c.utf8);
        ASSERT_TRUE(string->GetBytes(c.encoding, out));
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(TextEncoding, UnknownEncodings) {
    EXPECT_EQ(IconvName(kTextEncodingUnknown), nullptr);
    EXPECT_FALSE(IsKnownEncoding(0x7777));
    EXPECT_FALSE(EncodingConverter(kTextEncodingUnknown, kTextEncodingUTF8).Valid());
    // The output starts non-empty so the test can see that a failed conversion leaves it empty.
    std::string out = "stale";
    EXPECT_FALSE(ConvertText("abc", 0x7777, kTextEncodingUTF8, out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(cf::String::Create("abc", 0x7777), nullptr);
}

TEST(TextEncoding, MostCompatibleMacEncoding) {
    // UTF-8 maps to the Unicode encoding, Latin-1 to Mac Roman, Shift JIS and Mac Japanese both to
    // Mac Japanese, and GBK to no Mac encoding at all.
    EXPECT_EQ(MostCompatibleMacStringEncoding(kTextEncodingUTF8), kTextEncodingUnicode);
    EXPECT_EQ(MostCompatibleMacStringEncoding(kTextEncodingISOLatin1), kTextEncodingMacRoman);
    EXPECT_EQ(MostCompatibleMacStringEncoding(kTextEncodingShiftJIS), kTextEncodingMacJapanese);
    EXPECT_EQ(MostCompatibleMacStringEncoding(kTextEncodingMacJapanese), kTextEncodingMacJapanese);
    EXPECT_EQ(MostCompatibleMacStringEncoding(kTextEncodingGBK), kTextEncodingUnknown);
}

TEST(TextEncoding, InvalidInputIsRefused) {
    std::string out;
    // 0xFF and 0xFE never occur in UTF-8, and the lone Shift JIS byte is the first half of a
    // two-byte pair with nothing after it.
    EXPECT_FALSE(ConvertText("\xff\xfe"sv, kTextEncodingUTF8, kTextEncodingMacRoman, out));
    EXPECT_FALSE(ConvertText("\x93"sv, kTextEncodingShiftJIS, kTextEncodingUTF8, out)); // cut pair
    // 0xC3 opens a two-byte UTF-8 sequence, and the input ends right after it.
    EXPECT_EQ(cf::String::Create("\xc3"sv, kTextEncodingUTF8), nullptr);
    EXPECT_EQ(cf::String::CreateWithUTF8("\xed\xa0\x80"sv), nullptr); // encoded surrogate
    EXPECT_EQ(cf::String::CreateWithUTF8("\xc0\xaf"sv), nullptr);     // overlong
}

TEST(EncodingConverter, OutputFullThenContinue) {
    EncodingConverter converter(kTextEncodingUTF8, kTextEncodingUTF16BE);
    ASSERT_TRUE(converter.Valid());
    // With a four-byte buffer, a and é fill it with two two-byte units; the call returns
    // OutputFull and leaves in on the three UTF-8 bytes of 日.
    std::string_view text = "aé日"; // 2 + 2 + 2 output bytes
    const char* in = text.data();
    size_t inLeft = text.size();
    char buffer[4];
    char* out = buffer;
    size_t outLeft = sizeof buffer;
    EXPECT_EQ(converter.Convert(in, inLeft, out, outLeft), EncodingConverter::Result::OutputFull);
    EXPECT_EQ(outLeft, 0u);
    EXPECT_EQ(std::string_view(buffer, 4), "\x00\x61\x00\xe9"sv);
    EXPECT_EQ(inLeft, 3u); // only 日 is left

    // Only the output side is reset; in and inLeft carry on from where the first call stopped, so
    // the converter finishes the same text.
    out = buffer;
    outLeft = sizeof buffer;
    EXPECT_EQ(converter.Convert(in, inLeft, out, outLeft), EncodingConverter::Result::Done);
    EXPECT_EQ(inLeft, 0u);
    EXPECT_EQ(std::string_view(buffer, 2), "\x65\xe5"sv);
    // out and outLeft still point past the two bytes just written, and Flush must report Done with
    // nothing pending.
    EXPECT_EQ(converter.Flush(out, outLeft), EncodingConverter::Result::Done);
}

TEST(EncodingConverter, IncompleteAndInvalidInputStopAtTheBadByte) {
    EncodingConverter converter(kTextEncodingUTF8, kTextEncodingISOLatin1);
    char buffer[16];
    {
        // a and b convert, but the trailing 0xC3 starts a sequence that never completes, so one
        // input byte is left.
        std::string_view text = "ab\xc3"sv;
        const char* in = text.data();
        size_t inLeft = text.size();
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        EXPECT_EQ(converter.Convert(in, inLeft, out, outLeft),
                  EncodingConverter::Result::IncompleteInput);
        EXPECT_EQ(inLeft, 1u);
    }
    // The converter may still hold the cut sequence, so Reset comes before the second text.
    converter.Reset();
    {
        std::string_view text = "a日b"; // 日 has no Latin-1 form
        const char* in = text.data();
        size_t inLeft = text.size();
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        EXPECT_EQ(converter.Convert(in, inLeft, out, outLeft),
                  EncodingConverter::Result::InvalidInput);
        // Only a was consumed: in stops on the first byte of the character that cannot be
        // converted.
        EXPECT_EQ(in, text.data() + 1);
    }
}

TEST(EncodingConverter, MoveLeavesSourceInvalid) {
    EncodingConverter a(kTextEncodingMacRoman, kTextEncodingUTF8);
    // The moved-from converter must report itself invalid rather than share the handle with b.
    EncodingConverter b(std::move(a));
    EXPECT_FALSE(a.Valid()); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(b.Valid());
    a = std::move(b);
    EXPECT_TRUE(a.Valid());
    // Move assignment carries the encoding pair with it, so From still reports Mac Roman.
    EXPECT_EQ(a.From(), kTextEncodingMacRoman);
}

// Released converters are reused: a handle must come back only for its own
// pair, and in its initial state even when its last user stopped mid-text.
TEST(EncodingConverter, ReleasedConvertersComeBackCleanAndOnlyForTheirPair) {
    // Converts a whole short text in a fresh converter, ignores the results and returns only the
    // bytes written, the buffer size minus what is left.
    auto convert = [](TextEncoding from, TextEncoding to, std::string_view text) {
        EncodingConverter converter(from, to);
        char buffer[16];
        const char* in = text.data();
        size_t inLeft = text.size();
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        converter.Convert(in, inLeft, out, outLeft);
        converter.Flush(out, outLeft);
        return std::string(buffer, sizeof buffer - outLeft);
    };
    // Several rounds, so that converters dropped in one round are there to be handed out in the
    // next.
    for (int round = 0; round < 3; ++round) {
        {
            // Dropped while holding half of a character; the next UTF-8 to UTF-16BE conversion
            // must not see those bytes.
            EncodingConverter stopped(kTextEncodingUTF8, kTextEncodingUTF16BE);
            std::string_view text = "a\xe6\x97"sv; // ends inside a character
            const char* in = text.data();
            size_t inLeft = text.size();
            char buffer[16];
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            EXPECT_EQ(stopped.Convert(in, inLeft, out, outLeft),
                      EncodingConverter::Result::IncompleteInput);
        }
        // The three pairs differ only in byte order or direction, so a handle given to the wrong
        // pair shows up as swapped or wrong bytes.
        EXPECT_EQ(convert(kTextEncodingUTF8, kTextEncodingUTF16LE, "a"), "\x61\x00"sv);
        EXPECT_EQ(convert(kTextEncodingUTF8, kTextEncodingUTF16BE, "b"), "\x00\x62"sv);
        EXPECT_EQ(convert(kTextEncodingUTF16BE, kTextEncodingUTF8, "\x00\x63"sv), "c");
    }
}
