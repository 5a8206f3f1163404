// PPDStream: characters and lines from a memory range.
#include "PPDX/Utilities/PPDStream.h"

#include <cstring>

// Empties the stream: null range, status good and no pending CR. Setup, by contrast, keeps the old
// range when its buffer is bad.
void PPDStream::Initialize() {
    begin = end = current = nullptr;
    status = kGood;
    endedOnCR = false;
}

bool PPDStream::GetChar(char& c) {
    if (current >= end) {
        status = kEndOfFile;
        // The end is reported through c as well as through the result and the status.
        c = -1;
        return false;
    }
    c = *current++;
    status = kGood;
    return true;
}

int PPDStream::PeekChar() const {
    if (current >= end)
        return -1;
    // Casting through signed char makes bytes 0x80 to 0xFF come back negative, in the range
    // -128..-1.
    return static_cast<signed char>(*current);
}

void PPDStream::SkipWhiteSpace() {
    while (current < end && (*current == ' ' || *current == '\t'))
        ++current;
}

bool PPDStream::GetLine(char* line) {
    if (!line)
        return false;
    int stored = 0;
    for (;;) {
        if (current >= end) {
            status = kEndOfFile;
            line[stored] = '\0';
            return false;
        }
        // Copy the run of ordinary bytes up to the room left in one go.
        char const* limit =
            end - current > kMaxLineLength - stored ? current + (kMaxLineLength - stored) : end;
        char const* p = FindLineEnd(current, limit);
        if (p > current) {
            std::memcpy(line + stored, current, static_cast<size_t>(p - current));
            stored += static_cast<int>(p - current);
            current = p;
            status = kGood;
            endedOnCR = false;
            // The buffer is full and no break has been seen: the result is false but the status
            // stays good. Only EndOfFile() tells this apart from the end of the range.
            if (stored == kMaxLineLength) {
                line[stored] = '\0';
                return false;
            }
            continue;
        }
        // The scan stopped at a break byte, so this consumes the LF or CR itself.
        unsigned char const c = static_cast<unsigned char>(*current++);
        status = kGood;
        line[stored] = '\0';
        // A CR that is the range's last byte leaves its possible LF in the next block.
        // PPDFileStream skips that LF there.
        endedOnCR = c == '\r' && current >= end;
        if (c == '\r' && current < end && *current == '\n')
            ++current;
        return true;
    }
}

bool PPDStream::ReadLine(std::string_view& line) {
    if (current >= end) {
        status = kEndOfFile;
        line = {};
        return false;
    }
    char const* p = FindLineEnd(current, end);
    line = std::string_view(current, static_cast<size_t>(p - current));
    current = p;
    // Steps past the break and takes a CR LF pair as one break. At the end of the range, p equals
    // end and nothing is consumed.
    if (p < end && *current++ == '\r' && current < end && *current == '\n')
        ++current;
    status = kGood;
    return true;
}
