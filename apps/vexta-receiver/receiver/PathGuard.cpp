/*
 * Keeps file names inside one cache folder. CacheFileName accepts a path only when it lies
 * directly in the configured folder or the panel's fixed folder, and returns the bare name.
 * IsPlainName is the shared test for a single path component. RemoveRegularFile deletes such a
 * name relative to an opened folder descriptor and refuses anything that is not a regular file.
 */
#include "receiver/PathGuard.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexta::receiver {

namespace {

constexpr std::string_view kPanelCacheFolder = "/Library/Caches/KWO/";
// The longest single name accepted, in bytes.
constexpr size_t kMaxNameBytes = 255;

// Splits on every slash, empty parts included, and looks for a part that is exactly "..": "a/../b"
// and "/x/.." match, while "a..b" and "..." do not.
bool HasDotDotComponent(std::string_view path) {
    size_t start = 0;
    // After a trailing slash, start reaches path.size() and gives an empty last part; the break on
    // npos ends the loop.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..")
            return true;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return false;
}

} // namespace

PathGuard::PathGuard(std::string folder) : mFolder(std::move(folder)) {
    // The trailing slash makes CacheFileName's prefix tests match whole folders only: "/tmp/c"
    // becomes "/tmp/c/".
    if (mFolder.empty() || mFolder.back() != '/')
        mFolder += '/';
}

bool PathGuard::IsPlainName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxNameBytes && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string PathGuard::CacheFileName(std::string_view path, std::string& reason) const {
    // NUL is checked first because a C string built from the path would end early there.
    if (path.find('\0') != std::string_view::npos) {
        reason = "the path holds a NUL byte";
        return {};
    }
    if (HasDotDotComponent(path)) {
        reason = "the path holds \"..\"";
        return {};
    }
    std::string_view name;
    // The configured folder is tried first. The fixed panel path is accepted as well, so
    // "/Library/Caches/KWO/a.txt" gives "a.txt" whichever folder is configured.
    if (path.starts_with(mFolder))
        name = path.substr(mFolder.size());
    else if (path.starts_with(kPanelCacheFolder))
        name = path.substr(kPanelCacheFolder.size());
    else {
        reason = "the path is outside the cache folder";
        return {};
    }
    // A remainder with a slash, such as "sub/file", or an empty one naming the folder itself, is
    // refused.
    if (!IsPlainName(name)) {
        reason = "the path does not name a file directly in the cache folder";
        return {};
    }
    return std::string(name);
}

PathGuard::Removal PathGuard::RemoveRegularFile(std::string_view name, std::string& reason) const {
    if (!IsPlainName(name)) {
        reason = "not a plain file name";
        return Removal::Refused;
    }
    // The checks and the unlink work relative to this one descriptor, so they all refer to the
    // same folder. A missing folder means the file is missing as well.
    int folder = open(mFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        if (errno == ENOENT)
            return Removal::Missing;
        reason = std::string("cannot open the cache folder: ") + std::strerror(errno);
        return Removal::Failed;
    }
    std::string file(name);
    struct stat status {};
    Removal result = Removal::Removed;
    // AT_SYMLINK_NOFOLLOW makes fstatat describe a link itself, so a link is refused rather than
    // judged by its target.
    if (fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            result = Removal::Missing;
        } else {
            reason = std::string("cannot examine the file: ") + std::strerror(errno);
            result = Removal::Failed;
        }
    } else if (!S_ISREG(status.st_mode)) {
        reason = S_ISLNK(status.st_mode) ? "the file is a symbolic link" : "not a regular file";
        result = Removal::Refused;
    } else if (unlinkat(folder, file.c_str(), 0) != 0) {
        // unlinkat never follows a link, so a swap after the check removes only that link.
        result = errno == ENOENT ? Removal::Missing : Removal::Failed;
        if (result == Removal::Failed)
            reason = std::string("cannot remove the file: ") + std::strerror(errno);
    }
    // The descriptor is closed on every path once the open has succeeded.
    close(folder);
    return result;
}

} // namespace vexta::receiver
