// ShortcutPane: what the controls view draws for the quick-access entries of
// the basic-panel tree, and what a user action on one of them does to the
// document. The Qt view (and a benchmark, and the tests) render and drive it;
// every rule of the drawing and of the actions lives here, free of Qt.
//
// Entry i is the shortcut entry i of the tree (its tag); an entry whose
// keyword names no control, or a control of a kind the panel does not draw,
// stays in the list with type CNTL_NONE so tags keep indexing the tree.
#pragma once

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "panel/ConstraintGreying.h"
#include "panel/ControlLabel.h"
#include "panel/IconLookup.h"
#include "panel/JobNoteTyping.h"

#include <optional>
#include <string>
#include <vector>

class KWOPPD;
class PPDXJobNote;
class UI_Panel;

class ShortcutPane {
public:
    struct Entry {
        int tag = 0;
        CNTL_TYPE type = CNTL_NONE;
        std::string keyword;
        PPDXControl* control = nullptr;
        ControlLabel label;
        std::string iconPath; // absolute; empty: no icon

        // Pop-up: item names, the selected one (from 0, -1 none), greying.
        std::vector<std::u16string> items;
        long selected = -1;
        bool alwaysDisabled = false; // "*PageSize"
        std::vector<ChoiceState> states;

        // Job note.
        std::u16string text;
        bool secure = false;

        // Check box.
        ControlLabel title;
        bool checked = false;
        ChoiceState checkState;
    };

    // The panel model whose document and tree are drawn (not owned).
    explicit ShortcutPane(UI_Panel* panel = nullptr);
    void SetPanel(UI_Panel* panel) { mPanel = panel; }
    UI_Panel* Panel() const { return mPanel; }

    // Reads "icons/lookup.csv" under the folder (the bundle's resources).
    void SetResourceFolderPath(const std::string& path);
    const std::string& ResourceFolderPath() const { return mResourceFolderPath; }
    IconLookup& Icons() { return mIcons; }
    std::string GetIconPath(std::string_view keyword, std::string_view selection) const {
        return mIcons.GetIconPath(keyword, selection);
    }

    // The name of the host's custom paper while it is one the PPD lacks;
    // without it the panel data's flag and the model's host paper are used.
    void SetCustomPaperName(std::optional<std::string> name) { mCustomPaperName = std::move(name); }

    // Rebuilds every entry from the document (the Japanese re-reading of the
    // notes first), then the greying.
    const std::vector<Entry>& drawControlsInTree();
    const std::vector<Entry>& Entries() const { return mEntries; }

    // The user's actions on entry `tag`; each empties the preset notes and
    // recomputes the greying. False for a tag that is not of that kind.
    bool ChoosePopupItem(int tag, long index);
    bool SetCheckBox(int tag, bool checked);
    bool SetText(int tag, std::u16string_view text);
    // Typing in a job-note field: what the field shows afterwards.
    std::optional<JobNoteTyping::Change> TextDidChange(int tag, std::u16string_view text);
    void BeginEditing(int tag, std::u16string_view text) { mTyping.drawStuff(tag, text); }
    JobNoteTyping& Typing() { return mTyping; }

    // Pop-up and check-box greying over every drawn entry.
    void checkConstraints(bool explain = true);
    void resetJPServerpresetKeys();
    bool isLanguageEncodingNonISOLatin() const;
    KWOPPD* Document() const;

private:
    Entry* At(int tag, CNTL_TYPE type);
    void ReReadJapaneseNotes();
    void Describe(Entry& entry);
    // Sets a job note from what its field shows (see the .cpp for the encoding).
    void SetNoteText(PPDXJobNote* note, std::u16string_view text);
    void UpdateIcon(Entry& entry);
    std::optional<std::string> CustomPaperName() const;

    UI_Panel* mPanel = nullptr;
    IconLookup mIcons;
    std::string mResourceFolderPath;
    std::optional<std::string> mCustomPaperName;
    std::vector<Entry> mEntries;
    // The notes' texts as the Japanese re-reading found them, by keyword.
    std::vector<std::pair<std::string, std::u16string>> mReRead;
    JobNoteTyping mTyping;
};
