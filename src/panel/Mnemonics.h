// Mnemonics: gives the texts of one window an Alt key each, the way the
// dialog's own labels carry them ("&" before the letter). A text that already
// has one keeps it; a letter is not given twice; a "&" that is part of the
// text is doubled so it shows as itself. Texts are UTF-16, as the views hold them.
#pragma once

#include <string>
#include <string_view>

class Mnemonics {
public:
    // `taken`: texts (with their "&" marks) whose keys are already in use.
    void Take(std::u16string_view markedText);
    // The text with a mark before its first free letter or digit (none when
    // no letter is free, as for a text without Latin letters).
    std::u16string Assign(std::u16string_view text);
    // The key a marked text carries (lower case), 0 for none.
    static char16_t KeyOf(std::u16string_view markedText);
    // Whether the text already carries a mark.
    static bool IsMarked(std::u16string_view text) { return KeyOf(text) != 0; }

private:
    bool IsTaken(char16_t key) const { return mTaken.find(key) != std::u16string::npos; }
    std::u16string mTaken;
};
