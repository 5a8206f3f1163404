// A plug-in bundle folder, the stand-in for the platform's bundles:
//   X.plugin/Contents/Info.plist             property list (identifier, version, keys)
//   X.plugin/Contents/Resources/             resources that are the same in every language
//   X.plugin/Contents/Resources/<lang>.lproj per-language resources and string tables
//   X.plugin/Contents/MacOS/<library>        the plug-in's shared library
// The library is named by the Info key kLibraryKey, relative to Contents/.
// String tables ("<table>.strings") are looked up in the language chosen from
// the user's preferred languages, then in the development region's, then
// in Resources/ itself.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cf/CFDictionary.h"
#include "platform/pde/StringsTable.h"

namespace platform::pde {

class PluginBundle {
public:
    static constexpr const char* kIdentifierKey = "CFBundleIdentifier";
    static constexpr const char* kVersionKey = "CFBundleVersion";
    static constexpr const char* kDevelopmentRegionKey = "CFBundleDevelopmentRegion";
    static constexpr const char* kSupportedPPDKeysKey = "PMPPDKeysSupported";
    static constexpr const char* kHelpBookNameKey = "CFBundleHelpBookName";
    static constexpr const char* kLibraryKey = "VextaPlugInLibrary";
    static constexpr const char* kDefaultTable = "Localizable";

    // Reads the bundle at `path` (the ".plugin" folder). Null with `error` set
    // when the folder or its Info.plist is missing or unreadable, or the Info
    // root is not a dictionary.
    static std::unique_ptr<PluginBundle> Open(const std::string& path,
                                              std::string* error = nullptr);

    const std::string& Path() const { return mPath; }
    std::string ContentsPath() const { return mPath + "/Contents"; }
    std::string ResourcesPath() const { return mPath + "/Contents/Resources"; }

    const cf::Dictionary& InfoDictionary() const { return *mInfo; }
    // An Info value (not retained for the caller), or null.
    const cf::Object* GetInfoValue(std::string_view key) const;
    // An Info string (UTF-8), or nothing when absent or not a string.
    std::optional<std::string> GetInfoString(std::string_view key) const;
    // "CFBundleIdentifier" and "CFBundleVersion"; empty when absent.
    std::string Identifier() const;
    std::string Version() const;
    // The strings of the "PMPPDKeysSupported" array (other elements skipped).
    std::vector<std::string> SupportedPPDKeys() const;
    // The plug-in library's full path; empty with `error` set when the Info key
    // is missing or names a place outside Contents/.
    std::string LibraryPath(std::string* error = nullptr) const;

    // Names of the localizations present ("en", "de", ...: the .lproj folders).
    const std::vector<std::string>& Localizations() const { return mLocalizations; }
    // "CFBundleDevelopmentRegion", else "en".
    std::string DevelopmentRegion() const;
    // Languages to choose from; until set, the user's (PreferredLanguages()).
    void SetPreferredLanguages(std::vector<std::string> languages);
    // The localization used for strings and resources; empty when the bundle
    // has none that fits.
    std::string Localization() const;

    // The text of `key` in string table `table` (empty: the default table),
    // or nothing when no table has it.
    std::optional<std::string> FindLocalizedString(std::string_view key,
                                                   std::string_view table = {}) const;
    std::string LocalizedString(std::string_view key, std::string_view table,
                                std::string_view defaultValue) const;

    // Path of a resource file (`name` may hold sub-folders, never ".."): the
    // chosen localization's copy, the development region's, then Resources/.
    // Empty when there is none.
    std::string PathForResource(std::string_view name) const;

    // Picks the localization for `preferred` tags out of `available`: the first
    // preferred tag that some localization matches (exactly, by its legacy
    // English name, or with its region or script dropped), else the
    // development region, else English; empty when none of these exists.
    static std::string ChooseLocalization(const std::vector<std::string>& available,
                                          const std::vector<std::string>& preferred,
                                          std::string_view developmentRegion);

private:
    PluginBundle() = default;
    const StringsTable* Table(const std::string& localization, std::string_view table) const;
    std::string LprojFolder(const std::string& localization) const;
    std::vector<std::string> LookupOrder() const;

    std::string mPath;
    cf::Ref<const cf::Dictionary> mInfo;
    std::vector<std::string> mLocalizations; // folder names without ".lproj"
    std::optional<std::vector<std::string>> mPreferred;
    mutable std::optional<std::string> mChosen;
    // (localization, table) -> parsed table; a damaged or missing file is an empty one.
    mutable std::map<std::pair<std::string, std::string>, StringsTable> mTables;
};

} // namespace platform::pde
