/*
 * Turns the quick-access entries of the basic-panel tree into drawable entries and writes user
 * actions back to the document's controls. drawControlsInTree clears all state; for a Japanese
 * document it first re-reads the job notes into mReRead. It then describes each shortcut's control
 * as a label, pop-up items, note text or check box plus an icon, and finishes by computing
 * greying. Each action finds its entry by tag and kind, writes the control, empties the preset
 * notes and, except for typing, recomputes greying. Entries are never removed, so a tag always
 * indexes the tree.
 */
#include "panel/ShortcutPane.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/ControlValueText.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A null string gives an empty result, which callers treat as no name.
std::u16string UTF16(const cf::String* text) { return text ? text->Characters() : std::u16string(); }

std::u16string UTF16(std::string_view utf8) {
    auto text = cf::Adopt(cf::String::CreateWithUTF8(utf8));
    return UTF16(text.get());
}

// A null keyword never matches.
bool Is(const char* keyword, const char* name) { return keyword && std::strcmp(keyword, name) == 0; }

// The notes whose text the panel itself writes, and those that keep their bytes.
bool TwoWayNote(const char* keyword) {
    return Is(keyword, "*KWSimulation") || Is(keyword, "*KWOutProfile") ||
           Is(keyword, "*KWRGBOverride");
}
bool CredentialNote(const char* keyword) {
    return Is(keyword, "*KWDSFileName") || Is(keyword, "*KWDSUserName") ||
           Is(keyword, "*KWDSPassword");
}

// The name of a control as the panel shows it.
std::u16string UserName(PPDXControl* control) {
    // An option without a translation is named by its keyword, not left blank.
    if (control->CFStringUserName())
        if (std::u16string name = UTF16(control->CFStringUserName()); !name.empty())
            return name;
    // A null keyword is treated as empty, and a leading '*' is dropped, so "*PageSize" is named
    // "PageSize".
    const char* keyword = control->Keyword() ? control->Keyword() : "";
    return UTF16(keyword + (keyword[0] == '*' ? 1 : 0));
}

} // namespace

ShortcutPane::ShortcutPane(UI_Panel* panel) : mPanel(panel) {}

void ShortcutPane::SetResourceFolderPath(const std::string& path) {
    // A trailing slash is added when missing, so "/res" becomes "/res/" and icon paths can be
    // appended directly.
    mResourceFolderPath = path;
    if (!mResourceFolderPath.empty() && mResourceFolderPath.back() != '/')
        mResourceFolderPath += '/';
    mIcons.ParseIconLookupFile(mResourceFolderPath);
}

KWOPPD* ShortcutPane::Document() const {
    return mPanel && mPanel->Data() ? mPanel->Data()->Document() : nullptr;
}

bool ShortcutPane::isLanguageEncodingNonISOLatin() const {
    KWOPPD* document = Document();
    // Only a document whose language version is exactly "Japanese" counts as non-Latin.
    return document && Is(document->LanguageVersion(), "Japanese");
}

std::optional<std::string> ShortcutPane::CustomPaperName() const {
    // An explicitly set name wins. Otherwise the panel data's custom-paper flag decides, and a
    // host paper with an empty name is shown as "Custom".
    if (mCustomPaperName)
        return mCustomPaperName;
    if (!mPanel || !mPanel->Data() || !mPanel->Data()->CustomPaper())
        return std::nullopt;
    return mPanel->HostPaperName().empty() ? std::string("Custom") : mPanel->HostPaperName();
}

void ShortcutPane::ReReadJapaneseNotes() {
    KWOPPD* document = Document();
    PPDXControls* controls = document ? document->GetControls() : nullptr;
    if (!controls)
        return;
    // Set when the "*KWUTF8_Version" special option parses to an integer above 2; a missing option
    // or null value leaves Shift JIS as the only reading.
    bool utf8Version = false;
    bool exact = true;
    if (PPDXSpecialOption* version = controls->FindSpecialOption("*KWUTF8_Version", exact))
        if (const CString* value = version->GetValue(); value && static_cast<const char*>(*value))
            utf8Version = std::atol(*value) > 2;
    // After a module return (flag 1) or a customize-editor session, and for credential notes, the
    // bytes are read as Shift JIS even when the version allows UTF-8.
    bool fromModule = mPanel->getReturnFromJP() == 1;
    bool fromEditor = mPanel->getfromCustomizepanel() != 0;

    ScopedDisplayOptions all(kDisplayAll);
    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* control = controls->First(type); control; control = controls->Next(type)) {
        auto* note = dynamic_cast<PPDXJobNote*>(control);
        // Skips non-notes, the two-way notes and notes with no bytes.
        if (!note || TwoWayNote(note->Keyword()) || !note->GetNotes() || !*note->GetNotes())
            continue;
        bool asUTF8 = utf8Version && !fromModule && !fromEditor && !CredentialNote(note->Keyword());
        auto text = cf::Adopt(cf::String::Create(
            note->GetNotes(), asUTF8 ? platform::kTextEncodingUTF8 : platform::kTextEncodingShiftJIS));
        if (!text)
            continue; // not text in that encoding: the bytes stay as they are
        // The decoded text is kept by keyword, so Describe shows it even when the note's bytes are
        // left unchanged below.
        mReRead.emplace_back(note->Keyword(), text->Characters());
        // Stored in the system's encoding when it holds every character; a
        // note is never made to lose what it says.
        std::string bytes;
        if (text->GetBytes(platform::SystemTextEncoding(), bytes))
            note->SetCurrentControlWithCFString(text.get());
    }
    // The editor flag is cleared, so the next rebuild chooses the encoding by version again.
    mPanel->setfromCustomizepanel(0);
}

void ShortcutPane::UpdateIcon(Entry& entry) {
    // Cleared first, so an entry whose lookup yields no PNG shows no stale icon.
    entry.iconPath.clear();
    if (!entry.control || entry.keyword.empty())
        return;
    std::string value = ControlValueString(entry.control).value_or("");
    // The lookup uses the keyword without its leading '*' and the current value text. Only a
    // result ending in "png" is used, joined to the resource folder.
    std::string path = mIcons.GetIconPath(std::string_view(entry.keyword).substr(1), value);
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "png") == 0)
        entry.iconPath = mResourceFolderPath + path;
}

void ShortcutPane::Describe(Entry& entry) {
    PPDXControl* control = entry.control;
    const bool japanese = isLanguageEncodingNonISOLatin();
    entry.label = LabelForControl(UserName(control), japanese);
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
        entry.type = CNTL_POPUP;
        entry.items.clear();
        for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem()) {
            // An item without a localized name falls back to its keyword, so no item is blank.
            std::u16string name = UTF16(item->LocalName());
            if (name.empty() && item->keyword && static_cast<const char*>(*item->keyword))
                name = UTF16(static_cast<const char*>(*item->keyword));
            entry.items.push_back(std::move(name));
        }
        // Pop-up values count from 1 while entry.selected counts from 0; a value of 0 gives -1,
        // meaning none.
        entry.selected = popup->GetValue() - 1;
        // The page size is drawn but never changeable from the pane; ChoosePopupItem refuses it.
        entry.alwaysDisabled = entry.keyword == "*PageSize";
        if (entry.alwaysDisabled) {
            if (std::optional<std::string> custom = CustomPaperName()) {
                std::u16string name = UTF16(*custom);
                // The last item equal to the custom paper name is selected. If none matches, the
                // name is inserted first and selected: items A4, Letter with "Custom" become
                // Custom, A4, Letter with selected 0. checkConstraints then offsets by one.
                long found = -1;
                for (std::size_t i = 0; i < entry.items.size(); ++i)
                    if (entry.items[i] == name)
                        found = static_cast<long>(i);
                if (found < 0) {
                    entry.items.insert(entry.items.begin(), name);
                    found = 0;
                }
                entry.selected = found;
            }
        }
    } else if (auto* note = dynamic_cast<PPDXJobNote*>(control)) {
        entry.type = CNTL_JOBNOTE;
        auto reRead = std::find_if(mReRead.begin(), mReRead.end(),
                                   [&](const auto& read) { return read.first == entry.keyword; });
        // Text found by the Japanese re-reading takes precedence over the note's stored text.
        if (reRead != mReRead.end()) {
            entry.text = reRead->second;
        } else {
            auto text = cf::Adopt(note->CopyNotes());
            entry.text = UTF16(text.get());
        }
        entry.secure = note->IsPassword();
    } else if (auto* boolean = dynamic_cast<PPDXBooleanControl*>(control)) {
        entry.type = CNTL_BOOLEAN;
        entry.title = CheckBoxTitle(UserName(control));
        entry.checked = boolean->IsTrue();
    } else {
        // An unsupported kind loses its control pointer, so At never returns it and
        // checkConstraints ignores it.
        entry.type = CNTL_NONE;
        entry.control = nullptr;
        return;
    }
    UpdateIcon(entry);
}

const std::vector<ShortcutPane::Entry>& ShortcutPane::drawControlsInTree() {
    // Both are cleared, so no entry or re-read text from an earlier build survives.
    mEntries.clear();
    mReRead.clear();
    KWOPPD* document = Document();
    if (!document)
        return mEntries;
    if (isLanguageEncodingNonISOLatin())
        ReReadJapaneseNotes();
    const UI_Panel::Tree& tree = UI_Panel::TheTree();
    // Sized to the tree, so entry i has tag i even when its keyword finds no control.
    mEntries.resize(static_cast<std::size_t>(tree.shortcutCount));
    for (int i = 0; i < tree.shortcutCount; ++i) {
        Entry& entry = mEntries[static_cast<std::size_t>(i)];
        entry.tag = i;
        entry.keyword = tree.shortcuts[i].keyword;
        ScopedDisplayOptions all(kDisplayAll);
        entry.control = document->PPDFindControl(entry.keyword.c_str());
        if (entry.control)
            Describe(entry);
    }
    checkConstraints();
    return mEntries;
}

void ShortcutPane::SetNoteText(PPDXJobNote* note, std::u16string_view text) {
    auto string = cf::Adopt(cf::String::CreateWithCharacters(text));
    if (!string)
        return;
    // Held in the system's encoding; a text it cannot hold all of (Japanese
    // on a Roman system) is kept as UTF-8 rather than losing characters.
    std::string bytes;
    if (string->GetBytes(platform::SystemTextEncoding(), bytes))
        note->SetCurrentControlWithCFString(string.get());
    else
        note->SetUTF8Notes(string.get());
}

ShortcutPane::Entry* ShortcutPane::At(int tag, CNTL_TYPE type) {
    // Out-of-range tags, entries of another kind and entries without a control give null, which
    // each action turns into false.
    if (tag < 0 || static_cast<std::size_t>(tag) >= mEntries.size())
        return nullptr;
    Entry& entry = mEntries[static_cast<std::size_t>(tag)];
    return entry.type == type && entry.control ? &entry : nullptr;
}

void ShortcutPane::checkConstraints(bool explain) {
    KWOPPD* document = Document();
    if (!document)
        return;
    for (Entry& entry : mEntries) {
        if (entry.type == CNTL_POPUP) {
            auto* popup = static_cast<PPDXPopupControl*>(entry.control);
            // The custom paper item shifts the page size's items by one.
            long offset = static_cast<long>(entry.items.size()) - popup->ItemCount();
            std::vector<ChoiceState> states =
                ConstraintGreying::PopupItemStates(*document, *popup, entry.selected - offset, explain);
            entry.states.assign(static_cast<std::size_t>(offset), ChoiceState{});
            entry.states.insert(entry.states.end(), states.begin(), states.end());
        } else if (entry.type == CNTL_BOOLEAN) {
            entry.checkState = ConstraintGreying::CheckBoxState(
                *document, *static_cast<PPDXBooleanControl*>(entry.control), entry.checked, explain);
        }
    }
}

void ShortcutPane::resetJPServerpresetKeys() {
    KWOPPD* document = Document();
    if (!document || !document->GetControls())
        return;
    bool exact = true;
    // Each of the three preset notes that exists is emptied; a missing one is skipped.
    for (const char* keyword : {"*PresetType", "*PresetName", "*PresetTimestampModified"})
        if (PPDXJobNote* note = document->GetControls()->FindJobNote(keyword, exact))
            note->SetNotes("");
}

bool ShortcutPane::ChoosePopupItem(int tag, long index) {
    Entry* entry = At(tag, CNTL_POPUP);
    // Refuses the page size and any index outside the drawn items.
    if (!entry || entry->alwaysDisabled || index < 0 ||
        static_cast<std::size_t>(index) >= entry->items.size())
        return false;
    // SetValue counts from 1, so drawn index 0 becomes value 1.
    static_cast<PPDXPopupControl*>(entry->control)->SetValue(index + 1);
    entry->selected = index;
    resetJPServerpresetKeys();
    UpdateIcon(*entry);
    checkConstraints();
    return true;
}

bool ShortcutPane::SetCheckBox(int tag, bool checked) {
    Entry* entry = At(tag, CNTL_BOOLEAN);
    if (!entry)
        return false;
    static_cast<PPDXBooleanControl*>(entry->control)->SetValue(checked);
    entry->checked = checked;
    resetJPServerpresetKeys();
    UpdateIcon(*entry);
    checkConstraints();
    return true;
}

bool ShortcutPane::SetText(int tag, std::u16string_view text) {
    Entry* entry = At(tag, CNTL_JOBNOTE);
    if (!entry)
        return false;
    SetNoteText(static_cast<PPDXJobNote*>(entry->control), text);
    entry->text = text;
    resetJPServerpresetKeys();
    checkConstraints();
    return true;
}

std::optional<JobNoteTyping::Change> ShortcutPane::TextDidChange(int tag, std::u16string_view text) {
    Entry* entry = At(tag, CNTL_JOBNOTE);
    if (!entry)
        return std::nullopt;
    auto* note = static_cast<PPDXJobNote*>(entry->control);
    // JobNoteTyping decides what the field shows and whether the note itself changes. The entry
    // always follows the field, while the note is written only when setNote is set. Greying is not
    // recomputed here.
    JobNoteTyping::Change change =
        mTyping.controlTextDidChange(tag, *note, text, isLanguageEncodingNonISOLatin());
    if (change.setNote)
        SetNoteText(note, change.fieldText);
    entry->text = change.fieldText;
    resetJPServerpresetKeys();
    return change;
}
