// Base64: the encoder's "=" completion and line breaks, the decoder's skipping
// and its stop at "=", and the string/data forms with their short-text rule.
#include "KWOUtils/Base64.h"
#include "KWOUtils/KWCFBase64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Views the text's bytes as unsigned bytes without copying, so the view is only good while the
// text it came from lives.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Sizes the buffer with EncodedLength, then trims it to the count Encode returns; with lineBreaks
// the length includes the newline characters, as the 69-character case below shows.
std::string Encode(std::string_view bytes, bool lineBreaks = false) {
    std::string out(Base64Encoder::EncodedLength(bytes.size(), lineBreaks), '\0');
    out.resize(Base64Encoder::Encode(Bytes(bytes), out, lineBreaks));
    return out;
}

// Decodes into a buffer of capacity bytes and keeps only as many as Decode reports; the same
// decoder may be passed again, so a test can feed one text in pieces.
std::string Decode(Base64Decoder& decoder, std::string_view text, std::size_t capacity = 1024) {
    std::vector<std::uint8_t> out(capacity);
    out.resize(decoder.Decode(text, out));
    return {out.begin(), out.end()};
}

std::string Decode(std::string_view text) {
    Base64Decoder decoder;
    return Decode(decoder, text);
}

cf::Ref<const cf::Data> DataOf(std::string_view bytes) {
    return cf::Adopt(cf::Data::Create(bytes));
}

cf::Ref<const cf::String> StringOf(std::string_view utf8) {
    return cf::Adopt(cf::String::CreateWithUTF8(utf8));
}

// One published pair: raw bytes and their Base64 text with "=" completion.
struct Vector {
    std::string_view bytes;
    std::string_view text;
};

// RFC 4648 section 10.
constexpr Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {"a", "YQ=="},
    {"ab", "YWI="},
    {"abc", "YWJj"},
    {std::string_view("\xff\xfe\x00", 3), "//4A"},
};

TEST(Base64Test, EncodesAndDecodesPublishedVectors) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(Encode(v.bytes), v.text) << v.text;
        EXPECT_EQ(Decode(v.text), v.bytes) << v.text;
        auto text = cf::Adopt(KWCFBase64CreateEncodedString(DataOf(v.bytes).get()));
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->EqualsUTF8(v.text)) << v.text;
        auto data = cf::Adopt(KWCFBase64CreateDecodedData(StringOf(v.text).get()));
        ASSERT_TRUE(data);
        // The data form gives empty data for text shorter than 4 characters, so the empty vector
        // expects "" there; every other vector here has at least 4 characters.
        EXPECT_EQ(data->View(), v.text.size() < 4 ? "" : v.bytes) << v.text;
    }
}

TEST(Base64Test, RoundTripsEveryLengthAndByte) {
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(Decode(Encode(bytes)), bytes) << i;
        if (bytes.size() >= 2) {
            // The platform-string forms are checked here only from two bytes on.
            auto text = cf::Adopt(KWCFBase64CreateEncodedString(DataOf(bytes).get()));
            auto data = cf::Adopt(KWCFBase64CreateDecodedData(text.get()));
            EXPECT_EQ(data->View(), bytes) << i;
        }
        // Since 37 and 256 share no factor, any 256 consecutive values of i give all 256 byte
        // values: i = 0 gives 11, and i = 7 gives 270, which wraps to 14.
        bytes.push_back(static_cast<char>(i * 37 + 11));
    }
}

TEST(Base64Test, LineBreakFollowsEvery64Characters) {
    // 49 bytes make 17 groups of 4 characters, 68 in all; the newline after the 64th makes 69, and
    // the last 4 characters carry the single leftover byte.
    std::string bytes(49, 'x'); // 68 characters
    std::string text = Encode(bytes, true);
    ASSERT_EQ(text.size(), 69u);
    EXPECT_EQ(text.find('\n'), 64u);
    EXPECT_EQ(text.substr(65), "eA==");
    // 48 bytes give exactly 64 characters, and the newline still follows them at the very end; 96
    // bytes give 128 characters and two newlines.
    EXPECT_EQ(Encode(std::string(48, 'x'), true).back(), '\n');
    EXPECT_EQ(Encode(std::string(96, 'x'), true).size(), 128u + 2u);
    EXPECT_EQ(Encode(bytes).find('\n'), std::string::npos);
    EXPECT_EQ(Decode(text), bytes);
}

TEST(Base64Test, EncoderWritesNothingIntoTooSmallBuffer) {
    std::string out(3, '#');
    // Four characters are needed and only three places given, so Encode returns 0 and leaves the
    // buffer as it was.
    EXPECT_EQ(Base64Encoder::Encode(Bytes("ab"), out, false), 0u);
    EXPECT_EQ(out, "###");
}

TEST(Base64Test, DecoderSkipsForeignCharactersAndStopsAtFirstFill) {
    // Carriage return, line feed, space, tab and "!" are passed over; only the alphabet characters
    // form groups.
    EXPECT_EQ(Decode("Zm9v\r\nYm F\ty!"), "foobar");
    EXPECT_EQ(Decode("YQ==YWJj"), "a");
    EXPECT_EQ(Decode("Y=WJj"), ""); // one character holds no byte

    Base64Decoder decoder;
    // The decoder keeps unfinished characters between calls: "Zm" is held, "9vYm" completes "Zm9v"
    // as "foo" and holds "Ym", and "E=" finishes "YmE=" as "ba".
    EXPECT_EQ(Decode(decoder, "Zm"), "");
    EXPECT_EQ(Decode(decoder, "9vYm"), "foo"); // a group may span pieces
    EXPECT_EQ(Decode(decoder, "E="), "ba");
    EXPECT_EQ(Decode(decoder, "YWJj"), ""); // nothing after "="
}

TEST(Base64Test, DecoderStopsAtEndOfBuffer) {
    Base64Decoder decoder;
    // Only 4 bytes fit, so decoding of the 6 that "Zm9vYmFy" holds stops there.
    EXPECT_EQ(Decode(decoder, "Zm9vYmFy", 4), "foob");
}

TEST(Base64Test, DecodedDataRules) {
    struct Case {
        std::string_view text;
        std::string_view bytes;
    };
    // "é" counts as a character of value 0, so in its case "Y" alone gives 24 shifted left by 2,
    // which is 0x60.
    const Case cases[] = {
        {"YQ", ""},                          // under 4 characters
        {"YWI", ""},                         //
        {"YQ==", "a"},                       // one or two fills dropped
        {"YWJjZA", "abcd"},                  // last group of two
        {"YWJjZGU", "abcde"},                // last group of three
        {"YWJjZ", "abc"},                    // a lone last character gives nothing
        {"A!==", std::string_view("\0", 1)}, // unknown characters count as 0
        {"Y\u00e9==", "\x60"},               // also beyond ASCII
    };
    for (const Case& c : cases) {
        auto data = cf::Adopt(KWCFBase64CreateDecodedData(StringOf(c.text).get()));
        ASSERT_TRUE(data) << c.text;
        EXPECT_EQ(data->View(), c.bytes) << c.text;
    }
    // A null input gives a null result in either direction.
    EXPECT_EQ(KWCFBase64CreateDecodedData(nullptr), nullptr);
    EXPECT_EQ(KWCFBase64CreateEncodedString(nullptr), nullptr);
}

} // namespace
