// PPDX: construction and destruction of the document base, its header
// keywords, the "*PCFileName" check and the display-name helpers.
#include "PPDX/PPDObjects/PPDX.h"

#include "KWOUtils/BoyerMoore.h"
#include "PPDX/PPDObjects/PPDXElement.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "PPDX/Utilities/PPDStream.h"
#include "core/PPDFile.h"
#include "core/TextConverter.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

// The "*PCFileName" check reads this much of the file.
constexpr int64_t kPCFileNameProbeSize = 4096;
// The window after "*PCFileName:" in which an accepted name must occur.
constexpr int64_t kPCFileNameWindow = 32;
// The search uses the keyword's 11 characters without the terminator; the name check then starts
// 12 bytes in, past the keyword and its colon.
constexpr char kPCFileNameKeyword[] = "*PCFileName";

} // namespace

PPDX::PPDX() = default;

// If the file cannot be allocated, mFile is null and the name check fails, so mValidPrinterName
// turns false whenever names were given.
PPDX::PPDX(FileRef const& path, cf::Array const* acceptedNames) {
    OpenFile(new (std::nothrow) PPDFile(path), acceptedNames);
}

PPDX::PPDX(cf::URL const* url, cf::Array const* acceptedNames) {
    OpenFile(new (std::nothrow) PPDFile(url), acceptedNames);
}

// The error list is made for every opened document. mValidPrinterName stays true when no names are
// given.
void PPDX::OpenFile(PPDFile* file, cf::Array const* acceptedNames) {
    mErrors = new (std::nothrow) PPDXErrors();
    mFile = file;
    mAcceptedNames = acceptedNames;
    if (acceptedNames)
        mValidPrinterName = ValidateAgainstPCFilename(acceptedNames, mFile);
    // The names are only borrowed for the check.
    mAcceptedNames = nullptr;
}

// Deletes the file, the error list (emptied through DeleteErrors first), every header string and
// the converter. mCurrentStream and mAcceptedNames are not deleted here.
PPDX::~PPDX() {
    delete mFile;
    if (mErrors) {
        mErrors->DeleteErrors();
        delete mErrors;
    }
    for (CString* s : {mFormatVersion, mFileVersion, mPCFileName, mLanguageVersion,
                       mLanguageEncoding, mModelName, mKWVersion, mKWVersionMac, mPathToPDE})
        delete s;
    delete mTextConverter;
}

void PPDX::Retain() {
    ++mRetainCount;
}

// The count starts at 0, so a document never retained is destroyed by its first Release (0 drops
// to -1). After two Retain calls, the first Release leaves 1 and returns false; the second reaches
// 0 and deletes.
bool PPDX::Release() {
    if (--mRetainCount > 0)
        return false;
    delete this;
    return true;
}

// Without an error list a document marked valid counts as valid. When all errors are fatal, any
// error invalidates it; otherwise only errors flagged fatal do.
bool PPDX::IsValidPPD() const {
    if (!mValidPPD)
        return false;
    if (!mErrors)
        return true;
    if (mAllErrorsFatal)
        return mErrors->Empty();
    // Walks with the list's own cursor, as any reader of the list does.
    for (PPDXErrorObj* e = mErrors->First(); e; e = mErrors->Next())
        if (e->IsFatal())
            return false;
    return true;
}

uint32_t PPDX::GetStringTextEncoding() const {
    return mTextConverter ? mTextConverter->GetOutputEncoding() : 0;
}

bool PPDX::GetFileSpec(FileRef& out) const {
    if (!mFile)
        return false;
    out = mFile->Reference();
    return true;
}

char* PPDX::GetPPDFileName(char* out) const {
    out[0] = '\0';
    if (mFile)
        mFile->getFileName(out);
    return out;
}

// The list takes ownership; without a list the error is deleted. Either way the caller must not
// use it afterwards.
void PPDX::AddError(PPDXErrorObj* error) {
    if (!error)
        return;
    if (mErrors)
        mErrors->Add(error);
    else
        delete error;
}

PPDXErrorObj* PPDX::NewError(int16_t code, char const* keyword, bool fatal) {
    return new (std::nothrow) PPDXErrorObj(code, keyword, fatal);
}

// If allocation fails, the field becomes null and its getter answers as if the keyword was never
// read.
void PPDX::StoreString(CString*& field, char const* value) {
    delete field;
    field = new (std::nothrow) CString(value);
}

// Called after each language keyword. A converter exists only once both are stored, and a repeated
// keyword replaces it.
void PPDX::UpdateTextConverter() {
    if (!mLanguageVersion || !mLanguageEncoding)
        return;
    delete mTextConverter;
    mTextConverter = new (std::nothrow) TextConverter(*mLanguageEncoding, *mLanguageVersion);
}

// A null text converts as "" of length 0. A 100-byte text is converted in place with n = 100. For
// a 300-byte text, strnlen stops at 256, which is not below the limit, so its first 255 bytes are
// copied, terminated and converted.
cf::String const* PPDX::ConvertText(char const* text) const {
    if (!mTextConverter)
        return nullptr;
    // Translations are cut to the size of a translation buffer; one that
    // fits (nearly all do) is converted where it is.
    size_t n = text ? strnlen(text, kLineSizeLimit) : 0;
    if (n < kLineSizeLimit)
        return mTextConverter->ConvertToCFString(text ? text : "", n);
    char buffer[kLineSizeLimit];
    n = kLineSizeLimit - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return mTextConverter->ConvertToCFString(buffer, n);
}

void PPDX::NameLater(PPDXElement* element, char const* text) const {
    if (!element || !mTextConverter)
        return;
    // Cut to 255 bytes, the same as ConvertText's copy. The input encoding goes along so the
    // conversion can happen later.
    size_t const n = text ? strnlen(text, kLineSizeLimit - 1) : 0;
    element->DeferUserName(std::string_view(text ? text : "", n),
                           mTextConverter->GetInputEncoding());
}

// Header keywords of the base document: quoted values, or the rest of the line.
namespace {

enum class ValueForm { Quoted, RestOfLine };

// One table row: the keyword, how its value is read, and the member that stores it.
struct HeaderKeyword {
    std::string_view keyword;
    ValueForm form;
    CString* PPDX::*field;
};

} // namespace

// A linear search of the table. Quoted values are read up to their closing quote; the rest-of-line
// ones are read to the line end and stripped. When no value is read, nothing is stored.
PPDXErrorObj* PPDX::ParsePSKeywords(PPDStream& line, char const* keyword) {
    static constexpr HeaderKeyword kHeaderKeywords[] = {
        {"*PCFileName", ValueForm::Quoted, &PPDX::mPCFileName},
        {"*FormatVersion", ValueForm::Quoted, &PPDX::mFormatVersion},
        {"*FileVersion", ValueForm::Quoted, &PPDX::mFileVersion},
        {"*LanguageVersion", ValueForm::RestOfLine, &PPDX::mLanguageVersion},
        {"*LanguageEncoding", ValueForm::RestOfLine, &PPDX::mLanguageEncoding},
        {"*ModelName", ValueForm::Quoted, &PPDX::mModelName},
        {"*APDialogExtension", ValueForm::Quoted, &PPDX::mPathToPDE},
        {"*%KWVersion", ValueForm::Quoted, &PPDX::mKWVersion},
        {"*%KWVersionMac", ValueForm::Quoted, &PPDX::mKWVersionMac},
    };
    std::string_view key(keyword ? keyword : "");
    for (HeaderKeyword const& entry : kHeaderKeywords) {
        if (entry.keyword != key)
            continue;
        char value[kLineSizeLimit];
        bool found = entry.form == ValueForm::Quoted
                         ? GetQuotedString(line, value, kLineSizeLimit) != 0
                         : NextToken(line, value, kEndofLineDelimiters, true);
        if (!found)
            return nullptr;
        // For example, KWVersionMac "a" followed by KWVersion "b" leaves both fields at "a".
        if (entry.field == &PPDX::mKWVersion) {
            // The Mac value wins over the generic one whichever comes first.
            if (!mKWVersionMac)
                StoreString(mKWVersion, value);
        } else if (entry.field == &PPDX::mKWVersionMac) {
            StoreString(mKWVersionMac, value);
            StoreString(mKWVersion, value);
        } else {
            StoreString(this->*entry.field, value);
        }
        if (entry.field == &PPDX::mLanguageVersion || entry.field == &PPDX::mLanguageEncoding)
            UpdateTextConverter();
        return nullptr;
    }
    return nullptr;
}

// The temporary file lives on the stack and is destroyed on return.
bool PPDX::ValidateFileName(cf::URL const* url, cf::Array const* acceptedNames, PPDFile* file) {
    if (!acceptedNames)
        return true;
    if (file)
        return ValidateAgainstPCFilename(acceptedNames, file);
    PPDFile temporary(url);
    return ValidateAgainstPCFilename(acceptedNames, &temporary);
}

// Only the first 4096 bytes are searched, so a keyword placed later fails the check. The fork is
// closed again only if this call opened it. An end-of-file result is accepted for shorter files.
bool PPDX::ValidateAgainstPCFilename(cf::Array const* acceptedNames, PPDFile* file) {
    if (!acceptedNames || !file)
        return false;
    bool wasOpen = file->dataForkOpen();
    if (!wasOpen && file->openDataFork(kFileReadPerm) != kFileNoErr)
        return false;
    char block[kPCFileNameProbeSize];
    int64_t size = kPCFileNameProbeSize;
    int16_t err = file->dataForkRead(block, &size);
    if (!wasOpen)
        file->closeDataFork();
    if ((err != kFileNoErr && err != kFileEOFErr) || size <= 0)
        return false;

    BoyerMoore search(kPCFileNameKeyword, sizeof kPCFileNameKeyword - 1, block, size);
    int64_t at = search.Search();
    if (at < 0)
        return false;
    // From 12 bytes after the keyword's start ("*PCFileName:"), past blanks.
    int64_t from = at + 12;
    while (from < size && (block[from] == ' ' || block[from] == '\t'))
        ++from;
    if (from >= size)
        return false;
    // Up to 32 bytes from the first non-blank. For `*PCFileName: "ABC.PPD"`, the window starts at
    // the opening quote, so the names "ABC.PPD" and "ABC" both match as substrings.
    std::string_view window(block + from,
                            static_cast<size_t>(std::min(kPCFileNameWindow, size - from)));

    for (size_t i = 0; i < acceptedNames->Count(); ++i) {
        cf::String const* name = acceptedNames->GetValueAtIndexAs<cf::String>(i);
        std::string bytes;
        // Names are encoded in the system encoding with '?' for unconvertible characters.
        // Non-string entries or names that fail to convert are skipped.
        if (!name || !name->GetBytes(platform::SystemTextEncoding(), bytes, '?'))
            continue;
        // Cut to 255 bytes, the size of a line.
        if (bytes.size() > kLineSizeLimit - 1)
            bytes.resize(kLineSizeLimit - 1);
        // An empty name would match any file.
        if (!bytes.empty() && window.find(bytes) != std::string_view::npos)
            return true;
    }
    return false;
}
