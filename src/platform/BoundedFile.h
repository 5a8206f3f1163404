// Reads a file that lies in a folder others can write to: never through a
// link, never waiting on a FIFO or a device, and never more than a bound.
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>

namespace platform {

class BoundedFile {
public:
    enum class Status {
        Ok,
        Missing,    // nothing of that name
        NotRegular, // a link, FIFO, folder, device, socket
        TooLarge,   // more than the bound
        Failed,     // could not be opened or read for another reason
    };

    // The whole of `path` into `bytes` when it is a regular file of at most
    // `limit` bytes; otherwise `bytes` is left empty. `error` (when given)
    // gets a short reason for anything but Ok; `info` (when given) what fstat
    // told of the file opened.
    static Status Read(const std::string& path, size_t limit, std::string& bytes,
                       std::string* error = nullptr, struct stat* info = nullptr);
};

} // namespace platform
