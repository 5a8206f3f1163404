// In-memory and file streams for saving and reading settings stores.
#include "core/SettingsStream.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

SettingsStream::~SettingsStream() = default;

bool MemorySettingsStream::Write(std::span<const uint8_t> bytes) {
    // Appends to the buffer and never fails.
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    return true;
}

uint64_t MemorySettingsStream::Read(uint8_t* buffer, uint64_t size) {
    // Copies at most what is left after mReadPos. A size of 0, or a stream at its end, returns 0
    // without touching buffer.
    uint64_t n = std::min(size, Remaining());
    if (n > 0) {
        std::memcpy(buffer, mBytes.data() + mReadPos, n);
        mReadPos += n;
    }
    return n;
}

FileSettingsStream::FileSettingsStream(std::string const& path, Mode mode) : mMode(mode) {
    // "wb" creates or truncates the file. After a rejection mFile is null, so Write returns false
    // and Read and Remaining return 0.
    mFile = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
    // Only regular files: a folder opens for reading but yields nothing.
    struct stat info;
    if (mFile && (fstat(fileno(mFile), &info) != 0 || !S_ISREG(info.st_mode))) {
        std::fclose(mFile);
        mFile = nullptr;
    }
}

FileSettingsStream::~FileSettingsStream() {
    Close();
}

bool FileSettingsStream::Write(std::span<const uint8_t> bytes) {
    if (!mFile || mMode != Mode::Write)
        return false;
    if (bytes.empty())
        return true;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), mFile) == bytes.size();
    // mFailed is sticky, so Close reports a short write that happened earlier.
    mFailed = mFailed || !ok;
    return ok;
}

uint64_t FileSettingsStream::Read(uint8_t* buffer, uint64_t size) {
    if (!mFile || mMode != Mode::Read || size == 0)
        return 0;
    return std::fread(buffer, 1, size, mFile);
}

uint64_t FileSettingsStream::Remaining() const {
    if (!mFile || mMode != Mode::Read)
        return 0;
    // The remainder is the file size minus the current position. It is 0 on error, or when the
    // position is past the end.
    long pos = std::ftell(mFile);
    struct stat info;
    if (pos < 0 || fstat(fileno(mFile), &info) != 0 || info.st_size < pos)
        return 0;
    return static_cast<uint64_t>(info.st_size - pos);
}

bool FileSettingsStream::Close() {
    if (!mFile)
        return !mFailed;
    // fclose flushes buffered writes, so a failed flush shows up here. A second Close returns only
    // the sticky flag.
    bool ok = std::fclose(mFile) == 0 && !mFailed;
    mFile = nullptr;
    return ok;
}
