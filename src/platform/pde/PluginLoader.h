// The host's side of plug-in loading: finds bundle folders ("*.plugin") in the
// plug-in folders, reads each bundle, opens its library and creates its
// principal object through the entry point (PDEPlugIn.h). A bundle that
// cannot be used is skipped with a log line.
//
// Plug-in folders, in search order: every entry of the environment variable
// VEXTA_PLUGIN_PATH (a colon list), then the build tree's plug-in folder for a
// program of the build tree, else the installed one (InstallPaths). Of two
// bundles with the same identifier the first found is loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "platform/pde/PDEPlugIn.h"
#include "platform/pde/PluginBundle.h"

namespace platform::pde {

// One loaded plug-in: its bundle, its library and its principal object. The
// object is deleted before the library is closed; panels made by the plug-in
// must be deleted before this.
class LoadedPlugIn {
public:
    ~LoadedPlugIn();
    LoadedPlugIn(const LoadedPlugIn&) = delete;
    LoadedPlugIn& operator=(const LoadedPlugIn&) = delete;

    const PluginBundle& Bundle() const { return *mBundle; }
    PluginBundle& Bundle() { return *mBundle; }
    PDEPlugIn& PlugIn() const { return *mPlugIn; }

private:
    friend class PluginLoader;
    LoadedPlugIn() = default;
    DynamicLibrary mLibrary;
    std::unique_ptr<PluginBundle> mBundle;
    std::unique_ptr<PDEPlugIn> mPlugIn;
};

class PluginLoader {
public:
    static constexpr const char* kPathVariable = "VEXTA_PLUGIN_PATH";
    static constexpr std::string_view kBundleSuffix = ".plugin";

    // The folders searched by default, in order (see above).
    static std::vector<std::string> SearchFolders();
    // The build tree's and the installed plug-in folder.
    static std::vector<std::string> DefaultFolders();

    // Loads the bundle at `bundlePath`; null with `error` set when it cannot.
    static std::unique_ptr<LoadedPlugIn> Load(const std::string& bundlePath, std::string* error);

    // Loads every usable bundle of the folders (each folder's bundles in name order).
    static std::vector<std::unique_ptr<LoadedPlugIn>>
    LoadAll(const std::vector<std::string>& folders);
    static std::vector<std::unique_ptr<LoadedPlugIn>> LoadAll() { return LoadAll(SearchFolders()); }

    // The bundle of a plug-in loaded in this process with that identifier, or null.
    static const PluginBundle* LoadedBundleWithIdentifier(std::string_view identifier);
    // Reads (without loading its library) the first bundle of the search
    // folders with that identifier; null when there is none.
    static std::unique_ptr<PluginBundle> FindBundle(std::string_view identifier,
                                                    const std::vector<std::string>& folders);
    // The "*.plugin" folders of one plug-in folder, in name order.
    static std::vector<std::string> BundlesIn(const std::string& folder);
};

} // namespace platform::pde
