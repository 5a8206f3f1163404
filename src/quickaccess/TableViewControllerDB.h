// TableViewControllerDB: the quick-access editor's chosen list and its
// window rules. The user adds options from the outline, removes and orders
// them, restores the document's defaults, and accepts (the panel tree's
// quick-access list is rebuilt, kept with the printer's preferences and
// redrawn) or cancels (everything is as it was when the window opened). A
// view mirrors this state and forwards the user's actions.
#pragma once

#include "panel/UI_PanelTree.h"
#include "quickaccess/CustomizeQuickAccessDialogController.h"

#include <string>
#include <vector>

class UI_Panel;

class TableViewControllerDB {
public:
    // The panel tree has room for this many quick-access entries.
    static constexpr int kMaxChosen = UIPanelTree::kMaxShortcuts;
    static constexpr const char* kFullListKey = "QUICK_ACCESS_FULL";
    static constexpr const char* kFullListText =
        "The quick-access list holds at most 99 options. Remove some before adding more.";

    // The panel model gives the tree, the data record and the redraw.
    explicit TableViewControllerDB(UI_Panel* panel);

    // Reads the tree: the outline, the keyword names and the chosen list.
    void awakeFromNib();
    void listKWOKeywordsinPPD();
    void listSelectedShortcuts();

    // Opening and ending the modal window.
    void onCustomizeButtonClick();
    bool validWindowSessionRunning() const { return mWindowRunning; }
    void doButtonOKClicked();
    void doButtonCancelClicked();

    // Selections; selecting in one view deselects the other.
    void availableShortcutsDBSelected(const std::vector<OutlineItem>& rows);
    void itemSelectedInShortcuts(const std::vector<int>& rows);
    const std::vector<OutlineItem>& SelectedOutlineRows() const { return mOutlineSelection; }
    const std::vector<int>& SelectedRows() const { return mChosenSelection; }
    // The keywords the outline selection stands for.
    const std::vector<std::string>& SelectedItems() const { return mSelectedItems; }

    void dobuttonAddClicked();
    void dobuttonRemoveClicked();
    void dobuttonMoveUpClicked();
    void dobuttonMoveDownClicked();
    void dobuttonDefaultsClicked();

    struct ButtonStates {
        bool add = false, remove = false, moveUp = false, moveDown = false;
    };
    ButtonStates resetButtonState() const;

    // The chosen table's data source.
    int numberOfRowsInTableView() const { return static_cast<int>(mAddedItems.size()); }
    std::string objectValue(int row) const;

    const std::vector<std::string>& AddedItems() const { return mAddedItems; }
    const std::vector<std::string>& keys() const { return mKeys; }
    const CustomizeQuickAccessDialogController& Available() const { return mAvailable; }

    // Set when the last Add left options out because the list was full
    // (the key in the default string table, then its English text); the
    // view tells the user. Empty otherwise.
    const std::string& NoticeKey() const { return mNoticeKey; }

private:
    // Appends unless the keyword is chosen already; false when the list is full.
    bool Append(const std::string& keyword, const std::string& name);
    void FillDefaults();
    void Deselect();

    UI_Panel* mPanel;
    CustomizeQuickAccessDialogController mAvailable;
    std::vector<std::string> mAddedItems, mKeys;
    std::vector<std::pair<std::string, std::string>> mKWOKeywordsinPPD; // keyword, name
    std::vector<std::string> mSelectedShortcutsOnCancel, mSelectedKeysOnCancel;
    std::vector<std::string> mSelectedItems;
    std::vector<OutlineItem> mOutlineSelection;
    std::vector<int> mChosenSelection;
    std::string mNoticeKey;
    bool mWindowRunning = false;
};
