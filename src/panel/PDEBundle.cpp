/*
 * Finds localized strings and the plug-in's bundle through file-scope pointers. One holds the
 * default bundle for PDEBundle calls, one caches the plug-in's own bundle (with an owner for one
 * read from the folders), and one holds the bundle the free GetLocalizedString reads.
 * MyGetBundleLocal reuses the default bundle only when InitBundle ran first with a matching
 * identifier, and its result stays cached until ResetBundleLocal. ConvertCFString turns text into
 * a bounded byte buffer in the application's encoding.
 */
#include "panel/PDEBundle.h"

#include <cstring>
#include <memory>
#include <string>

#include "credentials/BundleID.h"
#include "platform/SystemFacts.h"
#include "platform/pde/PluginBundle.h"
#include "platform/pde/PluginLoader.h"

namespace {

const PDEBundle::Bundle* sInitBundle = nullptr;
const PDEBundle::Bundle* sBundleLocal = nullptr;
// Owns only a bundle found by searching the folders; a default or host-loaded bundle is not owned
// here.
std::unique_ptr<PDEBundle::Bundle> sBundleLocalOwner; // when read from the plug-in folders
const PDEBundle::Bundle* sMainBundle = nullptr;

const PDEBundle::Bundle* Choose(const PDEBundle::Bundle* bundle) {
    return bundle ? bundle : sInitBundle;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

void PDEBundle::InitBundle(const Bundle* bundle) {
    sInitBundle = bundle;
}

const PDEBundle::Bundle* PDEBundle::GetBundle() {
    return sInitBundle;
}

const cf::String* PDEBundle::CopyLocalizedCFString(std::string_view key, const Bundle* bundle) {
    return CopyLocalizedCFStringFromFile(key, {}, bundle);
}

const cf::String* PDEBundle::CopyLocalizedCFStringFromFile(std::string_view key,
                                                           std::string_view table,
                                                           const Bundle* bundle) {
    bundle = Choose(bundle);
    if (!bundle)
        return nullptr;
    std::optional<std::string> text = bundle->FindLocalizedString(key, table);
    return text ? cf::String::CreateWithUTF8(*text) : nullptr;
}

size_t PDEBundle::GetLocalizedString(std::string_view key, char* buffer, size_t size,
                                     const Bundle* bundle) {
    // Empties the buffer first so it holds the empty text when the key is missing or no bundle is
    // set.
    if (buffer && size > 0)
        buffer[0] = '\0';
    cf::Ref<const cf::String> text(CopyLocalizedCFString(key, bundle));
    return ConvertCFString(text.get(), buffer, size);
}

size_t PDEBundle::ConvertCFString(const cf::String* text, char* buffer, size_t size) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = '\0';
    if (!text)
        return 0;
    const platform::TextEncoding encoding = platform::ApplicationTextEncoding();
    auto convert = [&](size_t units, std::string& out) {
        cf::Ref<const cf::String> prefix(text->CreateSubstring(0, units));
        return prefix && prefix->GetBytes(encoding, out, '?');
    };
    std::string bytes;
    if (!convert(text->Length(), bytes))
        return 0;
    if (bytes.size() >= size) {
        // The longest prefix that fits; converted lengths grow with the prefix.
        size_t low = 0, high = text->Length();
        while (high - low > 1) {
            size_t mid = low + (high - low) / 2;
            std::string candidate;
            if (convert(mid, candidate) && candidate.size() < size)
                low = mid;
            else
                high = mid;
        }
        // The unit at index low is the first one left out. When it is a low surrogate, the kept
        // prefix would end in its high half, so one more unit goes.
        if (low > 0 && IsLowSurrogate(text->CharacterAtIndex(low)))
            --low; // never half a surrogate pair
        // When even the shortened prefix cannot be converted or still does not fit, the result is
        // the empty text.
        if (!convert(low, bytes) || bytes.size() >= size)
            bytes.clear();
    }
    std::memcpy(buffer, bytes.data(), bytes.size());
    buffer[bytes.size()] = '\0';
    return bytes.size();
}

const platform::pde::PluginBundle* MyGetBundleLocal() {
    if (sBundleLocal)
        return sBundleLocal;
    const std::string identifier(kVextaBundleIdentifier);
    // The default bundle is reused only when it carries the plug-in's identifier.
    if (sInitBundle && sInitBundle->Identifier() == identifier) {
        sBundleLocal = sInitBundle;
    } else if (const auto* loaded =
                   platform::pde::PluginLoader::LoadedBundleWithIdentifier(identifier)) {
        sBundleLocal = loaded;
    } else {
        // A bundle read from the folders is owned here, so its pointer lives until
        // ResetBundleLocal.
        sBundleLocalOwner = platform::pde::PluginLoader::FindBundle(
            identifier, platform::pde::PluginLoader::SearchFolders());
        sBundleLocal = sBundleLocalOwner.get();
    }
    return sBundleLocal;
}

void ResetBundleLocal() {
    sBundleLocal = nullptr;
    // Resetting the owner destroys a bundle read from the folders, so a pointer MyGetBundleLocal
    // returned for it must not be used afterwards.
    sBundleLocalOwner.reset();
}

const cf::URL* CreatePDEContentsURL() {
    const platform::pde::PluginBundle* bundle = MyGetBundleLocal();
    return bundle ? cf::URL::CreateWithFileSystemPath(bundle->ContentsPath(), true) : nullptr;
}

void SetMainBundle(const platform::pde::PluginBundle* bundle) {
    sMainBundle = bundle;
}

bool GetLocalizedString(std::string_view key, char* buffer, size_t size) {
    const platform::pde::PluginBundle* bundle = sMainBundle ? sMainBundle : MyGetBundleLocal();
    if (!bundle || !buffer)
        return false;
    std::optional<std::string> text = bundle->FindLocalizedString(key);
    // The text must be shorter than size so its NUL fits, so 7 bytes need a size of 8 or more. A
    // missing key or a longer text leaves the buffer untouched.
    if (!text || text->size() >= size)
        return false;
    std::memcpy(buffer, text->c_str(), text->size() + 1);
    return true;
}
