/*
 * Converts between UTF-8 bytes and wide strings holding one code point per wchar_t, replacing
 * malformed or out-of-range input with U+FFFD instead of failing. The decoder skips one byte per
 * bad sequence, so decoding resumes at the very next byte.
 */
#include "WideText.h"

std::wstring WideFromUTF8(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // Classifies the lead byte: 110xxxxx starts 2 bytes, 1110xxxx 3 and 11110xxx 4. A stray
        // continuation byte, or 0xF8 and above, gives 0.
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        if (length == 0 || i + length > text.size()) {
            wide += L'\uFFFD';
            ++i;
            continue;
        }
        // Masks off the length marker: for 3 bytes, 0x7F>>3 = 0x0F keeps the low four bits of
        // 1110xxxx.
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        wide += valid ? static_cast<wchar_t>(code) : L'\uFFFD';
        // On a bad continuation only the lead is skipped, so the following byte is read again as a
        // possible lead.
        i += valid ? length : 1;
    }
    return wide;
}

std::string UTF8FromWide(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (wchar_t wc : text) {
        auto code = static_cast<char32_t>(wc);
        // Surrogates and values past U+10FFFF have no UTF-8 form of their own, so they are written
        // as U+FFFD in three bytes.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code < 0x80) {
            bytes += static_cast<char>(code);
        } else if (code < 0x800) {
            // Two bytes carry 11 bits: U+00E9 gives 0xC3 0xA9.
            bytes += static_cast<char>(0xC0 | (code >> 6));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += static_cast<char>(0xE0 | (code >> 12));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}
