// TextConverter: turns PPD texts (with their <hex> substrings) from the PPD's
// "*LanguageEncoding" into platform strings or into the host's 8-bit encoding.
// HexLanguageExceptions: the languages whose raw 8-bit bytes are read in the
// document's own encoding rather than as Mac OS Roman.
// CFStringToExternal / ExtenalToCFString: the UTF-16 form kept in saved settings.
#pragma once

#include "KWOUtils/CString.h"
#include "platform/TextEncoding.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace cf {
class String;
}

// Status values of the converter besides 0 (success), -50 and -108.
inline constexpr int32_t kTextConverterNoConverter = -8700;
inline constexpr int32_t kTextConverterBadInput = -8701;
inline constexpr int32_t kTextConverterIncompleteInput = -8702;

class HexLanguageExceptions {
public:
    HexLanguageExceptions();
    virtual ~HexLanguageExceptions();

    bool IsException(char const* name) const;
    size_t Count() const { return mNames.size(); }

private:
    std::set<std::string, std::less<>> mNames;
};

class TextConverter {
public:
    // From the document's "*LanguageEncoding" and "*LanguageVersion" texts; the
    // output is the host's current system text encoding.
    TextConverter(CString const& languageEncoding, CString const& languageVersion);
    // The same with a given output encoding.
    TextConverter(CString const& languageEncoding, CString const& languageVersion,
                  uint32_t outputEncoding);
    TextConverter(uint32_t inputEncoding, uint32_t outputEncoding);
    virtual ~TextConverter();

    TextConverter(TextConverter const&) = delete;
    TextConverter& operator=(TextConverter const&) = delete;

    // (Re)creates the converter from the input to the output encoding.
    int32_t Create();
    bool ValidConverter() const { return mValid; }
    uint32_t GetOutputEncoding() const { return mOutputEncoding; }
    uint32_t GetInputEncoding() const { return mInputEncoding; }
    int32_t Status() const { return mStatus; }

    // The encoding named by a document's "*LanguageEncoding" text.
    static uint32_t GetPPDEncoding(char const* languageEncoding);
    // The host's system text encoding.
    static uint32_t GetCurrentEncoding();
    // Exact-match table of "*LanguageEncoding" names; 0xFFFF when unknown.
    static uint32_t LanguageStringToEncoding(char const* name);

    // Decodes the <hex> sections of input into output (which must hold
    // strlen(input) + 1 bytes) and terminates it. Returns the number of bytes
    // before the terminator.
    static uint64_t DehexBufferFill(char const* input, char* output);

    // Converts the text (terminated, or size bytes) in place from the input to
    // the output encoding; at most size - 1 bytes are written back.
    int32_t Convert(char* text, uint64_t size);

    // A new platform string for a PPD text (read up to its terminator; the
    // length is not used). The caller releases it.
    cf::String const* ConvertToCFString(char const* text, uint64_t length);

    // A new platform string for a document text in the given encoding, made
    // as ConvertToCFString makes it (hex sections decoded; bytes the encoding
    // cannot read shown as Mac OS Roman). The caller releases it.
    static cf::String const* TranslationString(uint32_t inputEncoding, char const* text);

    // The string in the system encoding, or "Translation Error" cut to fit.
    static bool CFStringToCstring(cf::String const* string, char* buffer, uint64_t size);

    static HexLanguageExceptions const mExceptionsList;

private:
    void InitFromDocument(CString const& languageEncoding, CString const& languageVersion);
    int32_t MakeConverter(uint32_t from);
    int32_t ppdStringConvert(char const* text, uint64_t length, std::vector<char>& out,
                             uint64_t& outLength);
    static cf::String const* ConvertDecoded(uint32_t encoding, char const* bytes, uint64_t length);
    static int32_t convertText(platform::EncodingConverter& converter, char const* in,
                               uint64_t inLength, std::vector<char>& out, uint64_t& inUsed,
                               uint64_t& outLength);

    uint32_t mInputEncoding = platform::kTextEncodingUnknown;
    uint32_t mOutputEncoding = platform::kTextEncodingUnknown;
    // Opened on first use: a converter takes some 32 KB, and most documents
    // never convert towards the output encoding.
    platform::EncodingConverter& Converter();
    platform::EncodingConverter mConverter;
    uint32_t mConverterFrom = 0;
    bool mConverterOpen = false;
    int32_t mStatus = 0;
    bool mValid = false;
    CString mLanguageVersion;
    bool mFromDocument = false;
};

// The string's external UTF-16 form (host byte order, with byte-order mark);
// empty for a null string.
std::vector<uint8_t> CFStringToExternal(cf::String const* string);
// The string rebuilt from an external UTF-16 block (big-endian when it has no
// byte-order mark); null for a null block. The caller releases it.
cf::String const* ExtenalToCFString(uint8_t const* bytes, uint64_t length);
