// PPDFileStream: a PPDStream that reads a PPDFile in blocks of at most
// 1,000,000 bytes into one reused block and joins a line that a block
// boundary cuts.
#pragma once

#include "PPDX/Utilities/PPDStream.h"

#include <string>

class PPDFile;

class PPDFileStream : public PPDStream {
public:
    // The most a block holds. A smaller file gets a block of its own size:
    // this is a limit, not the size of every block.
    static constexpr int64_t kBlockSize = 1000000;

    // The blocks of the document parse. It reads whole lines (ReadLine),
    // which do not depend on where blocks end, so a block smaller than the
    // file serves it as well and keeps the parse's memory down; but each read
    // is a system call that costs about as much as copying 16 KB. A file of
    // up to kSmallWholeLineFile bytes, whose parse needs little memory, is
    // read in blocks of an eighth of its size (and a byte), at least
    // kSmallestWholeLineBlock; a larger one in blocks of half its size (and a
    // byte), at most kWholeLineBlockSize. The small file's earlier blocks
    // take half of what is left, larger than its last.
    static constexpr int64_t kWholeLineBlockSize = 64 * 1024;
    static constexpr int64_t kSmallestWholeLineBlock = 1024;
    static constexpr int64_t kSmallWholeLineFile = 32 * 1024;
    // A file of up to this many bytes is read in one block of its size (and
    // a byte).
    static constexpr int64_t kOneReadFile = 6 * 1024;

    enum WholeLines { kWholeLines };

    // With refills the stream allocates its block and fills it at once;
    // without, it has no block and yields nothing. A null file gives status
    // bad. blockLimit caps the block (a smaller file gets one of its size).
    PPDFileStream(PPDFile* file, bool refills = true, int64_t blockLimit = kBlockSize);
    // The stream of the document parse, with a block sized for the file as
    // above.
    PPDFileStream(PPDFile* file, WholeLines);
    // Frees the block; the file stays open.
    ~PPDFileStream() override;

    PPDFileStream(PPDFileStream const&) = delete;
    PPDFileStream& operator=(PPDFileStream const&) = delete;

    // As PPDStream::GetLine, and a line cut by the end of the block is
    // completed from the next block.
    bool GetLine(char* line) override;
    // Reads the continuation of a cut line from the freshly filled block and
    // appends it when it ended with a line break; its result is returned.
    bool FixLine(char* line);
    // As PPDStream::ReadLine, across blocks: a line that runs over the end
    // of a block is joined with what follows, at any length.
    bool ReadLine(std::string_view& line) override;

    bool BlockFromTemporaryMemory() const { return blockFromTempMem; }
    int64_t BlockCapacity() const { return capacity; }

private:
    // Opens the file and allocates and fills the first block, of at most
    // blockLimit bytes; for whole lines, of a part of the file.
    void Start(int64_t blockLimit, bool wholeLines);
    void FillBlock();
    // The next block, past the LF of a CR LF pair split by the boundary;
    // false when the file has nothing more.
    bool NextBlock();
    // The block for a read when remaining bytes are left: half of them, at
    // least the last block.
    int64_t BlockFor(int64_t remaining) const;
    // Swaps the block for a smaller one when what is left asks for less;
    // false when none could be had.
    bool ShrinkBlock();

    char* block;
    int64_t capacity;
    bool blockFromTempMem;
    PPDFile* file;
    // The last read met the end of the file: there is no next block.
    bool sawEnd;
    // For a small file read whole-line: the size of the last block, which
    // sees the end (0: every block has one size), and the bytes the file
    // holds past the last read as its size at the open said.
    int64_t lastBlock;
    int64_t left;
    // Where a line cut by block boundaries is joined.
    std::string joined;
};
