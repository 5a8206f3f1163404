// Keeps every path a command names inside the cache folder: a path must name
// one file directly in that folder, and only regular files are removed.
#pragma once

#include <string>
#include <string_view>

namespace vexta::receiver {

class PathGuard {
public:
    enum class Removal { Removed, Missing, Refused, Failed };

    // `folder`: the resolved cache folder ("/Library/Caches/KWO/" under KWO_ROOT).
    explicit PathGuard(std::string folder);

    // The file name `path` gives inside the cache folder. The path is either
    // the panel's form ("/Library/Caches/KWO/NAME") or the resolved one. Empty
    // (with the reason) for anything else: another folder, "..", a sub-folder.
    std::string CacheFileName(std::string_view path, std::string& reason) const;

    // Removes the cache folder's file `name` when it is a regular file; a link
    // or any other kind is refused and left alone.
    Removal RemoveRegularFile(std::string_view name, std::string& reason) const;

    // A plain name for a file of the cache folder (no "/", not "." or "..").
    static bool IsPlainName(std::string_view name);

    const std::string& Folder() const { return mFolder; }

private:
    std::string mFolder; // ends with "/"
};

} // namespace vexta::receiver
