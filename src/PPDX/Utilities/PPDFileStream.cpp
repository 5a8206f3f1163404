// PPDFileStream: block-wise reading of a PPD file.
#include "PPDX/Utilities/PPDFileStream.h"

#include "core/PPDFile.h"

#include <cstring>
#include <new>

PPDFileStream::PPDFileStream(PPDFile* file, bool refills)
    : block(nullptr), blockFromTempMem(false), refills(refills), file(file) {
    if (!file || !refills) {
        status = kBad;
        return;
    }
    // The host's temporary memory pool has no counterpart here; the ordinary
    // allocator serves.
    block = new (std::nothrow) char[kBlockSize];
    if (!block) {
        status = kBad;
        return;
    }
    FillBlock();
}

PPDFileStream::~PPDFileStream() {
    delete[] block;
}

void PPDFileStream::FillBlock() {
    if (!file || !block) {
        status = kBad;
        return;
    }
    if (!file->dataForkOpen() && file->openDataFork(kFileReadPerm) != kFileNoErr) {
        status = kBad;
        return;
    }
    int64_t count = kBlockSize;
    int16_t result = file->dataForkRead(block, &count);
    if (result != kFileNoErr && result != kFileEOFErr) {
        status = kBad;
        return;
    }
    if (count < 1) {
        // The old range stays, so the next read reports the end of the file.
        status = kBad;
        return;
    }
    Setup(block, count);
}

bool PPDFileStream::GetLine(char* line) {
    if (PPDStream::GetLine(line))
        return true;
    if (!EndOfFile())
        return false;
    FillBlock();
    return FixLine(line);
}

bool PPDFileStream::FixLine(char* line) {
    // A CR LF pair split by the block boundary is one line break: the LF that
    // starts this block ends no line of its own.
    if (endedOnCR) {
        endedOnCR = false;
        if (current < end && *current == '\n')
            ++current;
    }
    char continuation[kLineBufferSize];
    bool const result = PPDStream::GetLine(continuation);
    if (result) {
        size_t const have = std::strlen(line);
        size_t room = static_cast<size_t>(kMaxLineLength) - have;
        size_t add = std::strlen(continuation);
        if (add > room)
            add = room;
        std::memcpy(line + have, continuation, add);
        line[have + add] = '\0';
    }
    return result;
}
