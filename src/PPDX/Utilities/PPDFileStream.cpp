// PPDFileStream: block-wise reading of a PPD file.
#include "PPDX/Utilities/PPDFileStream.h"

#include "core/PPDFile.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A file whose size the system does not tell (a pseudo-file) is read in
// blocks of this size.
constexpr int64_t kUnknownSizeBlock = 64 * 1024;

} // namespace

PPDFileStream::PPDFileStream(PPDFile* file, bool refills, int64_t blockLimit)
    : block(nullptr), capacity(0), blockFromTempMem(false), file(file), sawEnd(false), lastBlock(0),
      left(0) {
    if (!file || !refills) {
        status = kBad;
        return;
    }
    Start(blockLimit, false);
}

PPDFileStream::PPDFileStream(PPDFile* file, WholeLines)
    : block(nullptr), capacity(0), blockFromTempMem(false), file(file), sawEnd(false), lastBlock(0),
      left(0) {
    if (!file) {
        status = kBad;
        return;
    }
    Start(kWholeLineBlockSize, true);
}

void PPDFileStream::Start(int64_t blockLimit, bool wholeLines) {
    if (!file->dataForkOpen() && file->openDataFork(kFileReadPerm) != kFileNoErr) {
        status = kBad;
        return;
    }
    if (blockLimit < 1 || blockLimit > kBlockSize)
        blockLimit = kBlockSize;
    int64_t size = file->dataForkSizeAtOpen();
    if (size < 0)
        size = file->dataForkSize();
    if (size < 0) {
        capacity = std::min(kUnknownSizeBlock, blockLimit);
    } else {
        // One byte more than the file holds, so that its end is seen in the
        // first read.
        capacity = std::min(size + 1, blockLimit);
        if (wholeLines) {
            // A byte over the part, so that the last read comes up short and
            // shows the end without a further call.
            int64_t const part = (size <= kSmallWholeLineFile ? size / 8 : size / 2) + 1;
            capacity = std::min(capacity, std::max(part, kSmallestWholeLineBlock));
            if (size <= kOneReadFile) {
                // Even whole, so small a file's parse takes less memory than
                // libcups's least: one read.
                capacity = std::min(size + 1, blockLimit);
            } else if (size <= kSmallWholeLineFile) {
                // A small file's parse is at its largest at the end, where
                // only the last block must be that small: earlier blocks take
                // half of what is left, which halves the reads.
                lastBlock = capacity;
                left = size;
                capacity = BlockFor(left);
            }
        }
    }
    // The host's temporary memory pool has no counterpart here; the ordinary
    // allocator serves.
    block = new (std::nothrow) char[static_cast<size_t>(capacity)];
    if (!block) {
        status = kBad;
        return;
    }
    FillBlock();
}

PPDFileStream::~PPDFileStream() {
    delete[] block;
}

int64_t PPDFileStream::BlockFor(int64_t remaining) const {
    return std::max(remaining / 2, lastBlock);
}

bool PPDFileStream::ShrinkBlock() {
    if (lastBlock < 1)
        return true;
    int64_t const wanted = BlockFor(left);
    if (wanted >= capacity)
        return true;
    // A fresh, smaller block: the old one is gone before the next is made.
    delete[] block;
    block = new (std::nothrow) char[static_cast<size_t>(wanted)];
    capacity = block ? wanted : 0;
    return block != nullptr;
}

void PPDFileStream::FillBlock() {
    if (!file || !block || sawEnd) {
        status = kBad;
        return;
    }
    if (!file->dataForkOpen() && file->openDataFork(kFileReadPerm) != kFileNoErr) {
        status = kBad;
        return;
    }
    if (!ShrinkBlock()) {
        status = kBad;
        return;
    }
    int64_t count = capacity;
    int16_t result = file->dataForkReadOnce(block, &count);
    if (result != kFileNoErr && result != kFileEOFErr) {
        status = kBad;
        return;
    }
    // The read went on to the end of the file: asking again would only
    // cost a call that reads nothing.
    sawEnd = result == kFileEOFErr;
    left = std::max<int64_t>(left - count, 0);
    if (count < 1) {
        // The old range stays, so the next read reports the end of the file.
        status = kBad;
        return;
    }
    Setup(block, count);
}

bool PPDFileStream::NextBlock() {
    FillBlock();
    if (status != kGood)
        return false;
    if (endedOnCR) {
        endedOnCR = false;
        if (*current == '\n' && ++current >= end)
            return NextBlock();
    }
    return true;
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

bool PPDFileStream::ReadLine(std::string_view& line) {
    if (current >= end && (status == kBad || !NextBlock())) {
        status = kEndOfFile;
        line = {};
        return false;
    }
    char const* p = FindLineEnd(current, end);
    if (p < end) {
        // The whole line is in the block: it is handed out where it lies.
        line = std::string_view(current, static_cast<size_t>(p - current));
        current = p + 1;
        if (*p == '\r') {
            if (current < end) {
                if (*current == '\n')
                    ++current;
            } else {
                endedOnCR = true;
            }
        }
        status = kGood;
        return true;
    }
    joined.assign(current, end);
    current = end;
    while (NextBlock()) {
        p = FindLineEnd(current, end);
        joined.append(current, p);
        current = p;
        if (p < end) {
            ++current;
            if (*p == '\r') {
                if (current < end) {
                    if (*current == '\n')
                        ++current;
                } else {
                    endedOnCR = true;
                }
            }
            break;
        }
    }
    status = kGood;
    line = joined;
    return true;
}
