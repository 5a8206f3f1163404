// KWOWatermark: one watermark as the panel keeps it: placement, colour, font
// and text, built from its serialized form, which it keeps unchanged so that
// fields it does not interpret survive a round trip.
//
// Serialized form: comma-separated fields 1 horizontal offset, 2 vertical
// offset, 3-5 red, green, blue, 6 (kept), 7 first page only ("1"), 8 (kept),
// 9 angle in tenths of a degree, 10-11 (kept), 12 font size, 13 font name;
// everything after the comma that ends field 13 is the text, commas included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class KWOWatermark {
public:
    static constexpr std::size_t kDefinitionSize = 1024;
    static constexpr std::size_t kWideMultibyteLimit = 2055;
    static constexpr std::size_t kFontNameSize = 64;
    static constexpr std::size_t kTextSize = 256;
    static constexpr std::size_t kHexTextSize = 512;

    explicit KWOWatermark(std::string_view definition);
    explicit KWOWatermark(std::wstring_view definition);

    // True exactly for "True".
    void SetFirstPageOnly(std::wstring_view value);
    void SetFirstPageOnly(bool firstPageOnly) { mFirstPageOnly = firstPageOnly; }

    // The text converted for the PPD's language ("Chinese": GBK, "Japanese":
    // Mac Japanese, else ISO Latin 9; the Euro byte A4 moves to 80 except in
    // Japanese) as upper-case hexadecimal. Computed once: later calls return
    // the same text whatever the language.
    const char* GetWMTextInHex(const char* languageVersion);

    std::int32_t HorizontalOffset() const { return mHorizontalOffset; }
    std::int32_t VerticalOffset() const { return mVerticalOffset; }
    std::int32_t Angle() const { return mAngle; } // tenths of a degree
    std::int32_t FontSize() const { return mFontSize; }
    bool FirstPageOnly() const { return mFirstPageOnly; }
    std::int32_t Red() const { return mRed; }
    std::int32_t Green() const { return mGreen; }
    std::int32_t Blue() const { return mBlue; }
    // The serialized form the record was built from (cut to 1023 bytes).
    const char* Definition() const { return mDefinition; }
    // The wide form when the record was built from one, else empty.
    const wchar_t* WideDefinition() const { return mWideDefinition; }
    const char* FontName() const { return mFontName; }
    // UTF-8 until GetWMTextInHex converted it, the converted bytes afterwards.
    const char* Text() const { return mText; }

private:
    void Parse(std::string_view definition);

    std::int32_t mHorizontalOffset = 0;
    std::int32_t mVerticalOffset = 0;
    std::int32_t mAngle = 0;
    std::int32_t mFontSize = 0;
    bool mFirstPageOnly = false;
    std::int32_t mRed = 0;
    std::int32_t mGreen = 0;
    std::int32_t mBlue = 0;
    char mDefinition[kDefinitionSize] = {};
    wchar_t mWideDefinition[kDefinitionSize] = {};
    char mFontName[kFontNameSize] = {};
    char mText[kTextSize] = {};
    char mHexText[kHexTextSize] = {};
};
