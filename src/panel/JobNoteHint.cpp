/*
 * Builds the hint a job-note field shows about what it accepts. It joins the allowed kinds of
 * character into the localized "Allowed" sentence, then adds the length limit after "; ". The
 * kinds follow the same note flags under which JobNoteTyping::IsValidKey accepts a character.
 */
#include "panel/JobNoteHint.h"

#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "panel/PDEBundle.h"
#include "platform/cf/CFString.h"

#include <vector>

namespace {

// Falls back to the built-in English text when no bundle has the key.
std::string Localized(const char* key, const char* fallback) {
    auto text = cf::Adopt(PDEBundle::CopyLocalizedCFString(key));
    return text ? text->ToUTF8() : std::string(fallback);
}

// Puts the value at the first "%@". A localized format without one gets the value after a space,
// so "Allowed:" with "digits" gives "Allowed: digits".
std::string Replace(std::string format, const std::string& value) {
    std::size_t at = format.find("%@");
    return at == std::string::npos ? format + " " + value : format.replace(at, 2, value);
}

} // namespace

std::string JobNoteHint(const PPDXJobNote& note) {
    std::vector<std::string> kinds;
    if (note.IsLCD()) {
        kinds = {Localized("NOTE_ALLOWS_LETTERS", "letters"),
                 Localized("NOTE_ALLOWS_DIGITS", "digits"), "\",\" \"-\" \".\" \"_\""};
    } else if (!note.IsAnyText()) {
        if (note.IsAlpha())
            kinds.push_back(Localized("NOTE_ALLOWS_LETTERS", "letters"));
        if (note.IsNumeric() || note.IsDecimal())
            kinds.push_back(Localized("NOTE_ALLOWS_DIGITS", "digits"));
        if (note.IsSpace() || (note.IsMultiSpace() && !note.IsDecimal()))
            kinds.push_back(Localized("NOTE_ALLOWS_SPACES", "spaces"));
        // Each mark is quoted and followed by a space, and the last space is dropped before the
        // marks join the list. A decimal note that allows negatives yields "," "." "-".
        std::string marks;
        if ((note.IsMultiComma() && !note.IsDecimal()) || note.IsDecimal())
            marks += "\",\" ";
        if (note.IsDecimal())
            marks += "\".\" ";
        if (note.IsHyphen() || note.IsNegative())
            marks += "\"-\" ";
        if (!marks.empty())
            kinds.push_back(marks.substr(0, marks.size() - 1));
    }
    std::string hint;
    if (!kinds.empty()) {
        std::string list;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            list += (i == 0 ? "" : ", ") + kinds[i];
        hint = Replace(Localized("NOTE_ALLOWED", "Allowed: %@"), list);
    }
    // A maximum of 0 or less adds no limit; with no kinds either, the hint is the empty text.
    if (note.MaxLength() > 0) {
        std::string most = Replace(Localized("NOTE_AT_MOST", "at most %@ characters"),
                                   std::to_string(note.MaxLength()));
        hint = hint.empty() ? most : hint + "; " + most;
    }
    return hint;
}
