/*
 * Copies a stream into a new temporary file named in mPath; the destructor deletes whatever file
 * mPath names, and Read clears mPath for empty input.
 */
#include "StdinDocument.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

StdinDocument::~StdinDocument() {
    if (!mPath.empty())
        unlink(mPath.c_str());
}

// error must not be null: it is written without a check.
bool StdinDocument::Read(std::istream& in, std::string* error) {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/vexta-print-XXXXXX";
    // mkstemp: a new file of our own, mode 0600, never one an attacker placed.
    int fd = mkstemp(pattern.data());
    if (fd < 0) {
        *error =
            "cannot keep the document from standard input: " + std::string(std::strerror(errno));
        return false;
    }
    // The path is kept before copying, so a failed write still leaves the partial file for the
    // destructor to delete.
    mPath = pattern;
    char buffer[65536];
    size_t total = 0;
    // The last short block fails the read yet has gcount above zero, so it is still written: 70000
    // bytes go as 65536 then 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        size_t count = static_cast<size_t>(in.gcount());
        for (size_t done = 0; done < count;) {
            ssize_t wrote = write(fd, buffer + done, count - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                *error = "cannot keep the document from standard input: " +
                         std::string(std::strerror(errno));
                close(fd);
                return false;
            }
            done += static_cast<size_t>(wrote);
        }
        total += count;
    }
    close(fd);
    if (total == 0) {
        unlink(mPath.c_str());
        mPath.clear();
    }
    return true;
}
