/*
 * Opens a plug-in bundle folder: it reads Info.plist from the contents folder into a dictionary
 * and lists the .lproj folders under the resources folder. It then answers queries about the
 * bundle: Info.plist values, the library path, the chosen localization, localized strings and
 * resource paths. Localized lookups walk LookupOrder: the chosen localization, then the
 * development region's, then the resources folder itself. The chosen localization is cached until
 * SetPreferredLanguages resets it. String tables load lazily, once per pair of localization and
 * table. Paths taken from Info.plist or from callers must pass IsContainedRelativePath.
 */
#include "platform/pde/PluginBundle.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Log.h"
#include "platform/PreferredLanguages.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFString.h"
#include "platform/cf/PropertyList.h"

namespace fs = std::filesystem;

namespace platform::pde {

namespace {

constexpr std::string_view kLprojSuffix = ".lproj";

// Folder names older bundles use instead of language codes.
struct LegacyName {
    std::string_view name;
    std::string_view code;
};
constexpr LegacyName kLegacyNames[] = {
    {"english", "en"}, {"german", "de"},  {"french", "fr"}, {"japanese", "ja"},
    {"spanish", "es"}, {"italian", "it"}, {"dutch", "nl"},
};

// Lower case, "_" as "-", legacy names as codes: the form tags are compared in.
std::string Canonical(std::string_view tag) {
    // For example, "en_US" becomes "en-us" and "English" becomes "en"; a legacy name is mapped
    // only when it is the whole tag.
    std::string out;
    for (char c : tag)
        out += c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (LegacyName const& legacy : kLegacyNames)
        if (out == legacy.name)
            return std::string(legacy.code);
    return out;
}

// A relative path that stays below its folder.
bool IsContainedRelativePath(std::string_view path) {
    // Rejects empty paths, absolute paths and any ".." component, even one like "a/../b" that
    // would end up inside; "./x" passes.
    if (path.empty() || path.front() == '/')
        return false;
    for (auto const& part : fs::path(std::string(path)))
        if (part == "..")
            return false;
    return true;
}

// The error_code overload returns false for a missing or unreadable path instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

// On failure it returns null and stores the message in *error when error is not null.
std::unique_ptr<PluginBundle> PluginBundle::Open(const std::string& path, std::string* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<PluginBundle> {
        if (error)
            *error = std::move(message);
        return nullptr;
    };
    std::string root = path;
    // Trailing slashes are trimmed but a lone "/" is kept: "plug.pde//" becomes "plug.pde".
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec))
        return fail("no bundle folder at " + path);

    std::unique_ptr<PluginBundle> bundle(new PluginBundle);
    bundle->mPath = root;
    std::string infoPath = bundle->ContentsPath() + "/Info.plist";
    if (!IsFile(infoPath))
        return fail("no Info.plist in " + bundle->ContentsPath());
    std::string plistError;
    cf::Ref<const cf::Object> info = cf::ReadPropertyListFile(infoPath, &plistError);
    if (!info)
        return fail(infoPath + ": " + plistError);
    const cf::Dictionary* dictionary = cf::As<cf::Dictionary>(info.get());
    if (!dictionary)
        return fail(infoPath + ": the root is not a dictionary");
    bundle->mInfo = cf::Ref<const cf::Dictionary>::Retained(dictionary);

    // With an error code, a missing resources folder just leaves the list empty; Open still
    // succeeds.
    for (auto const& entry : fs::directory_iterator(bundle->ResourcesPath(), ec)) {
        std::string name = entry.path().filename().string();
        // The name must be longer than the suffix, so a folder named just ".lproj" is skipped;
        // "en.lproj" gives "en".
        if (name.size() > kLprojSuffix.size() && name.ends_with(kLprojSuffix) &&
            entry.is_directory(ec))
            bundle->mLocalizations.push_back(name.substr(0, name.size() - kLprojSuffix.size()));
    }
    // Sorted so that the first-match search in ChooseLocalization is deterministic: with both
    // "English" and "en" present, "English" sorts first and wins for "en".
    std::sort(bundle->mLocalizations.begin(), bundle->mLocalizations.end());
    return bundle;
}

const cf::Object* PluginBundle::GetInfoValue(std::string_view key) const {
    return mInfo->GetValue(key);
}

std::optional<std::string> PluginBundle::GetInfoString(std::string_view key) const {
    if (const cf::String* text = mInfo->GetValueAs<cf::String>(key))
        return text->ToUTF8();
    return std::nullopt;
}

std::string PluginBundle::Identifier() const {
    return GetInfoString(kIdentifierKey).value_or("");
}

std::string PluginBundle::Version() const {
    return GetInfoString(kVersionKey).value_or("");
}

std::vector<std::string> PluginBundle::SupportedPPDKeys() const {
    std::vector<std::string> keys;
    if (const cf::Array* array = mInfo->GetValueAs<cf::Array>(kSupportedPPDKeysKey))
        for (const cf::Object* value : array->Values())
            if (const cf::String* key = cf::As<cf::String>(value))
                keys.push_back(key->ToUTF8());
    return keys;
}

// Returns an empty string and sets *error when the key is missing or empty, or when the path would
// leave the contents folder. It does not check that the file exists.
std::string PluginBundle::LibraryPath(std::string* error) const {
    std::optional<std::string> library = GetInfoString(kLibraryKey);
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return std::string();
    };
    if (!library || library->empty())
        return fail(std::string("Info.plist names no library under \"") + kLibraryKey + "\"");
    if (!IsContainedRelativePath(*library))
        return fail("the library \"" + *library + "\" is not inside the bundle's Contents folder");
    return ContentsPath() + "/" + *library;
}

// Falls back to "en" when the key is absent, not a string, or empty.
std::string PluginBundle::DevelopmentRegion() const {
    std::optional<std::string> region = GetInfoString(kDevelopmentRegionKey);
    return region && !region->empty() ? *region : "en";
}

void PluginBundle::SetPreferredLanguages(std::vector<std::string> languages) {
    mPreferred = std::move(languages);
    // Clears the cached choice, so the next Localization call chooses again with these languages.
    mChosen.reset();
}

// Returns the folder name as it appears on disk, not the canonical form. For each preferred tag it
// drops subtags from the right; after all of them it tries the development region, then "en", then
// gives up with an empty string.
std::string PluginBundle::ChooseLocalization(const std::vector<std::string>& available,
                                             const std::vector<std::string>& preferred,
                                             std::string_view developmentRegion) {
    auto find = [&](const std::string& wanted) -> const std::string* {
        for (std::string const& name : available)
            if (Canonical(name) == wanted)
                return &name;
        return nullptr;
    };
    for (std::string const& tag : preferred) {
        // "zh-Hant-TW", then "zh-Hant", then "zh".
        for (std::string candidate = Canonical(tag); !candidate.empty();) {
            if (const std::string* match = find(candidate))
                return *match;
            size_t dash = candidate.rfind('-');
            // With no dash left, the candidate becomes empty and the loop moves on to the next
            // preferred tag.
            candidate = dash == std::string::npos ? std::string() : candidate.substr(0, dash);
        }
    }
    if (const std::string* match = find(Canonical(developmentRegion)))
        return *match;
    if (const std::string* match = find("en"))
        return *match;
    return {};
}

std::string PluginBundle::Localization() const {
    // Chosen on first use; without explicit languages it uses the system's preferred ones, and an
    // empty result is cached as well.
    if (!mChosen)
        mChosen = ChooseLocalization(
            mLocalizations, mPreferred ? *mPreferred : PreferredLanguages(), DevelopmentRegion());
    return *mChosen;
}

std::string PluginBundle::LprojFolder(const std::string& localization) const {
    if (localization.empty())
        return ResourcesPath();
    return ResourcesPath() + "/" + localization + std::string(kLprojSuffix);
}

// The chosen localization, the development region's, then Resources/ itself.
std::vector<std::string> PluginBundle::LookupOrder() const {
    std::vector<std::string> order;
    std::string chosen = Localization();
    if (!chosen.empty())
        order.push_back(chosen);
    // With no preferred tags, this picks the development region's folder or "en".
    std::string fallback = ChooseLocalization(mLocalizations, {}, DevelopmentRegion());
    if (!fallback.empty() && fallback != chosen)
        order.push_back(fallback);
    // The empty entry stands for the resources folder itself, which LprojFolder returns for an
    // empty localization.
    order.emplace_back();
    return order;
}

const StringsTable* PluginBundle::Table(const std::string& localization,
                                        std::string_view table) const {
    auto key = std::make_pair(localization, std::string(table));
    auto it = mTables.find(key);
    if (it != mTables.end())
        return &it->second;
    // The entry is created before the file is read, so a missing or damaged file is looked for and
    // logged only once and then acts as an empty table.
    StringsTable& loaded = mTables[key];
    std::string path = LprojFolder(localization) + "/" + std::string(table) + ".strings";
    if (IsFile(path)) {
        StringsTable::Result result = loaded.ReadFile(path);
        if (!result)
            Log("String table %s is damaged: %s", path.c_str(), result.description.c_str());
    }
    return &loaded;
}

std::optional<std::string> PluginBundle::FindLocalizedString(std::string_view key,
                                                             std::string_view table) const {
    if (table.empty())
        table = kDefaultTable;
    // The table must be one plain file name: no absolute path, no ".." and no subfolder.
    if (!IsContainedRelativePath(table) || table.find('/') != std::string_view::npos)
        return std::nullopt;
    // The first table in lookup order that has the key wins, so a chosen localization's text beats
    // the development region's.
    for (std::string const& localization : LookupOrder())
        if (std::optional<std::string> text = Table(localization, table)->Find(key))
            return text;
    return std::nullopt;
}

std::string PluginBundle::LocalizedString(std::string_view key, std::string_view table,
                                          std::string_view defaultValue) const {
    return FindLocalizedString(key, table).value_or(std::string(defaultValue));
}

std::string PluginBundle::PathForResource(std::string_view name) const {
    // Unlike table names, resource names may include subfolders; only escaping paths are refused.
    if (!IsContainedRelativePath(name))
        return {};
    // Returns the first regular file found in lookup order, or an empty string when none exists.
    for (std::string const& localization : LookupOrder()) {
        std::string path = LprojFolder(localization) + "/" + std::string(name);
        if (IsFile(path))
            return path;
    }
    return {};
}

} // namespace platform::pde
