// Byte-string, length-prefixed string and number helpers.
#include "KWOUtils/StringUtils.h"

#include "platform/Log.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// For "hello", out[0] is 5 and out[1] to out[5] hold the bytes; no terminator is written, and a
// null text gives a lone length byte 0.
unsigned char* ctoPStr(char const* text, unsigned char* out) {
    if (!out)
        return out;
    size_t n = text ? std::strlen(text) : 0;
    if (n > 255)
        n = 255;
    out[0] = static_cast<unsigned char>(n);
    if (n)
        std::memcpy(out + 1, text, n);
    return out;
}

// A null pstr or a length byte of 0 gives the empty text.
char* ptoCStr(unsigned char const* pstr, char* out) {
    if (!out)
        return out;
    size_t n = pstr ? pstr[0] : 0;
    if (n)
        std::memcpy(out, pstr + 1, n);
    out[n] = '\0';
    return out;
}

// snprintf writes at most kNumStringSize bytes, terminator included.
char* num2String(int value, char* out) {
    if (out)
        std::snprintf(out, kNumStringSize, "%d", value);
    return out;
}

// Width 9 pads on the left with spaces: 3.14159f gives "   3.1416".
char* float2String(char* out, float value) {
    if (out)
        std::snprintf(out, kFloatStringSize, "%9.4f", static_cast<double>(value));
    return out;
}

// Parsing stops at the first non-digit: " -42abc" gives -42, and "abc" gives 0.
int string2Number(char const* text) {
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        // Stopping just past INT_MAX + 1 keeps value from overflowing long long, yet lets
        // "-2147483648" reach exactly INT_MIN; "99999999999" stops early and is clamped to
        // INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Example: "abcdef" with from 1 and to 3 becomes "adef" and returns 1; the move carries the
// terminator along.
int deleteCharRangeInStr(char* text, int from, int to) {
    if (!text)
        return 0;
    int const length = static_cast<int>(std::strlen(text));
    if (from == to || from > length || from < 0 || to < from)
        return length;
    if (to > length)
        to = length;
    std::memmove(text + from, text + to, static_cast<size_t>(length - to) + 1);
    return to - from - 1;
}

char* findChar(char* text, char c) {
    return const_cast<char*>(findChar(static_cast<char const*>(text), c));
}

char const* findChar(char const* text, char c) {
    if (!text)
        return nullptr;
    for (; *text; ++text)
        if (*text == c)
            return text;
    return nullptr;
}

// A length of 0 gives "", a one-byte buffer holding only the terminator.
char* newInitalizedCString(int length, char c) {
    if (length < 0)
        return nullptr;
    char* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
    if (!text)
        return nullptr;
    std::memset(text, c, static_cast<size_t>(length));
    text[length] = '\0';
    return text;
}

// run counts the current stretch of digits and resets on any other byte: "ab123c45" with n 2 fails
// at the third digit of 123. A null text passes.
bool validateRangeValues(char const* text, int n) {
    if (!text)
        return true;
    int run = 0;
    for (; *text; ++text) {
        run = std::isdigit(static_cast<unsigned char>(*text)) ? run + 1 : 0;
        if (run > n)
            return false;
    }
    return true;
}

int wtoi(wchar_t const* text) {
    if (!text)
        return 0;
    // A size query with a null buffer gives the byte count without the terminator; -1 means some
    // character has no multibyte form in the locale, which yields 0.
    size_t const n = std::wcstombs(nullptr, text, 0);
    if (n == static_cast<size_t>(-1))
        return 0;
    std::vector<char> bytes(n + 1);
    std::wcstombs(bytes.data(), text, n + 1);
    return string2Number(bytes.data());
}

// Each new search starts no further left than needed: replacing "bc" with "b" in "abcc" gives
// "abc", then the match formed across the join gives "ab". When with holds what, as with "a" to
// "aa", the search resumes past the replacement, so "a" gives "aa".
char* _replace(char const* text, char const* what, char const* with) {
    if (!text || !what || !with) {
        platform::Log("Not enough arguments");
        return nullptr;
    }
    try {
        std::string result(text);
        std::string_view const target(what);
        std::string_view const replacement(with);
        // Replacing "" never ends; the text comes back unchanged.
        if (!target.empty()) {
            // Each search restarts at the beginning of the new text. An earlier
            // match could only begin less than one pattern length before the
            // last replacement, so the search resumes there. When the
            // replacement itself holds the pattern that rule would never end,
            // so the search then resumes after the replacement.
            bool const selfContaining = replacement.find(target) != std::string_view::npos;
            size_t from = 0;
            for (;;) {
                size_t const at = result.find(target, from);
                if (at == std::string::npos)
                    break;
                result.replace(at, target.size(), replacement);
                if (selfContaining)
                    from = at + replacement.size();
                else
                    from = at >= target.size() - 1 ? at - (target.size() - 1) : 0;
            }
        }
        // The result is copied into malloc'd memory so that the caller frees it with std::free; a
        // failed malloc goes to the same handler as a bad_alloc from std::string.
        char* out = static_cast<char*>(std::malloc(result.size() + 1));
        if (!out)
            throw std::bad_alloc();
        std::memcpy(out, result.c_str(), result.size() + 1);
        return out;
    } catch (std::bad_alloc const&) {
        platform::Log("Insufficient memory available");
        return nullptr;
    }
}
