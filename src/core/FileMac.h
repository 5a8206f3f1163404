// FileMac: the file wrapper the PPD reader reads through. A path-based
// stand-in for the host's file references: the reference is the file's
// absolute path, the volume and directory identifiers are the device and the
// parent folder's inode, and the data fork is the file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The file reference of this platform: an absolute path.
using FileRef = std::string;

// Results, in the host's numbering.
inline constexpr int16_t kFileNoErr = 0;
inline constexpr int16_t kFileIOErr = -36;
inline constexpr int16_t kFileNotOpenErr = -38;
inline constexpr int16_t kFileEOFErr = -39;
inline constexpr int16_t kFileNotFoundErr = -43;
inline constexpr int16_t kFileExistsErr = -48;
inline constexpr int16_t kFileParamErr = -50;
inline constexpr int16_t kFilePermErr = -54;
inline constexpr int16_t kFileMemFullErr = -108;
inline constexpr int16_t kFileNotAFileErr = -1302;

// Permissions for openDataFork.
inline constexpr int8_t kFileCurrentPerm = 0; // read and write when allowed, else read
inline constexpr int8_t kFileReadPerm = 1;
inline constexpr int8_t kFileWritePerm = 2;
inline constexpr int8_t kFileReadWritePerm = 3;

class FileMac {
public:
    FileMac();
    // Valid when the file exists. The file is looked up when it is opened
    // or first asked about, not here: a parse opens it at once, and the
    // open finds out as much.
    explicit FileMac(std::string_view path);
    // Closes the data fork when it is still open.
    virtual ~FileMac();

    FileMac(FileMac const&) = delete;
    FileMac& operator=(FileMac const&) = delete;

    // Points the object at a file and reads its identifiers and name.
    virtual int16_t getFileInfo(FileRef const& ref);
    // The same, from the folder (standing for volume and directory) and name.
    virtual int16_t getFileInfo(std::string_view folder, std::string_view name);
    virtual int16_t getFileInfo(FileRef const* ref);
    // The file's name, terminated and cut at 255 bytes; out must hold 256 bytes.
    virtual void getFileName(char* out) const;
    virtual bool exists() const;
    // Only regular files open: a directory, a FIFO or a device is refused
    // at once (kFileNotAFileErr) rather than read or waited on.
    virtual int16_t openDataFork(int8_t permission);
    virtual int16_t closeDataFork();
    // Creates the file; it must not exist yet (never follows a link).
    virtual int16_t createDataFork();
    virtual int getDataForkRefNum() const { return forkRefNum; }
    virtual bool dataForkOpen() const { return open; }
    // In/out count: bytes to write, bytes written. -38 when not open.
    virtual int16_t dataForkWrite(void const* buffer, int64_t* count);
    // In/out count: bytes wanted, bytes read. -39 when the end of the file
    // stopped the read (not a failure); -38 when not open.
    virtual int16_t dataForkRead(void* buffer, int64_t* count);
    // The open file's size in bytes; -1 when not open or not known.
    virtual int64_t dataForkSize() const;
    // The size the file had when it was opened (no call); -1 when not open.
    int64_t dataForkSizeAtOpen() const { return open ? openedSize : -1; }
    // As dataForkRead, in a single read: a count short of the one asked for
    // means the end of a regular file was reached, without a further call
    // to learn it.
    int16_t dataForkReadOnce(void* buffer, int64_t* count);

    int16_t LastError() const {
        LookUpPending();
        return lastError;
    }
    // The system's errno behind the last failure, 0 when there was none.
    int SystemError() const {
        LookUpPending();
        return systemError;
    }
    bool Valid() const {
        LookUpPending();
        return valid;
    }
    FileRef const& Reference() const { return reference; }
    uint64_t Volume() const {
        LookUpPending();
        return volume;
    }
    // The folder's identifier, looked up on first request.
    uint64_t Directory() const;

protected:
    int16_t Fail(int16_t error, int errnoValue) const;
    // Points the object at ref (absolute path and name); false for none.
    bool PointAt(FileRef const& ref);
    // Reads the identifiers of the file pointed at.
    int16_t LookUp() const;
    // The look-up the constructor left for later, done now.
    void LookUpPending() const {
        if (lookUpPending)
            LookUp();
    }
    // openDataFork without the pending look-up.
    int16_t OpenDataFork(int8_t permission);
    // Reads until count is filled or the file ends (whole), or in one call.
    int16_t ReadData(void* buffer, int64_t* count, bool whole);

    // What a look-up finds may be learnt when first asked for.
    mutable int16_t lastError;
    mutable bool valid;
    mutable bool lookUpPending = false;
    FileRef reference;
    mutable uint64_t volume;
    mutable uint64_t directory;
    mutable bool directoryKnown = false;
    std::string name;
    int64_t openedSize = -1;
    uint64_t openedDevice = 0;
    int forkRefNum;
    bool open;
    mutable int systemError;
};
