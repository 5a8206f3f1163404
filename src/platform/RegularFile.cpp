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

// At most `maxBytes` from `fd` into `bytes`; `more` tells whether the file
// went on. The size may change while reading: the bound holds on what is read.
bool ReadBounded(int fd, size_t maxBytes, std::string& bytes, bool& more) {
    struct stat info {};
    size_t expected = 0;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        expected = static_cast<size_t>(info.st_size);
    // One byte over the bound shows whether the file goes on.
    bytes.resize(std::min(expected, maxBytes) + 1);
    size_t have = 0;
    while (have <= maxBytes) {
        if (have == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
        ssize_t const got = ReadSome(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        have += static_cast<size_t>(got);
    }
    more = have > maxBytes;
    bytes.resize(std::min(have, maxBytes));
    return true;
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
    std::string bytes;
    bool more = false;
    bool const read = ReadBounded(fd, maxBytes, bytes, more);
    ::close(fd);
    if (!read)
        return std::nullopt;
    if (cut)
        *cut = more;
    return bytes;
}

bool ReadWholeRegularFile(const std::string& path, size_t maxBytes, std::string& bytes,
                          struct stat* info) {
    bytes.clear();
    int const fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    struct stat status {};
    bool more = false;
    bool const whole = ::fstat(fd, &status) == 0 && ReadBounded(fd, maxBytes, bytes, more) && !more;
    ::close(fd);
    if (!whole) {
        bytes.clear();
        return false;
    }
    if (info)
        *info = status;
    return true;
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
