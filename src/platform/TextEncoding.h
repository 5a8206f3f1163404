// Text encodings addressed by the host's 32-bit encoding numbers, converted
// through iconv.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using TextEncoding = uint32_t;

inline constexpr TextEncoding kTextEncodingMacRoman = 0;
inline constexpr TextEncoding kTextEncodingMacJapanese = 1;
inline constexpr TextEncoding kTextEncodingUnicode = 0x100; // UTF-16, host byte order, no BOM
inline constexpr TextEncoding kTextEncodingISOLatin1 = 0x201;
inline constexpr TextEncoding kTextEncodingISOLatin2 = 0x202;
inline constexpr TextEncoding kTextEncodingISOLatin5 = 0x209;
inline constexpr TextEncoding kTextEncodingISOLatin9 = 0x20F;
inline constexpr TextEncoding kTextEncodingWindowsLatin1 = 0x500;
inline constexpr TextEncoding kTextEncodingASCII = 0x600;
inline constexpr TextEncoding kTextEncodingGBK = 0x631;
inline constexpr TextEncoding kTextEncodingShiftJIS = 0xA01;
inline constexpr TextEncoding kTextEncodingUTF8 = 0x08000100;
inline constexpr TextEncoding kTextEncodingUTF32 = 0x0C000100; // host byte order, no BOM
inline constexpr TextEncoding kTextEncodingUTF16BE = 0x10000100;
inline constexpr TextEncoding kTextEncodingUTF16LE = 0x14000100;
inline constexpr TextEncoding kTextEncodingUTF32BE = 0x18000100;
inline constexpr TextEncoding kTextEncodingUTF32LE = 0x1C000100;
inline constexpr TextEncoding kTextEncodingUnknown = 0xFFFF;

// The iconv name used for an encoding, or null when the encoding is not known.
const char* IconvName(TextEncoding encoding);

// True when IconvName gives a name for the encoding.
bool IsKnownEncoding(TextEncoding encoding);

// True for the one-byte-per-character encodings whose bytes map 1:1 to characters
// (Mac OS Roman, the ISO Latin sets, Windows Latin 1, ASCII).
bool IsSingleByteEncoding(TextEncoding encoding);

// The nearest Mac script encoding for any encoding: Unicode forms give
// kTextEncodingUnicode, Mac encodings themselves, Latin sets Mac OS Roman,
// Shift-JIS Mac Japanese, anything else kTextEncodingUnknown.
TextEncoding MostCompatibleMacStringEncoding(TextEncoding encoding);

// An incremental converter between two encodings. Move-only.
class EncodingConverter {
public:
    enum class Result {
        Done,            // all input consumed
        OutputFull,      // out of output room; call again with more room
        InvalidInput,    // bad or unrepresentable sequence at `in`
        IncompleteInput, // input ends inside a multi-byte sequence
    };

    EncodingConverter() = default; // an invalid converter
    EncodingConverter(TextEncoding from, TextEncoding to);
    ~EncodingConverter();
    EncodingConverter(EncodingConverter&& other) noexcept;
    EncodingConverter& operator=(EncodingConverter&& other) noexcept;
    EncodingConverter(const EncodingConverter&) = delete;
    EncodingConverter& operator=(const EncodingConverter&) = delete;

    // True when both encodings are known and iconv accepted the pair.
    bool Valid() const { return mHandle != nullptr; }
    TextEncoding From() const { return mFrom; }
    TextEncoding To() const { return mTo; }

    // Converts as much as fits; advances `in`/`out` and lowers the counts.
    Result Convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft);
    // Writes any shift sequence that ends the output (stateful encodings).
    Result Flush(char*& out, size_t& outLeft);
    // Returns to the initial shift state.
    void Reset();

private:
    void* mHandle = nullptr; // iconv_t
    TextEncoding mFrom = kTextEncodingUnknown;
    TextEncoding mTo = kTextEncodingUnknown;
};

// Converts a whole text; false (out cleared) on an unknown encoding or bad or
// unrepresentable input.
bool ConvertText(std::string_view in, TextEncoding from, TextEncoding to, std::string& out);

// Appends one code point as UTF-8 (the caller replaces invalid ones first).
void AppendUTF8(std::string& out, char32_t codePoint);

} // namespace platform
