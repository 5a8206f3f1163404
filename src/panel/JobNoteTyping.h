// JobNoteTyping: the checks a job-note field runs while the user types. It
// keeps what the controls view remembers of the field being edited (its tag,
// its last accepted text, the clip length and the numeric, comma and hyphen
// modes) and decides, for each change of a field's text, what the field shows
// and whether the note takes the text. Texts are UTF-16, as the fields hold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class PPDXJobNote;

class JobNoteTyping {
public:
    static bool IsAlpha(char16_t c);
    static bool IsDigit(char16_t c);
    // Whether the note accepts that typed character.
    static bool IsValidKey(const PPDXJobNote& note, char16_t c);

    // Sets the modes from the note; YES (and the clip value set to the note's
    // maximum length) when the text is longer than that maximum.
    bool LimitTextLengthOfJobNoteControl(const PPDXJobNote& note, std::u16string_view text);
    // Index of the last character that is not a digit (a "," in comma mode, a
    // "-" in hyphen mode pass), or -1 when all pass.
    long isNumericText(std::u16string_view text) const;

    // Editing begins in the field `tag`: a non-empty field becomes the one
    // being edited, its text the last accepted text.
    void drawStuff(int tag, std::u16string_view text);

    struct Change {
        std::u16string fieldText; // what the field shows now
        bool setNote = false;     // whether the note takes fieldText
    };
    // The field `tag` of that note now holds `text`. The caller sets the note
    // when asked and always empties the preset notes.
    Change controlTextDidChange(int tag, const PPDXJobNote& note, std::u16string_view text,
                                bool japanese);

    std::int32_t jobNoteClipValue = 0;
    std::u16string JobNoteString;
    bool isNumericVal = false;
    bool isComma = false;
    bool isHypen = false;
    int currentJobNoteControlTag = -1;
};

// The first `length` UTF-16 units of text, one fewer when that would split a
// surrogate pair.
std::u16string_view CutUTF16(std::u16string_view text, std::size_t length);
