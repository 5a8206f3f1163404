// Wide and line reply-file reading and the shared splitting and count rules.
#include "printercomm/ReplyFileText.h"

#include "platform/RegularFile.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <iterator>

std::wstring WideTextFromBytes(std::span<std::uint8_t const> bytes) {
    // Zeros fill up a last partial character, so its bytes are kept.
    size_t const characters = (bytes.size() + sizeof(wchar_t) - 1) / sizeof(wchar_t);
    // With a four-byte wchar_t, 6 bytes make 2 characters, the last holding two file bytes and two
    // zeros; bytes are read in the platform's native wchar_t layout.
    std::wstring text(characters, L'\0');
    if (!bytes.empty())
        std::memcpy(text.data(), bytes.data(), bytes.size());
    // The text ends at the first zero character, as a C wide string would.
    if (size_t end = text.find(L'\0'); end != std::wstring::npos)
        text.resize(end);
    return text;
}

std::optional<std::wstring> ReadWideFile(std::string const& path) {
    bool cut = false;
    std::optional<std::string> const bytes =
        platform::ReadRegularFile(path, kMaxReplyFileBytes, &cut);
    // A read the platform marks as cut at kMaxReplyFileBytes gives nothing rather than partial
    // text.
    if (!bytes || cut)
        return std::nullopt;
    return WideTextFromBytes(
        {reinterpret_cast<std::uint8_t const*>(bytes->data()), bytes->size()});
}

std::vector<std::wstring_view> SplitSkippingEmpty(std::wstring_view text, wchar_t separator) {
    // The pieces view text, so it must outlive them; for a, a blank line, b and a closing new-line
    // the pieces are a and b.
    std::vector<std::wstring_view> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::wstring_view::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

namespace {

template <typename Char, typename IsSpace>
long long ParseDecimal(std::basic_string_view<Char> text, long long low, long long high,
                       IsSpace isSpace) {
    // Leading spaces, one sign, then digits up to the first other character; no digits gives 0.
    size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Each step checks before multiplying: once the next digit would pass the bound the value
    // clamps there and stays, so for int "99999999999" gives INT_MAX.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int const digit = static_cast<int>(text[i] - '0');
        if (negative) {
            value = value < (low + digit) / 10 ? low : value * 10 - digit;
        } else {
            value = value > (high - digit) / 10 ? high : value * 10 + digit;
        }
    }
    return value;
}

} // namespace

int wtoi(std::wstring_view text) {
    return static_cast<int>(
        ParseDecimal(text, INT_MIN, INT_MAX, [](wchar_t c) { return std::iswspace(c) != 0; }));
}

long long DecimalCount(std::string_view text) {
    // Only ASCII white space is skipped here, unlike the iswspace test of wtoi.
    return ParseDecimal(text, LLONG_MIN, LLONG_MAX,
                        [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

bool LineReader::Next(std::wstring& line, size_t limit) {
    line.clear();
    if (!mStream || limit == 0)
        return false;
    // The buffer only grows, so the slot at limit must be set anew on each call.
    if (mBuffer.size() < limit + 1)
        mBuffer.resize(limit + 1);
    // The terminator lands on the last slot only when the line filled the
    // buffer; a zero character inside the text cannot fake that.
    mBuffer[limit] = L'\x1';
    if (!std::fgetws(mBuffer.data(), static_cast<int>(limit + 1), mStream))
        return false;
    line.assign(mBuffer.c_str());
    // A nonzero sentinel means the line ended before the limit, and a full buffer ending in a
    // new-line also fit exactly; with limit 4, abcdef and a new-line give abcd and the rest is
    // skipped.
    if (mBuffer[limit] != L'\0' || mBuffer[limit - 1] == L'\n')
        return true;
    // Cut: skip what is left of the line.
    wchar_t rest[256];
    // Reads the rest in chunks until one ends with a new-line or the file ends.
    while (std::fgetws(rest, static_cast<int>(std::size(rest)), mStream)) {
        size_t const n = std::wcslen(rest);
        if (n && rest[n - 1] == L'\n')
            break;
    }
    return true;
}

// A failed open leaves a null stream, so every Next on the reader returns false.
LineFile::LineFile(std::string const& path)
    : mStream(platform::OpenRegularFileStream(path, kMaxReplyFileBytes)), mReader(mStream) {}

LineFile::~LineFile() {
    if (mStream)
        std::fclose(mStream);
}

std::optional<std::string> ReadFirstByteLine(std::string const& path, size_t maxBytes) {
    std::optional<std::string> line = platform::ReadRegularFile(path, maxBytes);
    if (!line || line->empty())
        return std::nullopt;
    // Cut at the first new-line, with one carriage return before it dropped; a file starting with
    // a new-line gives an empty string, not nothing.
    if (size_t const end = line->find('\n'); end != std::string::npos)
        line->resize(end);
    if (!line->empty() && line->back() == '\r')
        line->pop_back();
    return line;
}
