/*
 * Reads a whole file into a string under a byte bound, refusing symbolic links, non-regular files
 * and anything too large. Read opens without following a final link and without blocking, checks
 * the opened descriptor with fstat, then reads in 64 KiB chunks while counting against the bound.
 * Every path other than Ok clears the output and reports through Fail.
 */
#include "platform/BoundedFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Writes the reason only when the caller asked for one, so each failure path is a single return.
BoundedFile::Status Fail(BoundedFile::Status status, std::string* error, const std::string& text) {
    if (error)
        *error = text;
    return status;
}

} // namespace

BoundedFile::Status BoundedFile::Read(const std::string& path, size_t limit, std::string& bytes,
                                      std::string* error, struct stat* info) {
    bytes.clear();
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        int code = errno;
        if (code == ENOENT)
            return Fail(Status::Missing, error, path + " does not exist");
        // With O_NOFOLLOW, a final symbolic link makes open fail with ELOOP, which is reported as
        // NotRegular rather than Failed.
        if (code == ELOOP)
            return Fail(Status::NotRegular, error, path + " is a symbolic link");
        return Fail(Status::Failed, error,
                    "cannot open " + path + ": " + std::strerror(code));
    }
    struct stat status {};
    Status result = Status::Ok;
    std::string reason;
    if (fstat(fd, &status) != 0) {
        result = Status::Failed;
        reason = "cannot examine " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        result = Status::NotRegular;
        reason = path + " is not a regular file";
    } else if (static_cast<unsigned long long>(status.st_size) > limit) {
        result = Status::TooLarge;
    }
    // The size may change while reading: the bound holds on what is read.
    char buffer[65536];
    while (result == Status::Ok) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            result = Status::Failed;
            reason = "cannot read " + path + ": " + std::strerror(errno);
            break;
        }
        if (got == 0)
            break;
        // Checked before appending. With limit 100000, chunks of 65536 and then 40000 make 105536,
        // so the result is TooLarge even if fstat saw a smaller size.
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            result = Status::TooLarge;
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    // Filled whenever open succeeded, even when fstat or the read failed.
    if (info)
        *info = status;
    if (result == Status::TooLarge)
        reason = path + " is larger than " + std::to_string(limit) + " bytes";
    if (result != Status::Ok) {
        bytes.clear();
        return Fail(result, error, reason);
    }
    return Status::Ok;
}

} // namespace platform
