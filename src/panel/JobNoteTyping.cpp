/*
 * Decides what a job-note field keeps as its text changes: over-long text is cut or rolled back,
 * and otherwise a refused character is dropped. LimitTextLengthOfJobNoteControl sets the numeric,
 * comma and hyphen modes that isNumericText reads, so it must run before isNumericText.
 * controlTextDidChange calls it on every change. drawStuff and controlTextDidChange record the
 * field being edited and its last accepted text, which a later over-long change to that same field
 * goes back to.
 */
#include "panel/JobNoteTyping.h"

#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Every character of the text has a Mac OS Roman byte.
bool FitsMacRoman(std::u16string_view text) {
    auto string = cf::Adopt(cf::String::CreateWithCharacters(text));
    std::string bytes;
    return string && string->GetBytes(platform::kTextEncodingMacRoman, bytes);
}

} // namespace

// Example: five units with a high surrogate at index 2, cut to length 3, give the first two units.
std::u16string_view CutUTF16(std::u16string_view text, std::size_t length) {
    if (text.size() <= length)
        return text;
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    return text.substr(0, length);
}

bool JobNoteTyping::IsAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool JobNoteTyping::IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool JobNoteTyping::IsValidKey(const PPDXJobNote& note, char16_t c) {
    if (note.IsLCD())
        return IsDigit(c) || IsAlpha(c) || c == u',' || c == u'-' || c == u'.' || c == u'_';
    if (note.IsAnyText())
        return true;
    if (c == u',' && note.IsMultiComma() && !note.IsDecimal())
        return true;
    if (c == u' ' && note.IsMultiSpace() && !note.IsDecimal())
        return true;
    if (c == u'-' && (note.IsHyphen() || note.IsNegative()))
        return true;
    if (IsDigit(c) && note.IsNumeric())
        return true;
    if (IsAlpha(c) && note.IsAlpha())
        return true;
    if (c == u' ' && note.IsSpace())
        return true;
    if ((IsDigit(c) || c == u',' || c == u'.') && note.IsDecimal())
        return true;
    return false;
}

bool JobNoteTyping::LimitTextLengthOfJobNoteControl(const PPDXJobNote& note,
                                                    std::u16string_view text) {
    jobNoteClipValue = 0;
    isNumericVal = note.IsNumeric() && !note.IsAlpha();
    isComma = isNumericVal && note.IsMultiComma();
    isHypen = isNumericVal && note.IsHyphen();
    long maximum = note.MaxLength();
    // A negative maximum sets no limit, while a maximum of 0 clips any non-empty text to nothing.
    // Example: maximum 10 and 12 units give clip value 10 and true.
    if (maximum >= 0 && text.size() > static_cast<std::size_t>(maximum)) {
        jobNoteClipValue = static_cast<std::int32_t>(std::min<long>(maximum, INT32_MAX));
        return true;
    }
    return false;
}

long JobNoteTyping::isNumericText(std::u16string_view text) const {
    // Example in comma mode: "12,3a4" gives 4. Outside comma mode the "," at 2 also fails, but the
    // later "a" still decides, so the result is again 4.
    long last = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        bool allowed = IsDigit(c) || (c == u',' && isComma) || (c == u'-' && isHypen);
        if (!allowed)
            last = static_cast<long>(i);
    }
    return last;
}

void JobNoteTyping::drawStuff(int tag, std::u16string_view text) {
    // An empty field leaves the remembered tag and text as they were.
    if (text.empty())
        return;
    currentJobNoteControlTag = tag;
    JobNoteString = text;
}

JobNoteTyping::Change JobNoteTyping::controlTextDidChange(int tag, const PPDXJobNote& note,
                                                          std::u16string_view text,
                                                          bool japanese) {
    Change change;
    if (LimitTextLengthOfJobNoteControl(note, text)) {
        // The field being edited goes back to what it last held; a field the
        // user pasted into at once keeps the front of its text.
        bool restore = tag == currentJobNoteControlTag && !japanese;
        // A restored text comes back whole when it already fits the clip length. The remembered
        // tag and text stay unchanged in this branch.
        std::u16string_view source = restore ? std::u16string_view(JobNoteString) : text;
        change.fieldText = CutUTF16(source, static_cast<std::size_t>(jobNoteClipValue));
        // The note is asked to take only a cut new text, never a restored one.
        change.setNote = !restore;
        return change;
    }
    currentJobNoteControlTag = tag;
    change.fieldText = text;
    // Text with any character outside Mac OS Roman is kept whole. Otherwise only the first refused
    // character is removed, so a paste with two refused characters keeps the second.
    if (FitsMacRoman(text)) {
        for (std::size_t i = 0; i < change.fieldText.size(); ++i) {
            if (!IsValidKey(note, change.fieldText[i])) {
                change.fieldText.erase(i, 1);
                break;
            }
        }
    }
    // Records the accepted text, which a later over-long change of this field goes back to.
    JobNoteString = change.fieldText;
    change.setNote = true;
    return change;
}
