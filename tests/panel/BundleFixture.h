// Bundle folders made for one test, and the bundle shipped with the tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace bundletest {

inline std::string InfoPlist(const std::string& identifier, const std::string& extraEntries = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<plist version=\"1.0\"><dict>\n"
           "<key>CFBundleIdentifier</key><string>" +
           identifier +
           "</string>\n"
           "<key>CFBundleVersion</key><string>2.5.1</string>\n"
           "<key>VextaPlugInLibrary</key><string>MacOS/libstub.so</string>\n" +
           extraEntries + "</dict></plist>\n";
}

// Makes <folder>/<name>.plugin with the Info.plist text and the given files
// (relative to Resources/); returns the bundle's path.
inline std::string
MakeBundle(const testsupport::TempFolder& folder, const std::string& name, const std::string& info,
           const std::vector<std::pair<std::string, std::string>>& resources = {}) {
    std::string root = name + ".plugin/Contents/";
    if (!info.empty())
        folder.Write(root + "Info.plist", info);
    else
        std::filesystem::create_directories(folder / (root + "Resources"));
    for (auto const& [path, text] : resources)
        folder.Write(root + "Resources/" + path, text);
    return folder / (name + ".plugin");
}

// The bundle of this tree as the build placed it.
inline std::string ShippedBundlePath() {
    return std::string(VEXTA_BINARY_DIR) + "/plugins/VextaFeaturesPDE.plugin";
}

} // namespace bundletest
