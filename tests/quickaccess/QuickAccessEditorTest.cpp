// The quick-access editor over a small document: the outline of the panel
// tree, adding, removing and ordering, the button states, defaults, and what
// Accept and Cancel leave in the panel tree and the printer's preferences.
#include "quickaccess/TableViewControllerDB.h"

#include "panel/PanelTestSupport.h"

#include "panel/HeadlessViews.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "platform/pde/PluginBundle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using panel_test::Popup;
using Strings = std::vector<std::string>;

// Builds two directive lines: a group `keyword/name`, and a parent line placing that group in
// `keyword/PaneA` as a rolldown. `SmallDocument` uses it for SectB only; the other options reach
// their group through `Popup`'s default.
std::string Group(const std::string& keyword, const std::string& name) {
    return "*%KWOGroupName " + keyword + "/" + name + ": True\n*%KWOParent " + keyword +
           "/PaneA: Rolldown|True\n";
}

// SectA holds Alpha, Beta, Gamma; SectB only Delta; the PPD's own quick
// access is Beta then Delta.
std::string SmallDocument() {
    // The two `*%KWShortcut` lines are the document's own list. It is what
    // `dobuttonDefaultsClicked` restores, and what an accepted empty list falls back to.
    return Group("SectB", "Output") + Popup("*Alpha") + Popup("*Beta") + Popup("*Gamma") +
           Popup("*Delta", "SectB") + "*%KWShortcut *Beta\n*%KWShortcut *Delta\n";
}

// `ReleasePanel` is overridden so that the base fixture's teardown also goes through `Close`,
// which drops the editor before the panel.
class QuickAccessTest : public panel_test::BundlePanelTest, protected panel_test::DocumentPanel {
protected:
    void ReleasePanel() override { Close(); }
    // The editor is built on `panel.get()`, so it is reset before `ClosePanel` and never outlives
    // that panel.
    void Close() {
        editor.reset();
        ClosePanel();
    }
    // A panel on the document, as the next print dialog would make it.
    void Open(const std::string& body) {
        // Closing first lets one test reopen the document after Accept, with a fresh panel and
        // editor that read what Accept stored.
        Close();
        OpenDocumentPanel(Parse(body));
        ASSERT_TRUE(panel);
        editor = std::make_unique<TableViewControllerDB>(panel.get());
        // `awakeFromNib` prepares the editor before `onCustomizeButtonClick` starts the session
        // that the tests drive and that OK or Cancel ends.
        editor->awakeFromNib();
        editor->onCustomizeButtonClick();
    }
    // The controls view is cast to the headless one to read its redraw counter. Accept must add
    // exactly one redraw and Cancel none.
    int Redraws() { return static_cast<HeadlessControlsView*>(panel->ControlsView())->redraws; }
    // Reads the shared static tree rather than the editor, so it shows only what Accept wrote
    // back.
    static Strings TreeShortcuts() {
        Strings keywords;
        const UIPanelTree& tree = UI_Panel::TheTree();
        for (int i = 0; i < tree.shortcutCount; ++i)
            keywords.emplace_back(tree.shortcuts[i].keyword);
        return keywords;
    }
    // Each row is `{group, option}`, with -1 for a whole group or a plain row. For example, `{0,
    // 1}` is Beta in SectA and `{1, -1}` is SectB's lone Delta.
    void AddRows(std::vector<OutlineItem> rows) {
        editor->availableShortcutsDBSelected(rows);
        editor->dobuttonAddClicked();
    }

    std::unique_ptr<TableViewControllerDB> editor;
};

TEST_F(QuickAccessTest, OutlineShowsGroupsAndTheirOptions) {
    Open(SmallDocument());
    const auto& outline = editor->Available();
    ASSERT_EQ(outline.numberOfChildrenOfItem(nullptr), 2);
    OutlineItem sectA = outline.child(0, nullptr), sectB = outline.child(1, nullptr);
    EXPECT_EQ(outline.objectValue(sectA), UI_Panel::TheTree().groups[0].userName);
    // `rfind(…, 0) == 0` is a prefix test: the first group's shown name starts with "Finishing".
    EXPECT_EQ(outline.objectValue(sectA).rfind("Finishing", 0), 0u);
    EXPECT_TRUE(outline.isItemExpandable(sectA));
    EXPECT_EQ(outline.numberOfChildrenOfItem(&sectA), 3);
    EXPECT_EQ(outline.objectValue(outline.child(2, &sectA)), "Gamma");
    // A group of one option is a plain row.
    EXPECT_FALSE(outline.isItemExpandable(sectB));
    EXPECT_EQ(outline.numberOfChildrenOfItem(&sectB), 0);
    EXPECT_EQ(outline.numberOfAvailableShortcuts(), 4);
    // `keys()` holds the keywords with their asterisk, while `AddedItems()` holds the names shown
    // for the same rows in the same order.
    EXPECT_EQ(editor->keys(), (Strings{"*Beta", "*Delta"}));
    EXPECT_EQ(editor->AddedItems(), (Strings{"Beta", "Delta"}));
}

TEST_F(QuickAccessTest, AddAppendsWhatIsNotChosenYetInOutlineOrder) {
    Open(SmallDocument());
    // `{0, 1}` is Beta, which is already in the list, so Add leaves the keys unchanged.
    AddRows({{0, 1}}); // Beta: already chosen
    EXPECT_EQ(editor->keys(), (Strings{"*Beta", "*Delta"}));

    editor->dobuttonRemoveClicked(); // nothing selected: nothing happens
    editor->itemSelectedInShortcuts({1});
    editor->dobuttonRemoveClicked();
    // A whole group and a plain row, selected out of order.
    AddRows({{1, -1}, {0, -1}});
    // Delta was removed, leaving Beta. Adding SectB and SectA appends in outline order, not
    // selection order: Alpha, then Gamma (Beta is skipped as already chosen), then Delta.
    EXPECT_EQ(editor->keys(), (Strings{"*Beta", "*Alpha", "*Gamma", "*Delta"}));
    EXPECT_EQ(editor->AddedItems(), (Strings{"Beta", "Alpha", "Gamma", "Delta"}));
    // After Add the outline selection is cleared, so Add is disabled again.
    EXPECT_FALSE(editor->resetButtonState().add);
    EXPECT_TRUE(editor->SelectedOutlineRows().empty());
}

TEST_F(QuickAccessTest, ButtonStatesFollowTheSelection) {
    Open(SmallDocument());
    AddRows({{0, -1}}); // Beta, Delta, Alpha, Gamma
    // Row 0 cannot move up and row 3, the last, cannot move down. A selection of two rows can be
    // removed but not moved.
    struct Case {
        std::vector<int> rows;
        bool remove, up, down;
    } cases[] = {
        {{}, false, false, false}, {{0}, true, false, true},     {{3}, true, true, false},
        {{1}, true, true, true},   {{1, 2}, true, false, false},
    };
    for (const Case& c : cases) {
        editor->itemSelectedInShortcuts(c.rows);
        auto states = editor->resetButtonState();
        // The row count labels which case failed.
        EXPECT_EQ(states.remove, c.remove) << c.rows.size();
        EXPECT_EQ(states.moveUp, c.up);
        EXPECT_EQ(states.moveDown, c.down);
        EXPECT_FALSE(states.add);
    }
    // Selecting on one side deselects the other; an option in the list already adds nothing.
    editor->availableShortcutsDBSelected({{0, 0}});
    // `{0, 0}` is Alpha, already in the list, so Add stays off.
    EXPECT_FALSE(editor->resetButtonState().add);
    // Remove is off because selecting in the outline cleared the list's selection.
    EXPECT_FALSE(editor->resetButtonState().remove);
    editor->dobuttonRemoveClicked(); // nothing chosen on the list's side: nothing goes
    editor->itemSelectedInShortcuts({2});
    // Row 2 is Alpha, so the list becomes Beta, Delta, Gamma.
    editor->dobuttonRemoveClicked(); // Alpha
    editor->availableShortcutsDBSelected({{0, 0}});
    // Alpha is no longer chosen, so selecting it now enables Add.
    EXPECT_TRUE(editor->resetButtonState().add);
    editor->itemSelectedInShortcuts({0});
    EXPECT_FALSE(editor->resetButtonState().add);
    EXPECT_EQ(editor->AddedItems().size(), 3u);
}

TEST_F(QuickAccessTest, MovesAndRemovesKeepNamesAndKeywordsTogether) {
    Open(SmallDocument());
    AddRows({{0, -1}}); // Beta, Delta, Alpha, Gamma
    editor->itemSelectedInShortcuts({3});
    // Gamma moves from row 3 to row 2 and the selection follows it.
    editor->dobuttonMoveUpClicked();
    EXPECT_EQ(editor->SelectedRows(), (std::vector<int>{2}));
    editor->dobuttonMoveUpClicked();
    editor->itemSelectedInShortcuts({0});
    // After the second move up the list is Beta, Gamma, Delta, Alpha. Moving row 0 down swaps Beta
    // and Gamma, and Beta stays selected at row 1.
    editor->dobuttonMoveDownClicked();
    EXPECT_EQ(editor->keys(), (Strings{"*Gamma", "*Beta", "*Delta", "*Alpha"}));
    editor->dobuttonMoveUpClicked();
    // The first move up brings Beta back to row 0; this second one is a no-op.
    editor->dobuttonMoveUpClicked(); // first row: no further
    EXPECT_EQ(editor->keys(), (Strings{"*Beta", "*Gamma", "*Delta", "*Alpha"}));

    // An out-of-order selection removes both Alpha (row 3) and Beta (row 0).
    editor->itemSelectedInShortcuts({3, 0});
    editor->dobuttonRemoveClicked();
    EXPECT_EQ(editor->keys(), (Strings{"*Gamma", "*Delta"}));
    EXPECT_EQ(editor->AddedItems(), (Strings{"Gamma", "Delta"}));
    EXPECT_TRUE(editor->SelectedRows().empty());

    editor->dobuttonDefaultsClicked();
    EXPECT_EQ(editor->keys(), (Strings{"*Beta", "*Delta"}));
}

TEST_F(QuickAccessTest, CancelLeavesThePanelAsItWas) {
    Open(SmallDocument());
    // The count is taken after opening, so only what Cancel itself causes is measured.
    int redraws = Redraws();
    AddRows({{0, -1}});
    editor->itemSelectedInShortcuts({0});
    editor->dobuttonMoveDownClicked();
    editor->doButtonCancelClicked();
    EXPECT_FALSE(editor->validWindowSessionRunning());
    // Cancel drops the added rows and the move, leaving the editor's list as it was opened.
    EXPECT_EQ(editor->keys(), (Strings{"*Beta", "*Delta"}));
    EXPECT_EQ(TreeShortcuts(), (Strings{"*Beta", "*Delta"}));
    EXPECT_EQ(Redraws(), redraws);
    // Cancel leaves this flag at 0; Accept sets it to 1.
    EXPECT_EQ(panel->getfromCustomizepanel(), 0);
}

TEST_F(QuickAccessTest, AcceptedChoiceReachesTheTreeAndTheNextDialog) {
    Open(SmallDocument());
    int redraws = Redraws();
    // Removing rows 0 and 1 empties the list before Gamma (`{0, 2}`) and SectB's Delta are added.
    editor->itemSelectedInShortcuts({0, 1});
    editor->dobuttonRemoveClicked();
    AddRows({{0, 2}});
    AddRows({{1, -1}});
    editor->doButtonOKClicked();
    EXPECT_FALSE(editor->validWindowSessionRunning());
    EXPECT_EQ(panel->getfromCustomizepanel(), 1);
    EXPECT_EQ(Redraws(), redraws + 1);
    EXPECT_EQ(TreeShortcuts(), (Strings{"*Gamma", "*Delta"}));
    // Positions as the tree's own build gives them: Gamma third of the
    // first group, Delta first of the second.
    EXPECT_EQ(UI_Panel::TheTree().shortcuts[0].position, 102);
    EXPECT_EQ(UI_Panel::TheTree().shortcuts[1].position, 200);

    Open(SmallDocument());
    // The accepted list outlives the closed panel, so the next panel starts from Gamma, Delta
    // instead of the document's Beta, Delta.
    EXPECT_EQ(TreeShortcuts(), (Strings{"*Gamma", "*Delta"}));
    EXPECT_EQ(editor->AddedItems(), (Strings{"Gamma", "Delta"}));

    // An emptied list comes back as the document's defaults.
    editor->itemSelectedInShortcuts({0, 1});
    editor->dobuttonRemoveClicked();
    editor->doButtonOKClicked();
    EXPECT_EQ(editor->keys(), (Strings{"*Beta", "*Delta"}));
    EXPECT_EQ(TreeShortcuts(), (Strings{"*Beta", "*Delta"}));
    // The defaults stored by accepting an emptied list also reach the next panel.
    Open(SmallDocument());
    EXPECT_EQ(TreeShortcuts(), (Strings{"*Beta", "*Delta"}));
}

TEST_F(QuickAccessTest, ChosenListStopsAtTheTreesRoom) {
    // Four groups of thirty options make 120 available, far more than the list can hold.
    std::string body;
    for (int g = 0; g < 4; ++g) {
        body += Group("Grp" + std::to_string(g), "G" + std::to_string(g));
        for (int c = 0; c < 30; ++c)
            body += Popup("*Opt" + std::to_string(g) + "x" + std::to_string(c),
                          "Grp" + std::to_string(g));
    }
    Open(body);
    ASSERT_EQ(editor->Available().numberOfAvailableShortcuts(), 120);
    AddRows({{0, -1}, {1, -1}, {2, -1}, {3, -1}});
    EXPECT_EQ(editor->numberOfRowsInTableView(), TableViewControllerDB::kMaxChosen);
    // The list fills before the fourth group is done: its last kept option is `*Opt3x8`.
    EXPECT_EQ(editor->keys().back(), "*Opt3x8");
    // A full list shows its notice key.
    EXPECT_EQ(editor->NoticeKey(), TableViewControllerDB::kFullListKey);
    editor->doButtonOKClicked();
    // Accepting a full list fills the tree's shortcut table to its capacity.
    EXPECT_EQ(UI_Panel::TheTree().shortcutCount, UIPanelTree::kMaxShortcuts);
}

} // namespace
