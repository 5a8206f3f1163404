/*
 * Hands out keyboard mnemonics. KeyOf reads the key a "&"-marked text carries and Take records it.
 * Assign marks the first letter or digit not yet recorded and records it too, so the order in
 * which texts reach one object decides which text gets which key.
 */
#include "panel/Mnemonics.h"

namespace {

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool IsKey(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

char16_t Mnemonics::KeyOf(std::u16string_view text) {
    // A "&" as the last unit marks nothing, and "&&" is skipped as a pair. So "&&File" gives 0 and
    // "Save &As" gives 'a'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i; // a "&" shown as itself
            continue;
        }
        return Lower(text[i + 1]);
    }
    return 0;
}

void Mnemonics::Take(std::u16string_view markedText) {
    if (char16_t key = KeyOf(markedText); key != 0 && !IsTaken(key))
        mTaken.push_back(key);
}

std::u16string Mnemonics::Assign(std::u16string_view text) {
    std::u16string escaped;
    escaped.reserve(text.size() + 2);
    std::size_t at = std::u16string::npos;
    // Example with "p" taken: "Print & Save" becomes "P&rint && Save". Only the first free key
    // gets a mark, and every "&" is doubled.
    for (char16_t c : text) {
        if (at == std::u16string::npos && IsKey(c) && !IsTaken(Lower(c))) {
            at = escaped.size();
            mTaken.push_back(Lower(c));
            escaped.push_back(u'&');
        }
        escaped.push_back(c);
        if (c == u'&')
            escaped.push_back(u'&');
    }
    return escaped;
}
