/*
 * Builds a watermark record from its comma-separated definition, narrow or wide, and turns its
 * text into upper-case hexadecimal bytes in the encoding of the PPD's language. The wide
 * constructor converts to UTF-8 first, so both constructors share Parse. Parse keeps the
 * definition, reads the numeric fields and copies the font name and text into fixed fields.
 * GetWMTextInHex converts the text once and overwrites the stored text with the converted bytes,
 * so Text() is UTF-8 only until that first call.
 */
#include "joboutput/KWOWatermark.h"

#include <cstring>
#include <string>

#include "KWOUtils/StringUtils.h"
#include "platform/TextEncoding.h"

namespace {

// Copies text into a fixed field, cut to size - 1 bytes without splitting a
// UTF-8 sequence.
void CopyUTF8(char* field, std::size_t size, std::string_view text) {
    // Text that fits is copied whole. Otherwise the cut starts at size - 1 and moves back over
    // continuation bytes (10xxxxxx). Example: with size 4 and the text "ab" followed by a
    // three-byte character, the cut at 3 lands on a continuation byte and moves back to 2, so the
    // field holds "ab".
    std::size_t length = text.size() < size ? text.size() : size - 1;
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    if (length > 0)
        std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// An invalid lead byte, including a stray continuation byte, counts as one byte, so the skip in
// ConvertFitting always moves forward.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Converts as many whole characters as fit into `limit` bytes; a character
// the target cannot represent becomes "?".
std::string ConvertFitting(std::string_view in, platform::TextEncoding from,
                           platform::TextEncoding to, std::size_t limit) {
    std::string out(limit, '\0');
    platform::EncodingConverter converter(from, to);
    if (!converter.Valid())
        return {};
    const char* source = in.data();
    std::size_t sourceLeft = in.size();
    char* target = out.data();
    std::size_t targetLeft = limit;
    // Only a bad character keeps the loop going; any other result (done, or the target full) ends
    // it. The bad character is stepped over, a UTF-8 sequence by the length its lead byte gives or
    // else one wchar_t unit. It is replaced by "?" while there is room, and the converter is reset
    // before it resumes.
    while (sourceLeft > 0) {
        auto result = converter.Convert(source, sourceLeft, target, targetLeft);
        if (result != platform::EncodingConverter::Result::InvalidInput)
            break;
        std::size_t skip = from == platform::kTextEncodingUTF8
                               ? Utf8SequenceLength(static_cast<unsigned char>(*source))
                               : sizeof(wchar_t);
        skip = skip < sourceLeft ? skip : sourceLeft;
        source += skip;
        sourceLeft -= skip;
        if (targetLeft == 0)
            break;
        *target++ = '?';
        --targetLeft;
        converter.Reset();
    }
    converter.Flush(target, targetLeft);
    out.resize(limit - targetLeft);
    return out;
}

} // namespace

KWOWatermark::KWOWatermark(std::string_view definition) {
    Parse(definition);
}

KWOWatermark::KWOWatermark(std::wstring_view definition) {
    // The wide units are handed over as raw UTF-32 bytes and converted to at most
    // kWideMultibyteLimit bytes of UTF-8 for Parse. The wide form itself is kept, cut to
    // kDefinitionSize - 1 units.
    std::string_view bytes(reinterpret_cast<const char*>(definition.data()),
                           definition.size() * sizeof(wchar_t));
    std::string narrow =
        ConvertFitting(bytes, platform::kTextEncodingUTF32, platform::kTextEncodingUTF8,
                       kWideMultibyteLimit);
    std::size_t wide = definition.size() < kDefinitionSize ? definition.size() : kDefinitionSize - 1;
    if (wide > 0)
        std::wmemcpy(mWideDefinition, definition.data(), wide);
    mWideDefinition[wide] = L'\0';
    Parse(narrow);
}

void KWOWatermark::Parse(std::string_view definition) {
    CopyUTF8(mDefinition, kDefinitionSize, definition);
    mHexText[0] = '\0';

    // Thirteen fields, then the text.
    std::string_view fields[13];
    std::string_view rest = definition;
    std::size_t count = 0;
    // At most 13 fields are cut at commas, and what follows the thirteenth comma, commas included,
    // is the text. Example: "10,20,255,0,0,x,1,y,450,a,b,12,Helvetica,Hi, there" gives offsets 10
    // and 20, red 255, first page only, angle 450, size 12, font Helvetica and the text "Hi,
    // there". With fewer than 13 fields, the missing fields stay empty and so does the text.
    while (count < 13) {
        std::size_t comma = rest.find(',');
        if (comma == std::string_view::npos) {
            fields[count++] = rest;
            rest = {};
            break;
        }
        fields[count++] = rest.substr(0, comma);
        rest = rest.substr(comma + 1);
    }
    auto number = [&](std::size_t index) {
        return string2Number(std::string(fields[index]).c_str());
    };
    mHorizontalOffset = number(0);
    mVerticalOffset = number(1);
    mRed = number(2);
    mGreen = number(3);
    mBlue = number(4);
    mFirstPageOnly = fields[6] == "1";
    mAngle = number(8);
    mFontSize = number(11);
    CopyUTF8(mFontName, kFontNameSize, fields[12]);
    CopyUTF8(mText, kTextSize, count == 13 ? rest : std::string_view{});
}

void KWOWatermark::SetFirstPageOnly(std::wstring_view value) {
    mFirstPageOnly = value == L"True";
}

const char* KWOWatermark::GetWMTextInHex(const char* languageVersion) {
    // After the first call mText already holds converted bytes, so converting it again would start
    // from the wrong encoding.
    if (mHexText[0] != '\0')
        return mHexText;
    std::string_view language = languageVersion ? languageVersion : "";
    platform::TextEncoding target = language == "Chinese"    ? platform::kTextEncodingGBK
                                    : language == "Japanese" ? platform::kTextEncodingMacJapanese
                                                             : platform::kTextEncodingISOLatin9;
    // The limit of kTextSize - 1 bytes leaves room for the terminator when the result is copied
    // back into mText.
    std::string converted =
        ConvertFitting(mText, platform::kTextEncodingUTF8, target, kTextSize - 1);
    if (target != platform::kTextEncodingMacJapanese) {
        // The Euro sign goes to slot 128, where the re-encoded watermark font
        // has it. In GBK only a one-byte character may change: A4 is also a
        // lead and trail byte of two-byte characters there.
        for (std::size_t i = 0; i < converted.size(); ++i) {
            auto byte = static_cast<unsigned char>(converted[i]);
            // A GBK byte from 81 to FE opens a two-byte character, so that byte and the one after
            // it are passed over.
            if (target == platform::kTextEncodingGBK && byte >= 0x81 && byte != 0xFF) {
                ++i;
                continue;
            }
            if (byte == 0xA4)
                converted[i] = static_cast<char>(0x80);
        }
    }
    std::memcpy(mText, converted.data(), converted.size());
    mText[converted.size()] = '\0';

    // Two digits a byte, so that bytes below 10 keep the string aligned.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::size_t at = 0;
    // At most 255 bytes give 510 digits plus the terminator, which fits in kHexTextSize (512).
    for (unsigned char byte : converted) {
        mHexText[at++] = kDigits[byte >> 4];
        mHexText[at++] = kDigits[byte & 0x0F];
    }
    mHexText[at] = '\0';
    return mHexText;
}
