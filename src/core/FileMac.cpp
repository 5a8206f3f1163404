// FileMac over POSIX files.
#include "core/FileMac.h"

#include "platform/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unlisted errno values, such as EIO, become kFileIOErr. Path-shape failures (ENOTDIR,
// ENAMETOOLONG, ELOOP) are reported as not found rather than as bad parameters.
int16_t ErrorFromErrno(int e) {
    switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kFileNotFoundErr;
    case EACCES:
    case EPERM:
    case EROFS:
        return kFilePermErr;
    case EEXIST:
        return kFileExistsErr;
    case EISDIR:
        return kFileNotAFileErr;
    case ENOMEM:
        return kFileMemFullErr;
    case EINVAL:
        return kFileParamErr;
    default:
        return kFileIOErr;
    }
}

// An absolute path without an empty, "." or ".." part is its own normal
// form: the form every path a parse opens comes in, made without the
// general path machinery.
bool IsNormalAbsolute(std::string_view path) {
    // "/a/b" passes these checks. "/" is too short, "a/b" has no leading slash and "/a/" ends in
    // one, so all three are refused before the loop.
    if (path.size() < 2 || path.front() != '/' || path.back() == '/')
        return false;
    // at is the index of a slash, and next is the following slash or npos. part is the text
    // between them. For "/a//b": at=0, next=2, part "a"; then at=2, next=3, part "" is empty, so
    // the result is false.
    for (size_t at = 0; at != std::string_view::npos;) {
        size_t const next = path.find('/', at + 1);
        std::string_view const part =
            path.substr(at + 1, next == std::string_view::npos ? std::string_view::npos
                                                               : next - at - 1);
        if (part.empty() || part == "." || part == "..")
            return false;
        // When next is npos the last part has just been checked, and the loop ends.
        at = next;
    }
    return true;
}

std::string AbsolutePath(std::string_view path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    // lexically_normal folds "." and ".." as text without touching the disk, so symbolic links are
    // not resolved. If absolute() fails, the path is kept exactly as given and may stay relative.
    return ec ? std::string(path) : p.lexically_normal().string();
}

} // namespace

FileMac::FileMac()
    : lastError(kFileNoErr), valid(false), volume(0), directory(0), forkRefNum(-1), open(false),
      systemError(0) {}

// No stat happens here. A non-empty path only sets lookUpPending, and the first accessor or open
// does the look-up. An empty path fails at once with kFileParamErr.
FileMac::FileMac(std::string_view path) : FileMac() {
    if (PointAt(FileRef(path)))
        lookUpPending = true;
    else
        Fail(kFileParamErr, EINVAL);
}

FileMac::~FileMac() {
    if (open)
        closeDataFork();
}

// Success also goes through Fail (kFileNoErr, 0), so lastError and systemError always describe the
// latest call. The method is const because both fields are mutable.
int16_t FileMac::Fail(int16_t error, int errnoValue) const {
    lastError = error;
    systemError = errnoValue;
    return error;
}

bool FileMac::PointAt(FileRef const& ref) {
    // Clearing the flag first means re-pointing an object drops any look-up its constructor
    // deferred. volume and directory are zeroed until the next look-up fills them.
    lookUpPending = false;
    if (ref.empty()) {
        valid = false;
        return false;
    }
    if (IsNormalAbsolute(ref)) {
        reference = ref;
        name = ref.substr(ref.rfind('/') + 1);
    } else {
        reference = AbsolutePath(ref);
        name = std::filesystem::path(reference).filename().string();
    }
    volume = 0;
    directory = 0;
    directoryKnown = false;
    return true;
}

int16_t FileMac::getFileInfo(FileRef const& ref) {
    if (!PointAt(ref))
        return Fail(kFileParamErr, EINVAL);
    return LookUp();
}

int16_t FileMac::LookUp() const {
    // The flag is cleared before the stat, so an accessor that triggered this look-up does not
    // repeat it when the stat fails. A failure leaves volume as PointAt set it, which is 0.
    lookUpPending = false;
    struct stat st;
    if (::stat(reference.c_str(), &st) != 0) {
        valid = false;
        return Fail(ErrorFromErrno(errno), errno);
    }
    volume = static_cast<uint64_t>(st.st_dev);
    directoryKnown = false;
    valid = true;
    return Fail(kFileNoErr, 0);
}

int16_t FileMac::getFileInfo(std::string_view folder, std::string_view fileName) {
    if (fileName.empty())
        return Fail(kFileParamErr, EINVAL);
    // This uses std::filesystem's operator/, so an absolute fileName replaces folder instead of
    // being appended to it.
    return getFileInfo(FileRef((std::filesystem::path(folder) / fileName).string()));
}

int16_t FileMac::getFileInfo(FileRef const* ref) {
    if (!ref)
        return Fail(kFileParamErr, EINVAL);
    return getFileInfo(*ref);
}

uint64_t FileMac::Directory() const {
    // The parent folder is stat'ed once. If that stat fails, directory keeps 0 but directoryKnown
    // is still set, so it is not retried until PointAt or LookUp runs again. Valid() may itself
    // run a pending look-up.
    if (!directoryKnown && Valid()) {
        struct stat parent;
        if (::stat(std::filesystem::path(reference).parent_path().c_str(), &parent) == 0)
            directory = static_cast<uint64_t>(parent.st_ino);
        directoryKnown = true;
    }
    return directory;
}

void FileMac::getFileName(char* out) const {
    if (!out)
        return;
    // The cut is by bytes: a 300-byte name yields 255 bytes plus the terminator at out[255], and a
    // multibyte character may be split.
    size_t n = name.size() < 255 ? name.size() : 255;
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

bool FileMac::exists() const {
    struct stat st;
    // This stats afresh on every call and changes neither valid nor lastError.
    return !reference.empty() && ::stat(reference.c_str(), &st) == 0;
}

int16_t FileMac::openDataFork(int8_t permission) {
    if (!lookUpPending)
        return OpenDataFork(permission);
    // The open stands for the look-up the constructor left; a failed one
    // still looks the file up, and keeps its own error as the last.
    int16_t const error = OpenDataFork(permission);
    // On success the open's own fstat stands in for the look-up: the device recorded by
    // OpenDataFork becomes volume.
    if (error == kFileNoErr) {
        lookUpPending = false;
        valid = true;
        volume = openedDevice;
    } else {
        // errno is saved first because LookUp overwrites systemError. The open's error is then
        // restored, so LastError reports the open's failure rather than the stat's.
        int const e = systemError;
        LookUp();
        Fail(error, e);
    }
    return error;
}

int16_t FileMac::OpenDataFork(int8_t permission) {
    // An already-open fork returns success without reopening, even when a different permission is
    // asked for.
    if (open)
        return Fail(kFileNoErr, 0);
    if (reference.empty())
        return Fail(kFileParamErr, EINVAL);
    int flags;
    switch (permission) {
    case kFileCurrentPerm:
    case kFileReadWritePerm:
        flags = O_RDWR;
        break;
    case kFileReadPerm:
        flags = O_RDONLY;
        break;
    case kFileWritePerm:
        flags = O_WRONLY;
        break;
    default:
        return Fail(kFileParamErr, EINVAL);
    }
    // Opened without blocking, so that a FIFO without a writer cannot hang
    // the open; the kind of file is checked on the open descriptor.
    int fd = ::open(reference.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // Only kFileCurrentPerm falls back to read-only, and only for permission, read-only-volume or
    // directory refusals. A directory opened this way is then refused by the fstat check below.
    if (fd < 0 && permission == kFileCurrentPerm &&
        (errno == EACCES || errno == EROFS || errno == EISDIR))
        fd = ::open(reference.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // On POSIX, a FIFO opened write-only and non-blocking with no reader fails with ENXIO. It
        // is therefore treated like ENODEV: a file that is not regular.
        int const e = errno == ENXIO ? ENODEV : errno;
        if (e == ENODEV)
            platform::Log("%s is not a regular file", reference.c_str());
        return Fail(e == ENODEV ? kFileNotAFileErr : ErrorFromErrno(e), e);
    }
    // The flag stays: reading and writing a regular file never wait anyway.
    struct stat st;
    // The checks run in order: an fstat failure keeps its errno, then a directory, then any other
    // non-regular kind.
    int e = ::fstat(fd, &st) != 0  ? errno
            : S_ISDIR(st.st_mode)  ? EISDIR
            : !S_ISREG(st.st_mode) ? ENODEV
                                   : 0;
    if (e) {
        ::close(fd);
        if (e == EISDIR || e == ENODEV) {
            platform::Log("%s is not a regular file", reference.c_str());
            return Fail(kFileNotAFileErr, e);
        }
        return Fail(ErrorFromErrno(e), e);
    }
    forkRefNum = fd;
    open = true;
    // Recorded at open so that dataForkSizeAtOpen needs no system call.
    openedSize = static_cast<int64_t>(st.st_size);
    openedDevice = static_cast<uint64_t>(st.st_dev);
    return Fail(kFileNoErr, 0);
}

int16_t FileMac::closeDataFork() {
    if (!open)
        return Fail(kFileNotOpenErr, EBADF);
    int r = ::close(forkRefNum);
    // errno is captured straight after close. The descriptor is dropped even when close fails,
    // because retrying close on it is not done.
    int e = errno;
    forkRefNum = -1;
    open = false;
    return r == 0 ? Fail(kFileNoErr, 0) : Fail(kFileIOErr, e);
}

int16_t FileMac::createDataFork() {
    if (reference.empty())
        return Fail(kFileParamErr, EINVAL);
    // O_CREAT with O_EXCL fails with EEXIST (kFileExistsErr) when anything already exists at the
    // path. The 0644 mode is reduced by the umask. The file is closed at once and then looked up
    // to set valid and volume.
    int fd = ::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Fail(ErrorFromErrno(errno), errno);
    ::close(fd);
    return getFileInfo(FileRef(reference));
}

int16_t FileMac::dataForkWrite(void const* buffer, int64_t* count) {
    if (!open) {
        if (count)
            *count = 0;
        return Fail(kFileNotOpenErr, EBADF);
    }
    if (!buffer || !count || *count < 0)
        return Fail(kFileParamErr, EINVAL);
    char const* p = static_cast<char const*>(buffer);
    int64_t done = 0;
    // write may take fewer bytes than asked, so this loops. EINTR is retried. On failure *count
    // reports the bytes already written.
    while (done < *count) {
        ssize_t n = ::write(forkRefNum, p + done, static_cast<size_t>(*count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            *count = done;
            return Fail(ErrorFromErrno(e), e);
        }
        done += n;
    }
    *count = done;
    return Fail(kFileNoErr, 0);
}

int16_t FileMac::dataForkRead(void* buffer, int64_t* count) {
    return ReadData(buffer, count, true);
}

int16_t FileMac::dataForkReadOnce(void* buffer, int64_t* count) {
    return ReadData(buffer, count, false);
}

// Example: a request for 100 bytes against 40 remaining. With whole, the read gets 40, the next
// read returns 0, and the result is count 40 with kFileEOFErr. Without whole, the first short read
// already returns count 40 and kFileEOFErr, with no second call.
int16_t FileMac::ReadData(void* buffer, int64_t* count, bool whole) {
    if (!open) {
        if (count)
            *count = 0;
        return Fail(kFileNotOpenErr, EBADF);
    }
    if (!buffer || !count || *count < 0)
        return Fail(kFileParamErr, EINVAL);
    char* p = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < *count) {
        ssize_t n = ::read(forkRefNum, p + done, static_cast<size_t>(*count - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int e = errno;
            *count = done;
            return Fail(ErrorFromErrno(e), e);
        }
        done += n;
        if (n == 0 || (!whole && done < *count)) {
            *count = done;
            return Fail(kFileEOFErr, 0);
        }
    }
    *count = done;
    return Fail(kFileNoErr, 0);
}

int64_t FileMac::dataForkSize() const {
    struct stat st;
    // This is a live fstat, unlike dataForkSizeAtOpen, so it reflects growth since the open. A
    // descriptor that is not a regular file gives -1.
    if (!open || ::fstat(forkRefNum, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return static_cast<int64_t>(st.st_size);
}
