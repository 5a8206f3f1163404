/*
 * Turns the bytes of a ".strings" file into a key-to-value map. ReadFile reads the whole file and
 * hands it to Parse, which converts the bytes to UTF-8 and runs a Parser over the text. The Parser
 * walks the text once with a position and a line counter and stops at the first fault, recording
 * its status, line and description. Parse keeps the entries only when the whole text parsed.
 */
#include "platform/pde/StringsTable.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/HexDigit.h"
#include "platform/TextEncoding.h"
#include "platform/cf/CFString.h"

namespace platform::pde {

namespace {

// The cast keeps bytes of 0x80 and above, such as UTF-8 sequences, out of the letter ranges, so
// non-ASCII text needs quotes.
bool IsUnquotedCharacter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
           c == '$' || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// The text as UTF-8: a byte-order mark decides between UTF-8 and UTF-16.
bool DecodeToUTF8(std::string_view bytes, std::string& text) {
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    TextEncoding utf16 = kTextEncodingUnknown;
    if (starts("\xFF\xFE"))
        utf16 = kTextEncodingUTF16LE;
    else if (starts("\xFE\xFF"))
        utf16 = kTextEncodingUTF16BE;
    if (utf16 != kTextEncodingUnknown) {
        bytes.remove_prefix(2);
        // After the mark, UTF-16 text must have an even byte count before it is converted.
        return bytes.size() % 2 == 0 && ConvertText(bytes, utf16, kTextEncodingUTF8, text);
    }
    if (starts("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // The string object serves only as a check: null counts as bad encoding, and the text kept is
    // the bytes themselves, without the UTF-8 mark.
    cf::Ref<const cf::String> check(cf::String::CreateWithUTF8(bytes));
    if (!check)
        return false;
    text.assign(bytes);
    return true;
}

class Parser {
public:
    explicit Parser(std::string_view text) : mText(text) {}

    // A fault inside SkipBlanks or ReadToken has already filled mResult through Fail, so each
    // early return passes it on; reaching the end between entries returns it still Ok. A repeated
    // key keeps its later value.
    StringsTable::Result Run(std::unordered_map<std::string, std::string>& entries) {
        for (;;) {
            if (!SkipBlanks())
                return mResult;
            if (AtEnd())
                return mResult;
            std::string key;
            if (!ReadToken(key, StringsTable::Status::ExpectedKey, "a key"))
                return mResult;
            if (!SkipBlanks())
                return mResult;
            // A lone key ended by ";" is its own value; at the end of the text Peek gives '\0', so
            // a trailing key without ";" fails as ExpectedSemicolon.
            if (Peek() == ';') {
                ++mPos;
                entries[key] = key;
                continue;
            }
            if (Peek() != '=')
                return Fail(StringsTable::Status::ExpectedSemicolon,
                            "\"=\" or \";\" expected after the key");
            ++mPos;
            if (!SkipBlanks())
                return mResult;
            std::string value;
            if (!ReadToken(value, StringsTable::Status::ExpectedValue, "a value after \"=\""))
                return mResult;
            if (!SkipBlanks())
                return mResult;
            if (Peek() != ';')
                return Fail(StringsTable::Status::ExpectedSemicolon,
                            "\";\" expected after the value");
            ++mPos;
            entries[std::move(key)] = std::move(value);
        }
    }

private:
    bool AtEnd() const { return mPos >= mText.size(); }
    // Returning '\0' past the end lets callers look ahead without bounds checks; only AtEnd tells
    // the real end from a NUL byte.
    char Peek(size_t ahead = 0) const {
        return mPos + ahead < mText.size() ? mText[mPos + ahead] : '\0';
    }
    char Take() {
        char c = mText[mPos++];
        if (c == '\n')
            ++mLine;
        return c;
    }

    StringsTable::Result Fail(StringsTable::Status status, std::string_view what) {
        mResult.status = status;
        mResult.line = mLine;
        mResult.description = "line " + std::to_string(mLine) + ": " + std::string(what);
        return mResult;
    }

    // Skips white space and comments; false after a comment that never ends.
    bool SkipBlanks() {
        while (!AtEnd()) {
            char c = Peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
                Take();
            } else if (c == '/' && Peek(1) == '/') {
                while (!AtEnd() && Peek() != '\n')
                    Take();
            } else if (c == '/' && Peek(1) == '*') {
                size_t startLine = mLine;
                mPos += 2;
                while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/'))
                    Take();
                if (AtEnd()) {
                    mLine = startLine;
                    Fail(StringsTable::Status::UnterminatedComment, "comment not closed by \"*/\"");
                    return false;
                }
                mPos += 2;
            } else {
                return true;
            }
        }
        return true;
    }

    bool ReadToken(std::string& out, StringsTable::Status missing, std::string_view what) {
        if (Peek() == '"')
            return ReadQuoted(out);
        // A quoted text may be empty, but an unquoted token needs at least one allowed character;
        // otherwise the caller's status is used, e.g. ExpectedValue for "a = ;".
        if (AtEnd() || !IsUnquotedCharacter(Peek())) {
            Fail(missing, std::string(what) + " expected");
            return false;
        }
        while (!AtEnd() && IsUnquotedCharacter(Peek()))
            out += Take();
        return true;
    }

    // Four hexadecimal digits at most after \U; 0 digits give nothing.
    bool ReadUnit(char16_t& unit) {
        // "\U41" reads 0x41 from two digits; in "\U00411" the fifth digit stays as plain text
        // after the A.
        int digits = 0;
        unsigned value = 0;
        while (digits < 4 && HexDigitValue(Peek()) >= 0) {
            value = value * 16 + static_cast<unsigned>(HexDigitValue(Take()));
            ++digits;
        }
        unit = static_cast<char16_t>(value);
        return digits > 0;
    }

    void ReadUnicodeEscape(std::string& out) {
        char16_t unit;
        // Without a digit the escape is written as a U and what follows is read as ordinary text.
        if (!ReadUnit(unit)) {
            out += 'U';
            return;
        }
        // A high half directly followed by an escape holding a low half is joined: \UD83D\UDE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (unit >= 0xD800 && unit <= 0xDBFF && Peek() == '\\' &&
            (Peek(1) == 'U' || Peek(1) == 'u')) {
            size_t save = mPos;
            mPos += 2;
            char16_t low;
            if (ReadUnit(low) && low >= 0xDC00 && low <= 0xDFFF) {
                platform::AppendUTF8(out,
                                     0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
                return;
            }
            // The next escape held no low half, so the position goes back for ReadQuoted to read
            // it on its own, and this high half becomes U+FFFD.
            mPos = save;
        }
        if (unit >= 0xD800 && unit <= 0xDFFF)
            platform::AppendUTF8(out, 0xFFFD); // a lone half of a pair
        else
            platform::AppendUTF8(out, unit);
    }

    // Called with the position on the opening quote; other bytes, newlines included, are copied
    // unchanged, and a backslash as the last byte leaves the text unterminated.
    bool ReadQuoted(std::string& out) {
        size_t startLine = mLine;
        ++mPos; // opening quote
        while (!AtEnd()) {
            char c = Take();
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd())
                break;
            char e = Take();
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case 'U':
            case 'u':
                ReadUnicodeEscape(out);
                break;
            default:
                // One to three octal digits give a code point written as UTF-8, not a raw byte:
                // \101 gives A, \351 (233) the two bytes of U+00E9.
                if (e >= '0' && e <= '7') {
                    unsigned value = static_cast<unsigned>(e - '0');
                    for (int i = 0; i < 2 && Peek() >= '0' && Peek() <= '7'; ++i)
                        value = value * 8 + static_cast<unsigned>(Take() - '0');
                    platform::AppendUTF8(out, value);
                } else {
                    out += e; // \" \' \\ and any other character stand for themselves
                }
            }
        }
        // As for comments, the fault names the line where the quote opened.
        mLine = startLine;
        Fail(StringsTable::Status::UnterminatedString, "quoted text not closed");
        return false;
    }

    std::string_view mText;
    size_t mPos = 0;
    size_t mLine = 1;
    StringsTable::Result mResult;
};

} // namespace

StringsTable::Result StringsTable::Parse(std::string_view bytes) {
    // Cleared first so a failed parse leaves the table empty; entries are collected aside and
    // moved in only on success.
    mEntries.clear();
    std::string text;
    if (!DecodeToUTF8(bytes, text)) {
        Result result;
        result.status = Status::BadEncoding;
        result.description = "neither UTF-8 nor UTF-16 with a byte-order mark";
        return result;
    }
    std::unordered_map<std::string, std::string> entries;
    Result result = Parser(text).Run(entries);
    if (result)
        mEntries = std::move(entries);
    return result;
}

StringsTable::Result StringsTable::ReadFile(const std::string& path) {
    mEntries.clear();
    std::error_code ec;
    std::ifstream in;
    // Only a regular file is opened, so a directory or missing path fails as FileUnreadable; bad()
    // catches a read error after opening.
    if (std::filesystem::is_regular_file(path, ec))
        in.open(path, std::ios::binary);
    std::string bytes;
    if (in.is_open())
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        Result result;
        result.status = Status::FileUnreadable;
        result.description = "cannot read " + path;
        return result;
    }
    return Parse(bytes);
}

std::optional<std::string> StringsTable::Find(std::string_view key) const {
    // The map has no heterogeneous lookup, so the key is copied into a std::string, and the value
    // comes back as a copy.
    auto it = mEntries.find(std::string(key));
    if (it == mEntries.end())
        return std::nullopt;
    return it->second;
}

const char* StringsTable::StatusName(Status status) {
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::FileUnreadable:
        return "file unreadable";
    case Status::BadEncoding:
        return "bad encoding";
    case Status::UnterminatedString:
        return "unterminated string";
    case Status::UnterminatedComment:
        return "unterminated comment";
    case Status::ExpectedKey:
        return "key expected";
    case Status::ExpectedValue:
        return "value expected";
    case Status::ExpectedSemicolon:
        return "semicolon expected";
    }
    return "unknown";
}

} // namespace platform::pde
