// The two ways reply files are read. Wide files: the whole file taken raw as
// host-order 32-bit wchar_t text. Line files: multibyte text read line by
// line with the C library's wide-line reader (fgetws), decoded under the
// process locale. Plus the splitting and count rules every reader shares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Bytes as host-order wchar_t text, read as if zero bytes followed them: a
// last partial character keeps its bytes, the rest of it zero. The text ends
// at the first zero character, as the terminated buffer of the reply ends there.
std::wstring WideTextFromBytes(std::span<std::uint8_t const> bytes);

// Reply files are read only when regular files, never through a link, and
// never past this size: the whole text of a controller answer (at most 16 MB)
// as four-byte characters.
inline constexpr size_t kMaxReplyFileBytes = 64u << 20;

// The whole file as wide text; nothing when it cannot be opened or not be
// read in full, or is larger than the bound.
std::optional<std::wstring> ReadWideFile(std::string const& path);

// The pieces between separators; empty pieces are skipped.
std::vector<std::wstring_view> SplitSkippingEmpty(std::wstring_view text, wchar_t separator);

// A count as atoi reads it: leading blanks, a sign, decimal digits up to the
// first other character; 0 when no digit comes. Saturates at the int range
// where atoi's result would be undefined.
int wtoi(std::wstring_view text);
// The same for a byte text, 64-bit.
long long DecimalCount(std::string_view text);

// Line-by-line reader over an open stream (not owned).
class LineReader {
public:
    explicit LineReader(std::FILE* stream) : mStream(stream) {}

    // The next line with its new-line when it had one within the limit. A line
    // longer than `limit` characters is cut there and the rest of it skipped.
    // False at the end of the data or at text the locale cannot decode.
    bool Next(std::wstring& line, size_t limit);

private:
    std::FILE* mStream;
    std::wstring mBuffer;
};

// Opens a file for the line readers (none over kMaxReplyFileBytes); closes it
// when done.
class LineFile {
public:
    explicit LineFile(std::string const& path);
    ~LineFile();
    LineFile(LineFile const&) = delete;
    LineFile& operator=(LineFile const&) = delete;

    bool IsOpen() const { return mStream != nullptr; }
    LineReader& Reader() { return mReader; }

private:
    std::FILE* mStream;
    LineReader mReader;
};

// The first line of a byte file without its line end, at most maxBytes bytes;
// nothing when the file cannot be opened or is empty.
std::optional<std::string> ReadFirstByteLine(std::string const& path, size_t maxBytes);
