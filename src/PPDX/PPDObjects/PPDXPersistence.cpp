// PPDX in a Settings store: the base items of a saved document (marker, file
// reference, header strings) and the base part of a document rebuilt from
// them.
#include "PPDX/PPDObjects/PPDX.h"

#include "PPDX/PPDObjects/DocumentItems.h"
#include "PPDX/PPDObjects/PPDXErrors.h"
#include "core/PPDFile.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"

#include <array>
#include <cstring>
#include <new>
#include <utility>

bool PPDX::HasSavedDocument(Settings& settings) {
    std::uint32_t size = 0;
    return settings.Get(kDocumentItemsTag, kSavedDocumentMarkerId, nullptr, &size) == 0 &&
           size == sizeof(std::int32_t);
}

PPDX::PPDX(Settings& settings, cf::URL const* url, cf::Array const* acceptedNames) {
    if (!HasSavedDocument(settings))
        return;
    mErrors = new (std::nothrow) PPDXErrors();

    // The store's file, or the URL's when that one is gone.
    std::array<char, kFileReferenceSize> reference{};
    std::uint32_t size = kFileReferenceSize;
    // The first Get asks for the size. The reference is read only when exactly kFileReferenceSize
    // bytes are stored, which is the size SaveBaseItems always writes.
    if (settings.Get(kDocumentItemsTag, kFileReferenceId, nullptr, &size) == 0 &&
        size == kFileReferenceSize &&
        settings.Get(kDocumentItemsTag, kFileReferenceId, reference.data(), &size) == 0) {
        // strnlen keeps the path inside the array even when no zero byte follows it.
        std::string_view path(reference.data(), strnlen(reference.data(), reference.size()));
        mFile = new (std::nothrow) PPDFile(path);
        // A path that cannot be opened, is invalid or no longer exists is replaced by a file made
        // from the URL.
        if (!mFile || !mFile->Valid() || !mFile->exists()) {
            delete mFile;
            mFile = new (std::nothrow) PPDFile(url);
        }
    }

    mPCFileName = GetSettingsString(&settings, kDocumentItemsTag, kPCFileNameId);
    if (acceptedNames)
        mValidPrinterName = ValidateAgainstPCFilename(acceptedNames, mFile);
    // The header strings and the text converter are read only when mValidPrinterName is set.
    if (!mValidPrinterName)
        return;
    std::pair<std::uint32_t, CString**> const headers[] = {
        {kFormatVersionId, &mFormatVersion},
        {kFileVersionId, &mFileVersion},
        {kLanguageVersionItemId, &mLanguageVersion},
        {kLanguageEncodingId, &mLanguageEncoding},
        {kModelNameId, &mModelName},
        {kMakerVersionItemId, &mKWVersion},
    };
    for (auto [id, field] : headers) {
        // Any header string already held is deleted before it is replaced.
        delete *field;
        *field = GetSettingsString(&settings, kDocumentItemsTag, id);
    }
    // The converter is updated only after every header string, including the language encoding,
    // has been read.
    UpdateTextConverter();
}

std::int32_t PPDX::SaveBaseItems(Settings& settings) const {
    // The marker is written first, as a four-byte value; HasSavedDocument checks that it is
    // present and four bytes long.
    std::int32_t marker = kSavedDocumentMarker;
    std::int32_t result =
        settings.Add(kDocumentItemsTag, kSavedDocumentMarkerId, &marker, sizeof marker);
    if (result != 0)
        return result;
    if (mFile) {
        // A path that does not fit is left out: a rebuild then takes the URL.
        std::array<char, kFileReferenceSize> reference{};
        FileRef const& path = mFile->Reference();
        // The path is copied only when it is strictly shorter than the array, so at least one zero
        // byte follows it. A path that is too long leaves the array all zeros.
        if (path.size() < reference.size())
            std::memcpy(reference.data(), path.data(), path.size());
        result =
            settings.Add(kDocumentItemsTag, kFileReferenceId, reference.data(), kFileReferenceSize);
        if (result != 0)
            return result;
    }
    std::pair<std::uint32_t, CString const*> const headers[] = {
        {kFormatVersionId, mFormatVersion},
        {kFileVersionId, mFileVersion},
        {kPCFileNameId, mPCFileName},
        {kLanguageVersionItemId, mLanguageVersion},
        {kLanguageEncodingId, mLanguageEncoding},
        {kModelNameId, mModelName},
        {kMakerVersionItemId, mKWVersion},
    };
    // Headers without text are skipped. Each stored header is written with its CString's Size().
    for (auto [id, text] : headers) {
        char const* bytes = Text(text);
        if (!bytes)
            continue;
        result =
            settings.Add(kDocumentItemsTag, id, bytes, static_cast<std::uint32_t>(text->Size()));
        if (result != 0)
            return result;
    }
    return 0;
}
