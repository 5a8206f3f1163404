// Data streams a Settings store is saved to and read from: an in-memory stream
// and a file stream.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

class SettingsStream {
public:
    virtual ~SettingsStream();

    // False when the stream cannot be read or written at all.
    virtual bool Usable() const = 0;
    // Appends bytes at the write position; false when not all were written.
    virtual bool Write(std::span<const uint8_t> bytes) = 0;
    // Reads up to size bytes from the read position; returns the number read.
    virtual uint64_t Read(uint8_t* buffer, uint64_t size) = 0;
    // Bytes left to read.
    virtual uint64_t Remaining() const = 0;
};

class MemorySettingsStream : public SettingsStream {
public:
    MemorySettingsStream() = default;
    explicit MemorySettingsStream(std::vector<uint8_t> bytes) : mBytes(std::move(bytes)) {}

    bool Usable() const override { return true; }
    bool Write(std::span<const uint8_t> bytes) override;
    uint64_t Read(uint8_t* buffer, uint64_t size) override;
    uint64_t Remaining() const override { return mBytes.size() - mReadPos; }

    std::vector<uint8_t> const& Bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
    uint64_t mReadPos = 0;
};

class FileSettingsStream : public SettingsStream {
public:
    enum class Mode { Read, Write };
    // Write truncates or creates the file; Read opens an existing one.
    FileSettingsStream(std::string const& path, Mode mode);
    ~FileSettingsStream() override;

    FileSettingsStream(FileSettingsStream const&) = delete;
    FileSettingsStream& operator=(FileSettingsStream const&) = delete;

    bool Usable() const override { return mFile != nullptr; }
    bool Write(std::span<const uint8_t> bytes) override;
    uint64_t Read(uint8_t* buffer, uint64_t size) override;
    uint64_t Remaining() const override;
    // Flushes and closes; false when written bytes could not be stored.
    bool Close();

private:
    std::FILE* mFile = nullptr;
    Mode mMode;
    bool mFailed = false;
};
