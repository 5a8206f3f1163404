// PPDStream: a byte cursor over a memory range that yields characters and
// lines. Byte-oriented: no character set is decoded. The stream never owns
// its range.
#pragma once

#include "PPDX/Utilities/ByteScan.h"

#include <cstdint>
#include <string_view>

class PPDStream {
public:
    enum : uint32_t { kGood = 0, kBad = 1, kEndOfFile = 2 };

    // Room a line buffer must have: 255 bytes and the terminator.
    static constexpr int kLineBufferSize = 256;
    static constexpr int kMaxLineLength = kLineBufferSize - 1;

    PPDStream() : begin(nullptr), end(nullptr), current(nullptr), status(kGood), endedOnCR(false) {}
    // A null buffer or a length below 1 gives status bad and an empty range.
    // Inline, as the parse makes one for every line.
    PPDStream(char const* buffer, int64_t length) : PPDStream() { Setup(buffer, length); }
    PPDStream(PPDStream const& r) = default;
    PPDStream& operator=(PPDStream const& r) = default;
    virtual ~PPDStream() = default;

    // Reads one line into line (kLineBufferSize bytes). True when the line
    // ended with a line break (LF, CR or CR LF, not stored). False at the end
    // of the range and when kMaxLineLength bytes were stored before a break
    // (the rest comes with the next call): a false result alone does not
    // mean the end of the range, EndOfFile() does.
    virtual bool GetLine(char* line);

    // The next physical line whole, whatever its length, without its line
    // break; a last line without a break is a line too. False only when
    // nothing is left. The view lasts until the next read from the stream.
    virtual bool ReadLine(std::string_view& line);

    // As ReadLine. A line whose break lies inside the range, with a byte
    // after it (so that a CR LF pair is seen whole), is handed out here
    // without a call; any other goes to ReadLine.
    bool NextLine(std::string_view& line) {
        char const* const p = FindLineEnd(current, end);
        if (end - p < 2)
            return ReadLine(line);
        line = std::string_view(current, static_cast<size_t>(p - current));
        current = p + 1;
        if (*p == '\r' && *current == '\n')
            ++current;
        status = kGood;
        return true;
    }

    // Re-points the stream; a null buffer or a length below 1 sets status bad
    // and keeps the range.
    void Setup(char const* buffer, int64_t length) {
        if (!buffer || length < 1) {
            status = kBad;
            return;
        }
        begin = current = buffer;
        end = buffer + length;
        status = kGood;
    }
    void Initialize();

    // At the end of the range: status end of file, c = -1, false.
    bool GetChar(char& c);
    // The next byte as a signed value (-128..127), or -1 at the end; never
    // moves nor changes the status.
    int PeekChar() const;
    // Moves past n bytes as n calls of GetChar would: status good, or end of
    // file when the range ends first; nothing for n below 1.
    void Skip(int64_t n) {
        if (n < 1)
            return;
        if (n > end - current) {
            current = end;
            status = kEndOfFile;
            return;
        }
        current += n;
        status = kGood;
    }
    void SkipWhiteSpace();

    uint32_t Status() const { return status; }
    bool Good() const { return status == kGood; }
    bool Bad() const { return status == kBad; }
    bool EndOfFile() const { return status == kEndOfFile; }

    char const* Begin() const { return begin; }
    char const* End() const { return end; }
    char const* Current() const { return current; }

protected:
    // The first LF or CR in [p, limit), or limit; p and limit lie in the
    // range.
    char const* FindLineEnd(char const* p, char const* limit) const {
        return bytescan::FindAnyOf<'\n', '\r'>(p, limit, begin);
    }

    char const* begin;
    char const* end;
    char const* current;
    uint32_t status;
    // The last line ended with a CR that was the range's last byte: its LF,
    // if any, is the first byte of whatever range comes next.
    bool endedOnCR;
};
