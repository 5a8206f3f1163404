// PPDFileStream: a PPDStream that reads a PPDFile in blocks of 1,000,000
// bytes into one reused block and joins a line that a block boundary cuts.
#pragma once

#include "PPDX/Utilities/PPDStream.h"

class PPDFile;

class PPDFileStream : public PPDStream {
public:
    static constexpr int64_t kBlockSize = 1000000;

    // With refills the stream allocates its block and fills it at once;
    // without, it has no block and yields nothing. A null file gives status bad.
    PPDFileStream(PPDFile* file, bool refills = true);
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

    bool BlockFromTemporaryMemory() const { return blockFromTempMem; }

private:
    void FillBlock();

    char* block;
    bool blockFromTempMem;
    bool refills;
    PPDFile* file;
};
