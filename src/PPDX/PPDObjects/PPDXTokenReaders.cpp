// The token readers of PPDX: the small grammar every parse routine reads its
// line with. Lines come from a PPDStream over one line; values that run over
// several lines pull the following lines from the stream being parsed.
#include "PPDX/PPDObjects/PPDX.h"

#include "PPDX/Utilities/ByteScan.h"
#include "PPDX/Utilities/PPDStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

// The end of the range.
constexpr int kEnd = -1;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The view without its leading and trailing blanks.
std::string_view StripBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// The next byte (0..255), or kEnd at the end of the range. 0xFF is a letter
// in Latin-1 texts, not the end.
int Peek(PPDStream const& stream) {
    char const* p = stream.Current();
    return p < stream.End() ? static_cast<unsigned char>(*p) : kEnd;
}

// Consumes the next byte when it is a line end; a carriage return takes a
// following line feed with it. True when a line end was consumed.
bool ConsumeLineEnd(PPDStream& stream, char c) {
    if (c == '\n')
        return true;
    if (c == '\r') {
        if (Peek(stream) == '\n') {
            char lf;
            stream.GetChar(lf);
        }
        return true;
    }
    return false;
}

// Reads the next byte, or false at the end of the range.
bool ReadByte(PPDStream& stream, char& c) {
    if (Peek(stream) == kEnd)
        return false;
    return stream.GetChar(c);
}

// The first double quote or line end from the stream's position on, or the
// end of its range.
char const* FindQuoteOrLineEnd(PPDStream const& stream) {
    return bytescan::FindAnyOf<'"', '\n', '\r'>(stream.Current(), stream.End(), stream.Begin());
}

// Skips to just past the opening double quote of the current line. False when
// the line (or the range) ends first.
bool SkipToOpeningQuote(PPDStream& stream) {
    char const* const begin = stream.Current();
    stream.Skip(FindQuoteOrLineEnd(stream) - begin);
    char c;
    if (!ReadByte(stream, c))
        return false;
    if (c == '"')
        return true;
    ConsumeLineEnd(stream, c);
    return false;
}

// The bytes that end a token, as a bit set.
struct EndSet {
    uint64_t bits[4] = {};
};

constexpr EndSet MakeEndSet(std::string_view delimiters) {
    EndSet set;
    auto mark = [&set](unsigned char c) { set.bits[c >> 6] |= uint64_t{1} << (c & 63); };
    mark('\n');
    mark('\r');
    for (char d : delimiters)
        mark(static_cast<unsigned char>(d));
    return set;
}

// The first line end, delimiter or zero byte from p on, or end; memory from
// floor on is readable. The grammar's own delimiter strings are scanned for
// with their bytes fixed; NextToken is called for every token of the file.
char const* FindTokenStop(char const* p, char const* end, char const* floor,
                          char const* delimiters) {
    using bytescan::FindAnyOf;
    if (delimiters == kMainKeywordDelimiters)
        return FindAnyOf<' ', '\t', ':', '\n', '\r', '\0'>(p, end, floor);
    if (delimiters == kTranslationStringDelimiters || delimiters == kSpecialOptionKeywordDelimiter)
        return FindAnyOf<':', '\n', '\r', '\0'>(p, end, floor);
    if (delimiters == kOptionKeywordDelimiters)
        return FindAnyOf<'/', ':', '\n', '\r', '\0'>(p, end, floor);
    if (delimiters == kFlagKeywordDelimiters)
        return FindAnyOf<'|', ':', '"', '\n', '\r', '\0'>(p, end, floor);
    if (delimiters == kEndofLineDelimiters)
        return FindAnyOf<'\n', '\r', '\0'>(p, end, floor);
    if (delimiters == kConstraintDelimiters)
        return FindAnyOf<' ', '\t', '\n', '\r', '\0'>(p, end, floor);
    if (delimiters == kRangeStringDelimiters || delimiters == kFloatRangeStringDelimiters)
        return FindAnyOf<';', '(', ')', '\n', '\r', '\0'>(p, end, floor);
    EndSet set = MakeEndSet(delimiters ? std::string_view(delimiters) : std::string_view());
    set.bits[0] |= 1;
    auto isStop = [&set](unsigned char c) { return (set.bits[c >> 6] >> (c & 63)) & 1; };
    while (p < end && !isStop(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// The end of the token that starts at begin (the first line end or
// delimiter, or end), and its first zero byte, or null when it has none.
char const* FindTokenEnd(char const* begin, char const* end, char const* floor,
                         char const* delimiters, char const*& firstZero) {
    firstZero = nullptr;
    char const* p = FindTokenStop(begin, end, floor, delimiters);
    // A zero byte is part of the token; it is rare, so it is looked for in
    // the same scan and passed over.
    while (p < end && *p == '\0') {
        if (!firstZero)
            firstZero = p;
        p = FindTokenStop(p + 1, end, floor, delimiters);
    }
    return p;
}

} // namespace

void PPDX::StripLeadingWhiteSpace(char* text) {
    if (!text)
        return;
    size_t skip = 0;
    while (IsBlank(text[skip]))
        ++skip;
    if (skip)
        std::memmove(text, text + skip, std::strlen(text + skip) + 1);
}

void PPDX::StripTrailingWhiteSpace(char* text) {
    if (!text)
        return;
    size_t n = std::strlen(text);
    while (n > 0 && IsBlank(text[n - 1]))
        text[--n] = '\0';
}

bool PPDX::NextTokenView(PPDStream& stream, std::string_view& out, char const* delimiters,
                         bool strip) {
    // The bytes that end a token: the line ends and the delimiters.
    char const* const begin = stream.Current();
    char const* const end = stream.End();
    char const* firstZero;
    char const* p = FindTokenEnd(begin, end, stream.Begin(), delimiters, firstZero);
    // Past 255 characters the token is still read to its end, but not kept.
    size_t n = static_cast<size_t>(p - begin);
    if (n > kLineSizeLimit - 1)
        n = kLineSizeLimit - 1;
    // The byte that ended the token is consumed, a carriage return with its
    // line feed.
    if (p < end) {
        if (*p++ == '\r' && p < end && *p == '\n')
            ++p;
    }
    stream.Skip(p - begin);
    if (n == 0) {
        out = {};
        return false;
    }
    std::string_view token(begin, n);
    if (strip)
        token = StripBlanks(token);
    // As a C string the token ends at its first zero byte.
    if (firstZero && firstZero < token.data() + token.size())
        token = token.substr(0, static_cast<size_t>(firstZero - token.data()));
    out = token;
    return true;
}

PPDX::ChoiceToken PPDX::SplitChoiceToken(std::string_view token) {
    // The token ended at a colon, a line end or a zero byte, so it holds
    // none: what NextTokenView would stop at inside it is a blank or a slash.
    ChoiceToken out;
    size_t gap = 0;
    while (gap < token.size() && !IsBlank(token[gap]))
        ++gap;
    if (gap == token.size())
        return out;
    std::string_view const rest = token.substr(gap + 1);
    size_t const slash = rest.find('/');
    out.choice = StripBlanks(rest.substr(0, std::min(slash, kLineSizeLimit - 1)));
    if (slash != std::string_view::npos)
        out.translation = rest.substr(slash + 1, kLineSizeLimit - 1);
    return out;
}

bool PPDX::NextToken(PPDStream& stream, char* out, char const* delimiters, bool strip) {
    std::string_view token;
    bool const found = NextTokenView(stream, token, delimiters, strip);
    if (!token.empty())
        std::memcpy(out, token.data(), token.size());
    out[token.size()] = '\0';
    return found;
}

void PPDX::ParseMainKeyword(char const* text, char* out) {
    out[0] = '\0';
    char const* slash = text ? std::strchr(text, '/') : nullptr;
    if (!slash)
        return;
    size_t n = std::strlen(slash + 1);
    if (n > kLineSizeLimit - 1)
        n = kLineSizeLimit - 1;
    std::memcpy(out, slash + 1, n);
    out[n] = '\0';
}

bool PPDX::ReadNextLine(std::string_view& line) {
    if (mLinePutBack) {
        mLinePutBack = false;
        line = mLastLine;
        return true;
    }
    if (!mCurrentStream || !mCurrentStream->NextLine(line)) {
        line = {};
        return false;
    }
    // Copied by its parts: a view just stored by parts and loaded whole
    // waits for the stores to drain.
    mLastLine = std::string_view(line.data(), line.size());
    return true;
}

void PPDX::PutBackLine() {
    mLinePutBack = true;
}

long PPDX::GetQuotedString(PPDStream& stream, char* out, size_t limit) {
    out[0] = '\0';
    if (limit < 2)
        return 0;
    size_t n = 0;
    if (SkipToOpeningQuote(stream)) {
        char c;
        while (ReadByte(stream, c)) {
            if (c == '"') {
                out[n] = '\0';
                return n ? static_cast<long>(n) + 1 : 0;
            }
            if (ConsumeLineEnd(stream, c))
                break;
            out[n++] = c;
            if (n >= limit - 1) {
                out[n] = '\0';
                return static_cast<long>(n);
            }
        }
        out[n] = '\0';
    }
    // The value goes on over the following lines: they are consumed up to the
    // closing quote, but only the first line's text is kept.
    std::string_view line;
    while (ReadNextLine(line)) {
        if (line.empty())
            continue;
        if (line[0] == '*' || line.find('"') != std::string_view::npos)
            return static_cast<long>(n) + 1;
    }
    return 0;
}

bool PPDX::PostscriptOnItsLine(PPDStream& stream, std::string_view& code, size_t limit) {
    char const* const open = FindQuoteOrLineEnd(stream);
    if (open == stream.End() || *open != '"')
        return false;
    char const* const first = open + 1;
    char const* const close =
        bytescan::FindAnyOf<'"', '\n', '\r'>(first, stream.End(), stream.Begin());
    if (close == stream.End() || *close != '"')
        return false;
    size_t const run = static_cast<size_t>(close - first);
    // A longer block is cut by the general reader.
    if (limit < 2 || run + 2 >= limit)
        return false;
    code = std::string_view(first, run);
    stream.Skip(close + 1 - stream.Current());
    return true;
}

long PPDX::GetPostscriptString(PPDStream& stream, unsigned char* out, size_t limit) {
    if (limit < 2 || !SkipToOpeningQuote(stream))
        return 0;
    size_t n = 0;
    bool full = false;
    // Appends one byte; at limit - 1 bytes the block ends with a line feed.
    auto put = [&](unsigned char b) {
        out[n++] = b;
        if (n >= limit - 1) {
            out[n - 1] = '\n';
            full = true;
        }
    };
    auto closeBlock = [&]() {
        if (n > 0 && out[n - 1] != '\n')
            put('\n');
        return static_cast<long>(n);
    };

    // The rest of the first line: its bytes up to a quote or a line end go
    // in at once, as far as the block has room.
    char const* const begin = stream.Current();
    char const* const p = FindQuoteOrLineEnd(stream);
    size_t const run = static_cast<size_t>(p - begin);
    if (run >= limit - 1) {
        std::memcpy(out, begin, limit - 1);
        out[limit - 2] = '\n';
        stream.Skip(static_cast<int64_t>(limit - 1));
        return static_cast<long>(limit - 1);
    }
    if (run)
        std::memcpy(out, begin, run);
    n = run;
    stream.Skip(static_cast<int64_t>(run));
    char c;
    if (ReadByte(stream, c)) {
        if (c == '"')
            return n ? closeBlock() : 0;
        ConsumeLineEnd(stream, c);
    }
    put('\n');
    if (full)
        return static_cast<long>(n);

    // Continuation lines. A "*%" line continues the block from its third
    // character; any other line starting with "*" ends it.
    std::string_view line;
    while (ReadNextLine(line)) {
        if (line.empty())
            continue;
        if (line[0] == '*') {
            if (line.size() < 2 || line[1] != '%')
                return closeBlock();
            line.remove_prefix(2);
        }
        // The line's bytes up to a closing quote go in at once, as far as
        // the block has room.
        size_t const quote = line.find('"');
        size_t const run = quote == std::string_view::npos ? line.size() : quote;
        size_t const take = std::min(run, limit - 1 - n);
        std::memcpy(out + n, line.data(), take);
        n += take;
        if (n >= limit - 1) {
            out[n - 1] = '\n';
            return static_cast<long>(n);
        }
        if (take == quote)
            return closeBlock();
        put('\n');
        if (full)
            return static_cast<long>(n);
    }
    return static_cast<long>(n);
}
