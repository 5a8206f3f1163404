/*
 * Turns plug-in bundle folders into running plug-ins. SearchFolders gives the folders and
 * BundlesIn lists each folder's ".plugin" folders. Load opens one bundle, maps its library, and
 * creates and starts its object through the exported entry point. LoadAll runs Load over every
 * bundle, skipping identifiers already loaded and logging each refusal. Each plug-in that Load
 * returns stays in a process-wide list until it is destroyed; LoadedBundleWithIdentifier searches
 * that list, while FindBundle reads bundles without touching their libraries.
 */
#include "platform/pde/PluginLoader.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <set>

#include "platform/InstallPaths.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace platform::pde {

namespace {

// Plug-ins alive in this process, for lookups by identifier.
std::vector<const LoadedPlugIn*>& LivePlugIns() {
    // Non-owning pointers: Load adds a plug-in only after it started, and the LoadedPlugIn
    // destructor removes it.
    static std::vector<const LoadedPlugIn*> live;
    return live;
}

// Drops empty entries, e.g. "a::b:" gives {"a", "b"}; looping while start <= size still reads the
// text after the last colon.
std::vector<std::string> SplitPathList(std::string_view list) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        if (colon == std::string_view::npos)
            colon = list.size();
        if (colon > start)
            parts.emplace_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    return parts;
}

} // namespace

// Leaving the live list first keeps lookups away from a plug-in being torn down; for one that
// failed inside Load the erase finds nothing.
LoadedPlugIn::~LoadedPlugIn() {
    auto& live = LivePlugIns();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    mPlugIn.reset(); // the object's code lives in the library
    mLibrary.Close();
}

std::vector<std::string> PluginLoader::DefaultFolders() {
    return {InstallPaths::PluginFolder()};
}

// Environment entries come first in their own order, and a default folder is appended only if
// missing: VEXTA_PLUGIN_PATH="/x:/p" with default "/p" gives {"/x", "/p"}.
std::vector<std::string> PluginLoader::SearchFolders() {
    std::vector<std::string> folders;
    if (const char* list = std::getenv(kPathVariable))
        folders = SplitPathList(list);
    for (std::string& folder : DefaultFolders())
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    return folders;
}

std::vector<std::string> PluginLoader::BundlesIn(const std::string& folder) {
    std::vector<std::string> bundles;
    std::error_code ec;
    // A folder that cannot be opened yields no entries instead of throwing; a name that is only
    // ".plugin" fails the length test.
    for (auto const& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (name.size() > kBundleSuffix.size() && name.ends_with(kBundleSuffix) &&
            entry.is_directory(ec))
            bundles.push_back(entry.path().string());
    }
    // Sorting one folder's full paths orders them by name, which decides which of two
    // same-identifier bundles LoadAll keeps.
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}

std::unique_ptr<LoadedPlugIn> PluginLoader::Load(const std::string& bundlePath,
                                                 std::string* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<LoadedPlugIn> {
        if (error)
            *error = std::move(message);
        return nullptr;
    };
    // Owned from the start so each early return destroys the partial plug-in, whose destructor
    // deletes the object before closing the library even when the object was created but refused
    // to start.
    std::unique_ptr<LoadedPlugIn> loaded(new LoadedPlugIn);
    std::string why;
    loaded->mBundle = PluginBundle::Open(bundlePath, &why);
    if (!loaded->mBundle)
        return fail(why);
    // Required because LoadAll's duplicate check and LoadedBundleWithIdentifier both go by the
    // identifier.
    if (loaded->mBundle->Identifier().empty())
        return fail("Info.plist has no \"" + std::string(PluginBundle::kIdentifierKey) + "\"");
    std::string library = loaded->mBundle->LibraryPath(&why);
    if (library.empty())
        return fail(why);
    // A plug-in's values end up in the host's print settings and outlive the
    // plug-in object, so its code stays mapped.
    if (!loaded->mLibrary.Open(library, DynamicLibrary::Binding::Now, DynamicLibrary::Scope::Local,
                               DynamicLibrary::Lifetime::Resident))
        return fail("cannot open " + library + ": " + loaded->mLibrary.LastError());
    auto create = loaded->mLibrary.Get<PDEPlugInCreateFunction>(kPDEPlugInEntryPoint);
    if (!create)
        return fail(library + " does not export " + kPDEPlugInEntryPoint);
    // Exceptions from the plug-in's own code become a load failure; a null object means the
    // plug-in declined this interface version.
    try {
        loaded->mPlugIn.reset(create(kPDEInterfaceVersion));
        if (!loaded->mPlugIn)
            return fail(library + " refused interface version " +
                        std::to_string(kPDEInterfaceVersion));
        if (!loaded->mPlugIn->initWithBundle(*loaded->mBundle))
            return fail(library + " refused to start");
    } catch (std::exception const& e) {
        return fail(library + " failed to start: " + e.what());
    } catch (...) {
        return fail(library + " failed to start");
    }
    LivePlugIns().push_back(loaded.get());
    return loaded;
}

std::vector<std::unique_ptr<LoadedPlugIn>>
PluginLoader::LoadAll(const std::vector<std::string>& folders) {
    std::vector<std::unique_ptr<LoadedPlugIn>> plugIns;
    std::set<std::string> identifiers;
    for (std::string const& folder : folders) {
        for (std::string const& path : BundlesIn(folder)) {
            std::string error;
            // Read here only to check the identifier, so a duplicate's library is never opened;
            // Load reads the bundle again.
            std::unique_ptr<PluginBundle> bundle = PluginBundle::Open(path, &error);
            if (bundle && identifiers.count(bundle->Identifier())) {
                Log("Plug-in %s skipped: %s is already loaded", path.c_str(),
                    bundle->Identifier().c_str());
                continue;
            }
            std::unique_ptr<LoadedPlugIn> loaded = bundle ? Load(path, &error) : nullptr;
            if (!loaded) {
                Log("Plug-in %s skipped: %s", path.c_str(), error.c_str());
                continue;
            }
            // Only identifiers of plug-ins that loaded are recorded, so a broken bundle does not
            // block a later one with the same identifier.
            identifiers.insert(loaded->Bundle().Identifier());
            plugIns.push_back(std::move(loaded));
        }
    }
    return plugIns;
}

// The returned pointer stays valid only while that LoadedPlugIn lives.
const PluginBundle* PluginLoader::LoadedBundleWithIdentifier(std::string_view identifier) {
    for (const LoadedPlugIn* plugIn : LivePlugIns())
        if (plugIn->Bundle().Identifier() == identifier)
            return &plugIn->Bundle();
    return nullptr;
}

std::unique_ptr<PluginBundle> PluginLoader::FindBundle(std::string_view identifier,
                                                       const std::vector<std::string>& folders) {
    // First match in folder order, then name order; bundles that cannot be opened are passed over
    // without a log line.
    for (std::string const& folder : folders)
        for (std::string const& path : BundlesIn(folder))
            if (auto bundle = PluginBundle::Open(path);
                bundle && bundle->Identifier() == identifier)
                return bundle;
    return nullptr;
}

} // namespace platform::pde
