/*
 * Keeps the quick-access editor's chosen list as parallel vectors, with names in mAddedItems and
 * keywords in mKeys. Both are always changed together, so a row index means the same entry in
 * each. awakeFromNib reads the panel tree into the outline, a keyword-to-name lookup and the
 * chosen list. onCustomizeButtonClick snapshots the list. The edit actions change it, and OK
 * writes it into the tree, the printer data and the panel, while Cancel restores the snapshot.
 * Append enforces unique keywords and at most kMaxChosen rows.
 */
#include "quickaccess/TableViewControllerDB.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstring>

TableViewControllerDB::TableViewControllerDB(UI_Panel* panel) : mPanel(panel) {}

void TableViewControllerDB::awakeFromNib() {
    // The outline must be filled first, because listKWOKeywordsinPPD reads it.
    mAvailable.listAvailableShortcuts(UI_Panel::TheTree());
    listKWOKeywordsinPPD();
    listSelectedShortcuts();
}

void TableViewControllerDB::listKWOKeywordsinPPD() {
    mKWOKeywordsinPPD.clear();
    // Add takes display names from this lookup, and a keyword missing from it is skipped.
    for (const QuickAccessGroup& group : mAvailable.Groups())
        for (const QuickAccessOption& option : group.options)
            mKWOKeywordsinPPD.emplace_back(option.keyword, option.name);
}

void TableViewControllerDB::listSelectedShortcuts() {
    mAddedItems.clear();
    mKeys.clear();
    const UIPanelTree& tree = UI_Panel::TheTree();
    // Append drops repeated keywords and stops adding at kMaxChosen. The snapshot lets a Cancel
    // restore this reading.
    for (int i = 0; i < tree.shortcutCount; ++i)
        Append(tree.shortcuts[i].keyword, tree.shortcuts[i].userName);
    mSelectedShortcutsOnCancel = mAddedItems;
    mSelectedKeysOnCancel = mKeys;
}

void TableViewControllerDB::onCustomizeButtonClick() {
    Deselect();
    mNoticeKey.clear();
    // The snapshot is taken at window open, so Cancel returns to the list as it stood here.
    mSelectedKeysOnCancel = mKeys;
    mSelectedShortcutsOnCancel = mAddedItems;
    mWindowRunning = true;
}

void TableViewControllerDB::availableShortcutsDBSelected(const std::vector<OutlineItem>& rows) {
    mOutlineSelection = rows;
    mSelectedItems = mAvailable.SelectedKeywords(rows);
    // An empty outline selection leaves the chosen list's selection as it is.
    if (!rows.empty())
        mChosenSelection.clear();
}

void TableViewControllerDB::itemSelectedInShortcuts(const std::vector<int>& rows) {
    mChosenSelection.clear();
    // Out-of-range and repeated rows are dropped and the rest sorted. For example, {3,1,3} with 4
    // rows becomes {1,3}. Remove relies on this order.
    for (int row : rows)
        if (row >= 0 && row < numberOfRowsInTableView() &&
            std::find(mChosenSelection.begin(), mChosenSelection.end(), row) ==
                mChosenSelection.end())
            mChosenSelection.push_back(row);
    std::sort(mChosenSelection.begin(), mChosenSelection.end());
    if (!mChosenSelection.empty()) {
        mOutlineSelection.clear();
        mSelectedItems.clear();
    }
}

bool TableViewControllerDB::Append(const std::string& keyword, const std::string& name) {
    // A keyword already chosen counts as success, so it is never counted as left out.
    if (std::find(mKeys.begin(), mKeys.end(), keyword) != mKeys.end())
        return true;
    if (numberOfRowsInTableView() >= kMaxChosen)
        return false;
    mAddedItems.push_back(name);
    mKeys.push_back(keyword);
    return true;
}

void TableViewControllerDB::dobuttonAddClicked() {
    mNoticeKey.clear();
    int left = 0;
    // For example, with one free slot and three new keywords selected, the first is appended and
    // the other two are counted as left.
    for (const std::string& keyword : mSelectedItems) {
        auto named = std::find_if(mKWOKeywordsinPPD.begin(), mKWOKeywordsinPPD.end(),
                                  [&](const auto& entry) { return entry.first == keyword; });
        if (named == mKWOKeywordsinPPD.end())
            continue;
        if (!Append(keyword, named->second))
            ++left;
    }
    if (left > 0) {
        platform::Log("Quick access: %d options left out of a full list", left);
        // mNoticeKey was cleared above, so it stays empty unless this Add hit the limit.
        mNoticeKey = kFullListKey;
    }
    Deselect();
}

void TableViewControllerDB::dobuttonRemoveClicked() {
    mNoticeKey.clear();
    // Erasing from the highest row down keeps the lower indices valid. For example, {1,3} erases
    // row 3, then row 1.
    for (auto row = mChosenSelection.rbegin(); row != mChosenSelection.rend(); ++row) {
        mAddedItems.erase(mAddedItems.begin() + *row);
        mKeys.erase(mKeys.begin() + *row);
    }
    Deselect();
}

void TableViewControllerDB::dobuttonMoveUpClicked() {
    ButtonStates states = resetButtonState();
    // moveUp is set only for a single selected row that is not the first, so row - 1 is valid. The
    // selection then follows the moved row.
    if (!states.moveUp)
        return;
    int row = mChosenSelection.front();
    std::swap(mAddedItems[row], mAddedItems[row - 1]);
    std::swap(mKeys[row], mKeys[row - 1]);
    mChosenSelection = {row - 1};
}

void TableViewControllerDB::dobuttonMoveDownClicked() {
    ButtonStates states = resetButtonState();
    // moveDown is set only for a single selected row that is not the last, so row + 1 is valid.
    if (!states.moveDown)
        return;
    int row = mChosenSelection.front();
    std::swap(mAddedItems[row], mAddedItems[row + 1]);
    std::swap(mKeys[row], mKeys[row + 1]);
    mChosenSelection = {row + 1};
}

void TableViewControllerDB::FillDefaults() {
    mAddedItems.clear();
    mKeys.clear();
    PDEData* data = mPanel ? mPanel->Data() : nullptr;
    KWOPPD* document = data ? data->Document() : nullptr;
    PPDXShortcuts* shortcuts = document ? document->GetShortcuts() : nullptr;
    // Any missing link from panel to data to document to shortcuts leaves the list empty.
    if (!shortcuts)
        return;
    for (PPDXControl* control = shortcuts->First(); control; control = shortcuts->Next()) {
        if (!data->IsValidBasicPanelControl(control) || !control->Keyword())
            continue;
        // Stops at the first refusal, which can only mean the list is full.
        if (!Append(control->Keyword(), control->UserName() ? control->UserName() : ""))
            break;
    }
}

void TableViewControllerDB::dobuttonDefaultsClicked() {
    mNoticeKey.clear();
    FillDefaults();
    Deselect();
}

void TableViewControllerDB::doButtonOKClicked() {
    if (mPanel)
        mPanel->setfromCustomizepanel(1);
    // An empty list is replaced by the document's defaults before it is written.
    if (mKeys.empty())
        FillDefaults();
    UIPanelTree& tree = UI_Panel::TheTree();
    // The tree's list is rebuilt from scratch. A false from AddShortcut stops the copy there.
    tree.ClearShortcuts();
    for (std::size_t i = 0; i < mKeys.size(); ++i) {
        if (!tree.AddShortcut(mKeys[i], mAddedItems[i]))
            break;
        // The position of the option where the tree placed it, as the tree's
        // own build gives it.
        UIPanelTree::ShortcutNode& node = tree.shortcuts[tree.shortcutCount - 1];
        // The search runs only while position is 0. The first match gives 100 * (group + 1) +
        // control index. For example, control 4 of the second group gives 204. A keyword not found
        // leaves position as AddShortcut set it.
        for (int g = 0; g < tree.groupCount && node.position == 0; ++g)
            for (int c = 0; c < tree.groups[g].controlCount; ++c)
                if (std::strcmp(tree.groups[g].controls[c].keyword, node.keyword) == 0) {
                    node.position = 100 * (g + 1) + c;
                    break;
                }
    }
    if (mPanel) {
        if (PDEData* data = mPanel->Data())
            if (!data->SetPPDShortcuts(tree))
                platform::Log("Quick access: the list could not be kept for the printer");
        mPanel->DrawUserPane();
    }
    // The snapshot moves to the accepted list, so a later Cancel does not undo this OK.
    mSelectedShortcutsOnCancel = mAddedItems;
    mSelectedKeysOnCancel = mKeys;
    Deselect();
    mWindowRunning = false;
}

void TableViewControllerDB::doButtonCancelClicked() {
    // Both vectors are restored from the same snapshot, so names and keywords stay paired.
    mAddedItems = mSelectedShortcutsOnCancel;
    mKeys = mSelectedKeysOnCancel;
    mNoticeKey.clear();
    Deselect();
    mWindowRunning = false;
}

TableViewControllerDB::ButtonStates TableViewControllerDB::resetButtonState() const {
    ButtonStates states;
    // Moves need exactly one selected row. For example, row 0 of 3 gives moveDown only.
    if (mChosenSelection.size() == 1) {
        int row = mChosenSelection.front();
        states.moveUp = row > 0;
        states.moveDown = row < numberOfRowsInTableView() - 1;
    }
    states.remove = !mChosenSelection.empty();
    // Only a selection that brings something new: options already chosen are not added twice.
    states.add = std::any_of(mSelectedItems.begin(), mSelectedItems.end(), [&](const std::string& k) {
        return std::find(mKeys.begin(), mKeys.end(), k) == mKeys.end();
    });
    return states;
}

std::string TableViewControllerDB::objectValue(int row) const {
    // An out-of-range row gives an empty string.
    return row >= 0 && row < numberOfRowsInTableView() ? mAddedItems[row] : std::string();
}

void TableViewControllerDB::Deselect() {
    mOutlineSelection.clear();
    mSelectedItems.clear();
    mChosenSelection.clear();
}
