#include "platform/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

ssize_t ReadSome(int fd, char* buffer, size_t size) {
    for (;;) {
        ssize_t const got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

int OpenRegularFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
    int const fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool CanOpenRegularFile(const std::string& path) {
    int const fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, bool* cut) {
    int const fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    size_t expected = 0;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        expected = static_cast<size_t>(info.st_size);
    std::string bytes;
    // One byte over the bound shows whether the file goes on.
    bytes.resize(std::min(expected, maxBytes) + 1);
    size_t have = 0;
    bool failed = false;
    while (have <= maxBytes) {
        if (have == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        ssize_t const got = ReadSome(fd, bytes.data() + have, bytes.size() - have);
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    if (cut)
        *cut = have > maxBytes;
    bytes.resize(std::min(have, maxBytes));
    return bytes;
}

std::FILE* OpenRegularFileStream(const std::string& path, size_t maxBytes) {
    int const fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    // Sized when opened: a reply is renamed into place whole and never grows.
    // (A stream of our own making could cut it, but glibc's wide reading
    // needs a stream of its own kind.)
    struct stat info {};
    std::FILE* file = nullptr;
    if (::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) <= maxBytes)
        file = ::fdopen(fd, "r");
    if (!file)
        ::close(fd);
    return file;
}

} // namespace platform
