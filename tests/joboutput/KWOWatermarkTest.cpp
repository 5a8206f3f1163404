// The watermark record: its serialized form, the wide form and its cut, the
// text conversion per language with the Euro rule, and the cached hex text.
#include "joboutput/KWOWatermark.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fields are split on commas up to the font name; everything after the thirteenth comma is the
// text, commas included.
TEST(KWOWatermark, SerializedFormKeepsTheCommaOfTheText) {
    const char* form = "10,20,255,0,0,x,1,y,450,a,b,48,Helvetica,CONFIDENTIAL, SAMPLE";
    KWOWatermark mark{std::string_view(form)};
    EXPECT_EQ(mark.HorizontalOffset(), 10);
    EXPECT_EQ(mark.VerticalOffset(), 20);
    EXPECT_EQ(mark.Red(), 255);
    EXPECT_EQ(mark.Green(), 0);
    EXPECT_EQ(mark.Blue(), 0);
    EXPECT_TRUE(mark.FirstPageOnly());
    EXPECT_EQ(mark.Angle(), 450);
    EXPECT_EQ(mark.FontSize(), 48);
    EXPECT_STREQ(mark.FontName(), "Helvetica");
    EXPECT_STREQ(mark.Text(), "CONFIDENTIAL, SAMPLE");
    // Fields 6, 8, 10 and 11 are not interpreted but survive in the definition.
    EXPECT_STREQ(mark.Definition(), form);
    // Parsing the stored definition again gives the same text, so the form round-trips.
    EXPECT_STREQ(KWOWatermark(std::string_view(mark.Definition())).Text(), mark.Text());
}

// Missing fields read as zero or empty. The first-page field is true only for 1, so "yes" gives
// false, and a trailing comma gives an empty text.
TEST(KWOWatermark, ShortOrOddFormsGiveZerosNotGarbage) {
    struct Row {
        const char* form;
        bool firstPage;
        const char* font;
        const char* text;
    } rows[] = {
        {"", false, "", ""},
        {"1,2,3", false, "", ""},
        {"0,0,0,0,0,0,yes,0,0,0,0,12,Courier", false, "Courier", ""},
        {"0,0,0,0,0,0,1,0,0,0,0,12,Courier,", true, "Courier", ""},
    };
    for (const Row& row : rows) {
        KWOWatermark mark{std::string_view(row.form)};
        EXPECT_EQ(mark.FirstPageOnly(), row.firstPage) << row.form;
        EXPECT_STREQ(mark.FontName(), row.font) << row.form;
        EXPECT_STREQ(mark.Text(), row.text) << row.form;
    }
}

// The font name is cut to 63 bytes. The text's 254 letters plus two two-byte characters make 258
// bytes; the cut keeps the 254 letters rather than split the first accented character, while the
// definition keeps all 27 + 100 + 1 + 258 bytes.
TEST(KWOWatermark, FixedFieldsAreCutOnCharacterBoundaries) {
    std::string font(100, 'F');
    std::string text = std::string(254, 'a') + "\u00e9\u00e9"; // 258 bytes of UTF-8
    KWOWatermark mark{std::string_view("1,2,3,4,5,6,7,8,9,10,11,12," + font + "," + text)};
    EXPECT_EQ(std::string(mark.FontName()), std::string(63, 'F'));
    EXPECT_EQ(std::string(mark.Text()), std::string(254, 'a'));
    EXPECT_EQ(std::string(mark.Definition()).size(), 27u + 100u + 1u + 258u);
}

// The wide definition is kept as given, and the fields and text, including a negative angle, are
// read from its converted form.
TEST(KWOWatermark, WideFormIsConvertedAndCutAt2055Bytes) {
    std::wstring form = L"5,6,0,0,255,0,0,0,-300,0,0,36,Times-Roman,\u00c9t\u00e9";
    KWOWatermark mark{std::wstring_view(form)};
    EXPECT_EQ(mark.Angle(), -300);
    EXPECT_STREQ(mark.Text(), "\u00c9t\u00e9");
    EXPECT_EQ(std::wstring(mark.WideDefinition()), form);

    // 700 three-byte characters: the multibyte form stops at 685 whole ones.
    std::wstring longForm = std::wstring(700, L'\u20ac');
    KWOWatermark cut{std::wstring_view(longForm)};
    // Only the multibyte definition is cut; the wide one keeps all 700 characters, and the cut
    // falls on a whole three-byte character.
    EXPECT_EQ(std::wstring(cut.WideDefinition()).size(), 700u);
    EXPECT_EQ(std::string(cut.Definition()).size(), 1023u / 3 * 3);
}

// The rows run in order on one record, so "true" after "True" also proves that a non-matching
// value sets the flag back to false.
TEST(KWOWatermark, SetFirstPageOnlyTakesExactlyTrue) {
    KWOWatermark mark{std::string_view("0,0,0,0,0,0,1,0,0,0,0,12,Courier,x")};
    for (auto [value, expected] : {std::pair{L"False", false}, {L"True", true}, {L"true", false},
                                   {L"1", false}, {L"True ", false}}) {
        mark.SetFirstPageOnly(std::wstring_view(value));
        EXPECT_EQ(mark.FirstPageOnly(), expected) << value;
    }
}

// Each byte becomes two upper-case hex digits. English, French and no language use Latin 9 with
// the Euro moved from A4 to 80, and characters outside Latin 9 become 3F. Chinese and Japanese use
// two-byte encodings, and there the A4 move leaves bytes inside two-byte characters alone.
TEST(KWOWatermark, HexTextPerLanguage) {
    struct Row {
        const char* language;
        const char* text;
        const char* hex;
    } rows[] = {
        {"English", "A\u20ac", "4180"},          // Euro: Latin 9 A4 moves to 80
        {"French", "\u00e9t\u00e9", "E974E9"},   // Latin 9
        {"English", "Tab\tA", "54616209" "41"},  // two digits for every byte
        {"English", "\u4e2d", "3F"},             // not in Latin 9
        {"Chinese", "\u4e2d\u20ac", "D6D080"},   // GBK
        {"Chinese", "\u6328\u3042", "B0A4A4A2"}, // A4 inside two-byte characters stays
        {"Japanese", "\u65e5\u672c", "93FA967B"},
        {nullptr, "A", "41"},
    };
    for (const Row& row : rows) {
        KWOWatermark mark{std::string_view(std::string("0,0,0,0,0,0,0,0,0,0,0,12,F,") + row.text)};
        EXPECT_STREQ(mark.GetWMTextInHex(row.language), row.hex)
            << (row.language ? row.language : "(none)") << " " << row.text;
    }
}

// The first call converts the stored text in place and caches the hex, so later calls return it
// whatever the language, and Text then gives the converted bytes.
TEST(KWOWatermark, SecondCallReturnsTheCachedHexEvenForAnotherLanguage) {
    KWOWatermark mark{std::string_view("0,0,0,0,0,0,0,0,0,0,0,12,F,\u20ac5")};
    EXPECT_STREQ(mark.GetWMTextInHex("English"), "8035");
    EXPECT_STREQ(mark.GetWMTextInHex("Japanese"), "8035");
    EXPECT_STREQ(mark.Text(), "\x80" "5");
}

} // namespace
