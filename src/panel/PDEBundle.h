// Localized strings and locations of the plug-in's bundle, for the panel and
// its views. Calls that name no bundle use the one set by InitBundle.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"

namespace platform::pde {
class PluginBundle;
}

class PDEBundle {
public:
    using Bundle = platform::pde::PluginBundle;

    // The bundle used when a call names none (not owned; null clears it).
    static void InitBundle(const Bundle* bundle);
    static const Bundle* GetBundle();

    // The text of `key` in the bundle's default table, or null when no table
    // has it. The caller releases the result.
    static const cf::String* CopyLocalizedCFString(std::string_view key,
                                                   const Bundle* bundle = nullptr);
    // The same from the string table `table` ("BidiStrings", ...).
    static const cf::String* CopyLocalizedCFStringFromFile(std::string_view key,
                                                           std::string_view table,
                                                           const Bundle* bundle = nullptr);
    // The text of `key` (default table) in the application's text encoding,
    // cut to fit `size` bytes with its terminating NUL; the length written, 0
    // when the key is missing (the buffer then holds the empty text).
    static size_t GetLocalizedString(std::string_view key, char* buffer, size_t size,
                                     const Bundle* bundle = nullptr);
    // `text` in the application's text encoding (characters it lacks become
    // "?"), cut before the first character that does not fit `size` bytes
    // with the terminating NUL; the length written. Null text gives 0.
    static size_t ConvertCFString(const cf::String* text, char* buffer, size_t size);
};

// The plug-in's bundle found by its identifier (GetBundleID): the one set by
// PDEBundle::InitBundle when it has that identifier, else one the host loaded,
// else the first in the plug-in folders. Kept after the first lookup; null
// while none is found.
const platform::pde::PluginBundle* MyGetBundleLocal();
// Forgets the bundle MyGetBundleLocal keeps, so the next call looks again.
void ResetBundleLocal();

// The "Contents" folder of MyGetBundleLocal() as a directory URL, or null.
// The caller releases it.
const cf::URL* CreatePDEContentsURL();

// The bundle the free GetLocalizedString reads: the host's when it set one,
// else the plug-in's (this host has no bundle of its own).
void SetMainBundle(const platform::pde::PluginBundle* bundle);

// The UTF-8 text of `key` in the main bundle's default table, copied with its
// NUL only when it is shorter than `size`; false (buffer untouched) otherwise.
bool GetLocalizedString(std::string_view key, char* buffer, size_t size);
