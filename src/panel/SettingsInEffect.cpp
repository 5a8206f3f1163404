/*
 * Builds the one-line summary the panel shows of settings in effect. It starts with the selected
 * watermark's text in curly quotes. After that come the job notes that are set and that the
 * shortcut tree does not already draw, joined by commas. Labels come from the bundle's localized
 * strings, with English fallbacks.
 */
#include "panel/SettingsInEffect.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "joboutput/KWOWatermark.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "platform/cf/CFString.h"

#include <cstring>

namespace {

// Returns the bundle's localized text for the key, or the given fallback when the bundle returns
// none.
std::string Localized(const char* key, const char* fallback) {
    auto text = cf::Adopt(PDEBundle::CopyLocalizedCFString(key));
    return text ? text->ToUTF8() : std::string(fallback);
}

// True when the keyword matches one of the tree's shortcut entries byte for byte; such notes
// already appear in the shortcut pane, so the summary leaves them out.
bool IsShortcut(const char* keyword) {
    const UI_Panel::Tree& tree = UI_Panel::TheTree();
    for (int i = 0; i < tree.shortcutCount; ++i)
        if (std::strcmp(tree.shortcuts[i].keyword, keyword) == 0)
            return true;
    return false;
}

} // namespace

std::string SettingsInEffect(UI_Panel& panel) {
    PDEData* data = panel.Data();
    if (!data)
        return {};
    std::string line;
    if (KWOWatermark* watermark = data->SelectedWatermark())
        line = Localized("IN_EFFECT_WATERMARK", "Watermark:") + " \u201c" + watermark->Text() +
               "\u201d";
    KWOPPD* document = data->Document();
    if (!document || !document->GetControls())
        return line;
    std::string notes;
    ScopedDisplayOptions all(kDisplayAll);
    PPDXControls* controls = document->GetControls();
    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* control = controls->First(type); control; control = controls->Next(type)) {
        auto* note = type == CNTL_JOBNOTE ? dynamic_cast<PPDXJobNote*>(control) : nullptr;
        const char* keyword = control->Keyword();
        // Skips anything that is not a job note, notes without a keyword, shortcut notes, the
        // special tintguard notes and every keyword starting with "*Preset".
        if (!note || !keyword || IsShortcut(keyword) ||
            PDEData::isSpecialTintguardControl(keyword) || std::strncmp(keyword, "*Preset", 7) == 0)
            continue;
        auto text = cf::Adopt(note->CopyNotes());
        if (!text || text->ToUTF8().empty())
            continue;
        std::string name = control->CFStringUserName() ? control->CFStringUserName()->ToUTF8() : "";
        // Without a user name the keyword is shown minus its first character, e.g. "*KWDSUserName"
        // is shown as "KWDSUserName".
        if (name.empty())
            name = keyword + 1;
        notes += (notes.empty() ? "" : ", ") + name;
        // A password note is listed by name only; its text is left out.
        if (!note->IsPassword())
            notes += " \u201c" + text->ToUTF8() + "\u201d";
    }
    if (!notes.empty())
        line += (line.empty() ? "" : "   ") + Localized("IN_EFFECT_NOTES", "Notes:") + " " + notes;
    return line;
}
