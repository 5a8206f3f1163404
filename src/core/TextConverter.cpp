// TextConverter: hex decoding, in-place 8-bit conversion and platform strings.
#include "core/TextConverter.h"

#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

using platform::EncodingConverter;

namespace {

// Floor for the first output buffer and for each growth step in convertText, so even an empty text
// starts with 32 bytes and each OutputFull adds at least 32.
constexpr uint64_t kMinConversionRoom = 32;

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Callers pass only characters IsHexDigit accepts; any other character falls to the lower-case
// formula and gives a meaningless value.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

bool IsHexSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A section (the bytes strictly between "<" and ">") is valid when it holds only
// hex digits and white space, an even, non-zero number of digits, and no white
// space right before ">".
bool ValidHexSection(char const* begin, char const* end) {
    // An empty section such as "<>" is rejected, so it is copied through as text.
    if (begin >= end)
        return false;
    uint64_t digits = 0;
    for (char const* p = begin; p < end; ++p) {
        if (IsHexDigit(*p))
            ++digits;
        else if (!IsHexSpace(*p))
            return false;
    }
    // Example: "<41 42>" has four digits and passes; "<414>" has three and fails; "<41 >" ends in
    // a space and fails.
    return digits != 0 && digits % 2 == 0 && !IsHexSpace(end[-1]);
}

// PPD texts are bytes; a document declared as Unicode ("UTF-8") holds UTF-8.
platform::TextEncoding ByteSourceEncoding(platform::TextEncoding encoding) {
    return encoding == platform::kTextEncodingUnicode ? platform::kTextEncodingUTF8 : encoding;
}

// OutputFull never reaches here, as convertText grows the buffer for it; every result other than
// Done and IncompleteInput becomes kTextConverterBadInput.
int32_t StatusOf(EncodingConverter::Result result) {
    switch (result) {
    case EncodingConverter::Result::Done:
        return 0;
    case EncodingConverter::Result::IncompleteInput:
        return kTextConverterIncompleteInput;
    default:
        return kTextConverterBadInput;
    }
}

// The last resort for bytes no other encoding reads; see TranslationString.
cf::String const* MacRomanString(char const* bytes, uint64_t length) {
    return cf::String::Create(std::string_view(bytes, length), platform::kTextEncodingMacRoman);
}

} // namespace

// ---------------------------------------------------------------------------
// HexLanguageExceptions

HexLanguageExceptions::HexLanguageExceptions() {
    // The set keeps each name once, so Count() reports distinct names and a repeat in this list
    // adds nothing.
    static char const* const kNames[] = {
        "Japanese", "ChineseTrad", "ChineseSimp", "Chinese",  "Korean", "Czech",
        "Russian",  "Russian",     "Bulg",        "Estonian", "Greek",  "Hungarian",
        "Latvian",  "Lithuanian",  "Polish",      "Romanian", "Slovak", "Slovenian",
    };
    for (char const* name : kNames)
        mNames.insert(name);
}

HexLanguageExceptions::~HexLanguageExceptions() = default;

bool HexLanguageExceptions::IsException(char const* name) const {
    // The std::less<> comparator lets the lookup take a string_view without building a
    // std::string; a null name is never an exception.
    return name && mNames.find(std::string_view(name)) != mNames.end();
}

// ---------------------------------------------------------------------------
// TextConverter

HexLanguageExceptions const TextConverter::mExceptionsList;

// The output encoding and the converter are set only when the document's encoding is known;
// otherwise mValid stays false and Convert answers kTextConverterNoConverter.
TextConverter::TextConverter(CString const& languageEncoding, CString const& languageVersion) {
    InitFromDocument(languageEncoding, languageVersion);
    if (mInputEncoding != platform::kTextEncodingUnknown) {
        mOutputEncoding = GetCurrentEncoding();
        if (mOutputEncoding != platform::kTextEncodingUnknown)
            Create();
    }
}

TextConverter::TextConverter(CString const& languageEncoding, CString const& languageVersion,
                             uint32_t outputEncoding) {
    InitFromDocument(languageEncoding, languageVersion);
    if (mInputEncoding != platform::kTextEncodingUnknown) {
        mOutputEncoding = outputEncoding;
        if (mOutputEncoding != platform::kTextEncodingUnknown)
            Create();
    }
}

// Both encodings must be known for a converter to be made; mFromDocument stays false, so Convert
// never applies the Mac OS Roman rule for 8-bit bytes.
TextConverter::TextConverter(uint32_t inputEncoding, uint32_t outputEncoding)
    : mInputEncoding(inputEncoding), mOutputEncoding(outputEncoding) {
    if (mInputEncoding != platform::kTextEncodingUnknown &&
        mOutputEncoding != platform::kTextEncodingUnknown)
        Create();
}

TextConverter::~TextConverter() = default;

void TextConverter::InitFromDocument(CString const& languageEncoding,
                                     CString const& languageVersion) {
    mFromDocument = true;
    // The language version is kept only with a known encoding; Convert looks it up in the
    // exception list.
    mInputEncoding = GetPPDEncoding(languageEncoding);
    if (mInputEncoding != platform::kTextEncodingUnknown)
        mLanguageVersion = languageVersion;
}

// Only records the source and checks both encodings; the converter itself is built by Converter()
// on first use. Clearing mConverterOpen makes the next Converter() call rebuild it for the new
// source, as after Convert switches to Mac OS Roman.
int32_t TextConverter::MakeConverter(uint32_t from) {
    mConverter = EncodingConverter();
    mConverterOpen = false;
    mConverterFrom = ByteSourceEncoding(from);
    mValid = platform::IsKnownEncoding(mConverterFrom) && platform::IsKnownEncoding(mOutputEncoding);
    mStatus = mValid ? 0 : kTextConverterNoConverter;
    return mStatus;
}

platform::EncodingConverter& TextConverter::Converter() {
    if (!mConverterOpen) {
        mConverter = EncodingConverter(mConverterFrom, mOutputEncoding);
        mConverterOpen = true;
    }
    return mConverter;
}

int32_t TextConverter::Create() {
    return MakeConverter(mInputEncoding);
}

uint32_t TextConverter::GetPPDEncoding(char const* languageEncoding) {
    return LanguageStringToEncoding(languageEncoding);
}

uint32_t TextConverter::GetCurrentEncoding() {
    return platform::SystemTextEncoding();
}

uint32_t TextConverter::LanguageStringToEncoding(char const* name) {
    struct Row {
        char const* name;
        uint32_t encoding;
    };
    static constexpr Row kTable[] = {
        {"ISOLatin1", platform::kTextEncodingISOLatin1},
        {"ISOLatin2", platform::kTextEncodingISOLatin2},
        {"ISOLatin5", platform::kTextEncodingISOLatin5},
        {"JIS83-RKSJ", platform::kTextEncodingShiftJIS},
        {"MacStandard", platform::kTextEncodingMacRoman},
        {"WindowsANSI", platform::kTextEncodingWindowsLatin1},
    };
    if (!name)
        return platform::kTextEncodingUnknown;
    for (Row const& row : kTable)
        if (std::strcmp(name, row.name) == 0)
            return row.encoding;
    // UTF-8 has no table row: it becomes the Mac string encoding the platform finds closest to
    // UTF-8, and the choice is logged.
    if (std::strcmp(name, "UTF-8") == 0) {
        uint32_t encoding = platform::MostCompatibleMacStringEncoding(platform::kTextEncodingUTF8);
        platform::Log("CFStringGetMostCompatibleMacStringEncoding theEncoding = %x (%d)", encoding,
                      static_cast<int>(encoding));
        return encoding;
    }
    return platform::kTextEncodingUnknown;
}

// Example: "a<4142>b" becomes the bytes 'a', 0x41, 0x42, 'b' and returns 4. Output is never longer
// than input, since two digits plus brackets shrink to one byte, which is why strlen(input) + 1
// bytes suffice.
uint64_t TextConverter::DehexBufferFill(char const* input, char* output) {
    if (!output)
        return 0;
    if (!input) {
        *output = '\0';
        return 0;
    }
    char* out = output;
    char const* segment = input;
    for (;;) {
        char const* open = std::strchr(segment, '<');
        // The first '>' after segment is taken even when it lies before '<'; then close < open and
        // the rest is copied unchanged, so "a>b<41>" is not decoded at all.
        char const* close = open ? std::strchr(segment, '>') : nullptr;
        if (!open || !close || close < open || !ValidHexSection(open + 1, close)) {
            // No further section, or an invalid one: the rest goes through unchanged.
            uint64_t rest = std::strlen(segment);
            // The terminator is copied too, so output always ends terminated.
            std::memcpy(out, segment, rest + 1);
            return static_cast<uint64_t>(out - output) + rest;
        }
        std::memcpy(out, segment, static_cast<size_t>(open - segment));
        out += open - segment;
        // high holds the first digit of a pair until its partner arrives; white space between
        // digits is skipped, so "<4 1>" gives the byte 0x41, and the even digit count leaves no
        // half byte.
        int high = -1;
        for (char const* p = open + 1; p < close; ++p) {
            if (!IsHexDigit(*p))
                continue;
            if (high < 0) {
                high = HexValue(*p);
            } else {
                *out++ = static_cast<char>((high << 4) | HexValue(*p));
                high = -1;
            }
        }
        // Scanning resumes after the '>', so several sections in one text are each decoded.
        segment = close + 1;
    }
}

int32_t TextConverter::convertText(EncodingConverter& converter, char const* in, uint64_t inLength,
                                   std::vector<char>& out, uint64_t& inUsed, uint64_t& outLength) {
    // Both counts are cleared first, so callers read zero after an early failure.
    inUsed = 0;
    outLength = 0;
    try {
        // The first size is also the growth step: a 96-byte buffer grows to 192, then 288, on each
        // OutputFull.
        size_t step = std::max<size_t>(out.size(), kMinConversionRoom);
        out.resize(step);
        // Reset clears state left from an earlier text, which matters because ConvertDecoded
        // reuses one converter per thread.
        converter.Reset();
        char const* inPos = in;
        size_t inLeft = inLength;
        bool flushing = false;
        for (;;) {
            char* outPos = out.data() + outLength;
            size_t outLeft = out.size() - outLength;
            EncodingConverter::Result result =
                flushing ? converter.Flush(outPos, outLeft)
                         : converter.Convert(inPos, inLeft, outPos, outLeft);
            // The counts are taken from the positions the converter left behind; since resizing
            // may move out, outPos is recomputed from out.data() at the top of each pass.
            outLength = static_cast<uint64_t>(outPos - out.data());
            inUsed = static_cast<uint64_t>(inPos - in);
            if (result == EncodingConverter::Result::OutputFull) {
                out.resize(out.size() + step);
                continue;
            }
            if (result != EncodingConverter::Result::Done)
                return StatusOf(result);
            if (flushing)
                return 0;
            // Once all input is converted, one more pass flushes what the converter still holds;
            // Done from that flush ends with 0.
            flushing = true;
        }
    } catch (std::bad_alloc const&) {
        // Allocation failure returns -108, the value used for it throughout this file.
        return -108;
    }
}

int32_t TextConverter::ppdStringConvert(char const* text, uint64_t length, std::vector<char>& out,
                                        uint64_t& outLength) {
    std::vector<char> decoded;
    try {
        // decoded needs length + 1 bytes, as DehexBufferFill requires; out starts at three bytes
        // per input byte, at least 32, and convertText grows it when needed.
        decoded.resize(length + 1);
        out.resize(std::max<uint64_t>(length * 3, kMinConversionRoom));
    } catch (std::bad_alloc const&) {
        return -108;
    }
    uint64_t decodedLength = DehexBufferFill(text, decoded.data());
    // Without a valid converter the decoded bytes are passed on unconverted, with status 0.
    if (!Converter().Valid()) {
        std::copy_n(decoded.data(), decodedLength, out.data());
        outLength = decodedLength;
        return 0;
    }
    uint64_t inUsed = 0;
    int32_t status = convertText(Converter(), decoded.data(), decodedLength, out, inUsed, outLength);
    // Towards Shift-JIS a character cut at the end of the text is dropped, not
    // reported; whole characters are never dropped, whatever the byte count.
    if (status == kTextConverterIncompleteInput &&
        mOutputEncoding == platform::kTextEncodingShiftJIS)
        status = 0;
    return status;
}

int32_t TextConverter::Convert(char* text, uint64_t size) {
    if (!mValid)
        return mStatus = kTextConverterNoConverter;
    if (!text)
        return mStatus = -50;
    // strnlen keeps the scan inside size bytes when the text has no terminator.
    uint64_t length = strnlen(text, size);

    // The rule concerns document texts; a converter between two given encodings
    // has no document language and its input is known to be what it says.
    if (mFromDocument && !mExceptionsList.IsException(mLanguageVersion)) {
        // An all-ASCII text leaves the source encoding as it is; MakeConverter replaces
        // mConverterFrom, so a switch holds for every later text.
        bool eightBit = std::any_of(text, text + length,
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        // Such bytes are taken as Mac OS Roman from now on.
        if (eightBit && mConverterFrom != platform::kTextEncodingMacRoman &&
            MakeConverter(platform::kTextEncodingMacRoman) != 0)
            return mStatus;
    }

    std::vector<char> out;
    uint64_t outLength = 0;
    int32_t status;
    try {
        // The text may fill its buffer without a terminator.
        std::string terminated(text, length);
        // The conversion reads the copy, so its result can be written back into text afterwards.
        status = ppdStringConvert(terminated.c_str(), length, out, outLength);
    } catch (std::bad_alloc const&) {
        status = -108;
    }
    mStatus = status;
    if (status == 0 && size > 0) {
        // Output that does not fit is cut: with size 8 and 12 converted bytes, 7 are copied and
        // text[7] ends it. On failure nothing is written back and text keeps its old bytes.
        uint64_t n = std::min(outLength, size - 1);
        std::memcpy(text, out.data(), n);
        text[n] = '\0';
    }
    return mStatus;
}

// Texts of the encodings the platform string cannot read itself go through
// Unicode; the converter is kept for the next text of the same encoding.
cf::String const* TextConverter::ConvertDecoded(uint32_t encoding, char const* bytes,
                                                uint64_t length) {
    std::string_view view(bytes, length);
    switch (encoding) {
    case platform::kTextEncodingMacRoman:
    case platform::kTextEncodingISOLatin1:
    case platform::kTextEncodingWindowsLatin1:
        return cf::String::Create(view, encoding);
    case platform::kTextEncodingISOLatin2:
    case platform::kTextEncodingShiftJIS:
    case platform::kTextEncodingISOLatin5: {
        // One converter per thread, kept between calls and rebuilt only when the source encoding
        // changes, so threads never share its state.
        thread_local EncodingConverter toUnicode;
        if (!toUnicode.Valid() || toUnicode.From() != encoding)
            toUnicode = EncodingConverter(encoding, platform::kTextEncodingUnicode);
        if (!toUnicode.Valid())
            return nullptr;
        std::vector<char> out;
        uint64_t inUsed = 0;
        uint64_t outLength = 0;
        try {
            // Four bytes per input byte leave room for the UTF-16 output; convertText grows it
            // further if needed.
            out.resize(length * 4);
        } catch (std::bad_alloc const&) {
            return nullptr;
        }
        if (convertText(toUnicode, bytes, length, out, inUsed, outLength) != 0)
            return nullptr;
        // outLength counts bytes; two make one UTF-16 unit, and a stray odd byte is left out.
        std::u16string units(outLength / 2, u'\0');
        std::memcpy(units.data(), out.data(), units.size() * sizeof(char16_t));
        return cf::String::CreateWithCharacters(units);
    }
    default:
        // Any other encoding, Unicode included, is read as UTF-8.
        return cf::String::CreateWithUTF8(view);
    }
}

cf::String const* TextConverter::ConvertToCFString(char const* text, uint64_t /*length*/) {
    // The length argument is ignored; the text is read to its terminator.
    return TranslationString(mInputEncoding, text);
}

cf::String const* TextConverter::TranslationString(uint32_t inputEncoding, char const* text) {
    // A null text gives an empty platform string rather than null.
    if (!text)
        text = "";
    // Most texts have no hex section: nothing to decode.
    if (!std::strchr(text, '<')) {
        size_t const length = std::strlen(text);
        if (cf::String const* s = ConvertDecoded(inputEncoding, text, length))
            return s;
        return MacRomanString(text, length);
    }
    // Short texts, the common case, are decoded on the stack.
    char small[64];
    std::vector<char> large;
    char* decoded = small;
    // strlen + 1 is the size DehexBufferFill requires; texts of up to 63 characters fit in small.
    size_t const size = std::strlen(text) + 1;
    if (size > sizeof small) {
        try {
            large.resize(size);
        } catch (std::bad_alloc const&) {
            // Even on allocation failure a string comes back, this fixed message, so callers
            // always get one to release.
            return cf::String::CreateWithUTF8("Out Of Memory");
        }
        decoded = large.data();
    }
    uint64_t length = DehexBufferFill(text, decoded);
    if (cf::String const* s = ConvertDecoded(inputEncoding, decoded, length))
        return s;
    // Bytes the document's encoding does not read are shown as Mac OS Roman,
    // which maps every byte, so the text is never lost.
    return MacRomanString(decoded, length);
}

bool TextConverter::CFStringToCstring(cf::String const* string, char* buffer, uint64_t size) {
    if (!buffer || size == 0)
        return false;
    std::string bytes;
    // bytes.size() < size leaves room for the terminator: a 9-byte result needs a buffer of at
    // least 10.
    if (string && string->GetBytes(platform::SystemTextEncoding(), bytes) && bytes.size() < size) {
        std::memcpy(buffer, bytes.data(), bytes.size());
        buffer[bytes.size()] = '\0';
        return true;
    }
    static constexpr char kFailure[] = "Translation Error";
    // The message is cut to fit: with size 10, the nine characters "Translati" and the terminator
    // are written.
    uint64_t n = std::min<uint64_t>(sizeof kFailure - 1, size - 1);
    std::memcpy(buffer, kFailure, n);
    buffer[n] = '\0';
    return false;
}

// ---------------------------------------------------------------------------
// External UTF-16 form

std::vector<uint8_t> CFStringToExternal(cf::String const* string) {
    std::vector<uint8_t> out;
    if (!string)
        return out;
    std::u16string const& units = string->Characters();
    // One extra unit holds the byte-order mark: three characters give 8 bytes.
    out.resize((units.size() + 1) * sizeof(char16_t));
    char16_t const bom = 0xFEFF;
    // The mark and the units are copied in host byte order, so the mark tells a reader which order
    // that was.
    std::memcpy(out.data(), &bom, sizeof bom);
    std::memcpy(out.data() + sizeof bom, units.data(), units.size() * sizeof(char16_t));
    return out;
}

cf::String const* ExtenalToCFString(uint8_t const* bytes, uint64_t length) {
    if (!bytes)
        return nullptr;
    bool bigEndian = true;
    uint64_t start = 0;
    // A mark picks the byte order and is skipped; without one, reading starts at byte 0 as
    // big-endian.
    if (length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        start = 2;
    } else if (length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        bigEndian = false;
        start = 2;
    }
    std::u16string units;
    units.reserve((length - start) / 2);
    // i + 1 < length drops a final odd byte. Example: FF FE 34 12 is little-endian and gives the
    // one unit 0x1234.
    for (uint64_t i = start; i + 1 < length; i += 2) {
        uint8_t a = bytes[i];
        uint8_t b = bytes[i + 1];
        units.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return cf::String::CreateWithCharacters(units);
}
