// PPDX: the generic PPD document base. It owns the file, the error list, the
// header values, the text converter made from the file's language settings,
// and the token readers every parse routine reads its lines with.
#pragma once

#include "KWOUtils/CString.h"
#include "core/FileMac.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class PPDFile;
class PPDStream;
class PPDXElement;
class PPDXErrors;
class PPDXErrorObj;
class Settings;
class TextConverter;

namespace cf {
class Array;
class String;
class URL;
} // namespace cf

// A line holds 255 characters and its terminator.
inline constexpr size_t kLineSizeLimit = 256;
// A quoted value (a translation, a block of PostScript code) holds 4095 bytes.
inline constexpr size_t kQuotesStringSizeLimit = 4096;

inline constexpr char kMainKeywordDelimiters[] = " \t:";
inline constexpr char kOptionKeywordDelimiters[] = "/:";
inline constexpr char kTranslationStringDelimiters[] = ":";
inline constexpr char kFlagKeywordDelimiters[] = "|:\"";
inline constexpr char kEndofLineDelimiters[] = "\n\r";
inline constexpr char kConstraintDelimiters[] = " \t";
inline constexpr char kRangeStringDelimiters[] = ";()";
inline constexpr char kFloatRangeStringDelimiters[] = ";()";
inline constexpr char kSpecialOptionKeywordDelimiter[] = ":";

class PPDX {
public:
    // Virtual in this order: destructor, Retain, Release, Parse, ParsePSKeywords.
    virtual ~PPDX();

    PPDX(PPDX const&) = delete;
    PPDX& operator=(PPDX const&) = delete;

    virtual void Retain();
    // Drops one reference; destroys the document and returns true when none is left.
    virtual bool Release();
    virtual void Parse() = 0;
    // Header keywords; every other keyword is ignored. Never an error.
    virtual PPDXErrorObj* ParsePSKeywords(PPDStream& line, char const* keyword);

    // Header values: the stored text, or null before the keyword was read.
    char const* FormatVersion() const { return Text(mFormatVersion); }
    char const* FileVersion() const { return Text(mFileVersion); }
    char const* PCFileName() const { return Text(mPCFileName); }
    char const* LanguageVersion() const { return Text(mLanguageVersion); }
    char const* LanguageEncoding() const { return Text(mLanguageEncoding); }
    char const* ModelName() const { return Text(mModelName); }
    char const* KWVersion() const { return Text(mKWVersion); }
    char const* KWVersionMac() const { return Text(mKWVersionMac); }
    char const* PathToPDE() const { return Text(mPathToPDE); }

    // The converter's output encoding, or 0 without a converter.
    uint32_t GetStringTextEncoding() const;
    TextConverter* GetTextConverter() const { return mTextConverter; }
    PPDXErrors* GetErrors() const { return mErrors; }
    bool AllErrorsFatal(bool allFatal) { return mAllErrorsFatal = allFatal; }
    bool IsValidPrinterName() const { return mValidPrinterName; }
    bool IsValidPPD() const;
    // The file's reference; false when the document has no file.
    bool GetFileSpec(FileRef& out) const;
    // The file's name into out (256 bytes), which is returned; "" without a file.
    char* GetPPDFileName(char* out) const;
    PPDFile* GetFile() const { return mFile; }

    // True when no names are given, else the "*PCFileName" check of the file
    // (a temporary one for the URL when none is given).
    static bool ValidateFileName(cf::URL const* url, cf::Array const* acceptedNames,
                                 PPDFile* file = nullptr);
    static bool ValidateAgainstPCFilename(cf::Array const* acceptedNames, PPDFile* file);
    // True when the store holds a saved document (its marker item).
    static bool HasSavedDocument(Settings& settings);

    // Token readers. A token is at most 255 characters; out holds kLineSizeLimit.
    // Reads to a delimiter (consumed, not stored), the line end or the stream
    // end; no delimiter set reads to the line end. False for an empty token;
    // with strip, true even when only white space was read.
    static bool NextToken(PPDStream& stream, char* out, char const* delimiters, bool strip);
    // The same token as NextToken reads, as a view into the stream's range
    // instead of a copy: what the copy holds up to its terminator.
    static bool NextTokenView(PPDStream& stream, std::string_view& out, char const* delimiters,
                              bool strip);
    // A choice line's first token ("*OptA On/On Label", as NextTokenView reads
    // it up to the colon): the choice keyword follows the first blank, up to
    // the first slash, stripped as a token is; the rest is the translation.
    // Each is cut to a token's size; the choice is empty when there is none.
    struct ChoiceToken {
        std::string_view choice;
        std::string_view translation;
    };
    static ChoiceToken SplitChoiceToken(std::string_view token);
    // The value between double quotes, up to limit - 1 bytes; a value not closed
    // on its line consumes the following lines up to its closing quote. Returns
    // the length plus one for a closed value, 0 for none.
    long GetQuotedString(PPDStream& stream, char* out, size_t limit);
    // A quoted block of PostScript code over one or more lines, every line break
    // stored as one line feed and the block ending with one. Returns its length,
    // 0 when there is none.
    long GetPostscriptString(PPDStream& stream, unsigned char* out, size_t limit);
    // The code of a block that opens and closes on the stream's line, without
    // its closing line feed, when it has fewer than limit - 2 bytes: the
    // stream is then past the closing quote, where GetPostscriptString would
    // leave it. False, with the stream unmoved, for any other block.
    static bool PostscriptOnItsLine(PPDStream& stream, std::string_view& code, size_t limit);
    // What follows the first slash of text into out (kLineSizeLimit bytes); ""
    // when there is no slash.
    static void ParseMainKeyword(char const* text, char* out);
    static void StripLeadingWhiteSpace(char* text);
    static void StripTrailingWhiteSpace(char* text);

protected:
    // An empty document: no file, no error list.
    PPDX();
    // A document on a file; the "*PCFileName" check runs when names are given.
    PPDX(FileRef const& path, cf::Array const* acceptedNames);
    PPDX(cf::URL const* url, cf::Array const* acceptedNames);
    // The base part of a document saved in a store: its file (the URL's when
    // the store's file is gone) and header values. Without the store's marker
    // nothing is made; header values only when the name check passes.
    PPDX(Settings& settings, cf::URL const* url, cf::Array const* acceptedNames);

    // Writes the marker, the file reference and the header strings there are;
    // 0 or the first failing store result.
    int32_t SaveBaseItems(Settings& settings) const;

    // Appends an error (a null error is ignored) to the list.
    void AddError(PPDXErrorObj* error);
    // Makes an error object; null when it cannot be allocated.
    static PPDXErrorObj* NewError(int16_t code, char const* keyword, bool fatal);
    bool AllErrorsFatal() const { return mAllErrorsFatal; }

    // Replaces *field with a copy of value.
    static void StoreString(CString*& field, char const* value);
    static char const* Text(CString const* s) {
        return s && static_cast<char const*>(*s) ? static_cast<char const*>(*s) : nullptr;
    }
    // Remakes the converter once both language settings are known.
    void UpdateTextConverter();
    // A PPD text (cut to a line) converted to a platform string the caller
    // releases; null without a converter, which leaves an element its
    // keyword as display name.
    cf::String const* ConvertText(char const* text) const;
    // Gives the element the text, cut as ConvertText cuts it, as a display
    // name made when first asked for; without a converter the element keeps
    // its default name.
    void NameLater(PPDXElement* element, char const* text) const;

    // The next physical line, whole, from the stream being parsed; false at
    // its end (or with no parse running). The view lasts until the next read.
    bool ReadNextLine(std::string_view& line);
    // The line last read comes again with the next ReadNextLine.
    void PutBackLine();

    bool mValidPPD = false;
    bool mValidPrinterName = true;
    PPDFile* mFile = nullptr;
    PPDXErrors* mErrors = nullptr;
    bool mAllErrorsFatal = false;
    CString* mFormatVersion = nullptr;
    CString* mFileVersion = nullptr;
    CString* mPCFileName = nullptr;
    CString* mLanguageVersion = nullptr;
    CString* mLanguageEncoding = nullptr;
    CString* mModelName = nullptr;
    CString* mKWVersion = nullptr;
    CString* mKWVersionMac = nullptr;
    CString* mPathToPDE = nullptr;
    TextConverter* mTextConverter = nullptr;
    PPDStream* mCurrentStream = nullptr;
    std::string_view mLastLine;
    bool mLinePutBack = false;
    cf::Array const* mAcceptedNames = nullptr;
    int64_t mRetainCount = 0;

private:
    void OpenFile(PPDFile* file, cf::Array const* acceptedNames);
};
