// The quick-access editor drawn offscreen over a panel model: the outline's
// shape, the buttons following the selection, and an accepted choice in the
// panel tree.
#include "QtTestApp.h"

#include "panel/PanelTestSupport.h"

#include "panel/ControlsView.h"
#include "panel/PDEData.h"
#include "panel/UI_Panel.h"
#include "printercomm/BundleStrings.h"
#include "quickaccess/views/QuickAccessDialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using panel_test::Popup;

// The fixture opens a panel from parsed PPD-style text through DocumentPanel and builds the dialog
// over it, so the dialog must go before the panel closes.
class QuickAccessDialogTest : public panel_test::PanelTest, protected panel_test::DocumentPanel {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        vexta_test::EnsureQtApplication();
        // The two shortcut lines put Beta and Delta in the chosen list when the dialog opens, so
        // that list starts at 2 rows.
        Make(Group("SectB") + Popup("*Alpha") + Popup("*Beta") + Popup("*Gamma") +
             Popup("*Delta", "SectB") + "*%KWShortcut *Beta\n*%KWShortcut *Delta\n");
    }
    // Gives a group line for the keyword and a parent line placing it under PaneA as a rolldown
    // marked True.
    static std::string Group(const std::string& keyword) {
        return "*%KWOGroupName " + keyword + "/" + keyword + ": True\n*%KWOParent " + keyword +
               "/PaneA: Rolldown|True\n";
    }
    // The old dialog is dropped first because it was built on the panel pointer that
    // OpenDocumentPanel replaces; a failed ASSERT_TRUE here returns only from Make.
    void Make(const std::string& body) {
        dialog.reset();
        OpenDocumentPanel(Parse(body));
        ASSERT_TRUE(panel);
        dialog = std::make_unique<QuickAccessDialog>(panel.get(), &strings);
        dialog->Open();
    }
    // Reverses SetUp: dialog, then panel, then the base fixture.
    void TearDown() override {
        dialog.reset();
        ClosePanel();
        PanelTest::TearDown();
    }

    DefaultBundleStrings strings;
    std::unique_ptr<QuickAccessDialog> dialog;
};

TEST_F(QuickAccessDialogTest, ButtonsFollowTheSelectionAndOkRebuildsTheTree) {
    QTreeWidget* outline = dialog->Outline();
    ASSERT_EQ(outline->topLevelItemCount(), 2);
    EXPECT_EQ(outline->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(outline->topLevelItem(1)->childCount(), 0); // a plain row
    EXPECT_EQ(dialog->ChosenList()->count(), 2);
    EXPECT_FALSE(dialog->addButton()->isEnabled());
    EXPECT_FALSE(dialog->removeButton()->isEnabled());

    // Adding the group row adds its children not yet chosen: Alpha and Gamma join while Beta is
    // skipped, so the count goes from 2 to 4 with Gamma last, and Add greys out because nothing
    // new is left.
    outline->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(dialog->addButton()->isEnabled());
    dialog->addButton()->click();
    ASSERT_EQ(dialog->ChosenList()->count(), 4);
    EXPECT_EQ(dialog->ChosenList()->item(3)->text().toStdString(), "Gamma");
    EXPECT_FALSE(dialog->addButton()->isEnabled());

    // Moving Gamma up from row 3 swaps it with Alpha, and the selection follows it to row 2; that
    // order reaches the tree after OK.
    dialog->ChosenList()->item(3)->setSelected(true);
    EXPECT_TRUE(dialog->moveUpButton()->isEnabled());
    EXPECT_FALSE(dialog->moveDownButton()->isEnabled());
    dialog->moveUpButton()->click();
    EXPECT_EQ(dialog->ChosenList()->item(2)->text().toStdString(), "Gamma");
    EXPECT_TRUE(dialog->ChosenList()->item(2)->isSelected());
    // With row 0 also selected, two rows are selected: the move buttons turn off, while Remove
    // still works.
    dialog->ChosenList()->item(0)->setSelected(true);
    EXPECT_FALSE(dialog->moveUpButton()->isEnabled()); // two rows selected
    EXPECT_TRUE(dialog->removeButton()->isEnabled());

    // Selecting in the outline clears the chosen list's selection, so Remove and the move buttons
    // no longer act on it.
    outline->expandAll();
    outline->topLevelItem(0)->child(1)->setSelected(true);
    EXPECT_TRUE(dialog->ChosenList()->selectedItems().isEmpty());
    EXPECT_FALSE(dialog->addButton()->isEnabled()); // Beta is in the list already
    vexta_test::SaveScreenshot(*dialog, "quick-access-editor");

    // OK hides the dialog and writes the chosen order to the panel tree: Beta, Delta, Gamma,
    // Alpha, four in all. The outline comes back collapsed.
    dialog->OKButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    const UIPanelTree& tree = UI_Panel::TheTree();
    ASSERT_EQ(tree.shortcutCount, 4);
    EXPECT_STREQ(tree.shortcuts[2].keyword, "*Gamma");
    EXPECT_STREQ(tree.shortcuts[3].keyword, "*Alpha");
    EXPECT_EQ(outline->topLevelItem(0)->isExpanded(), false);
}

// Four groups of 30 options give 120 candidates, more than the tree's shortcut limit, so the add
// stops at kMaxShortcuts and the notice names 99.
TEST_F(QuickAccessDialogTest, AddingPastTheTreesRoomTellsTheUser) {
    std::string body;
    for (int g = 0; g < 4; ++g) {
        body += Group("Grp" + std::to_string(g));
        for (int c = 0; c < 30; ++c)
            body += Popup("*Opt" + std::to_string(g) + "x" + std::to_string(c),
                          "Grp" + std::to_string(g));
    }
    Make(body);
    QString notice;
    // The notice hook is replaced so the test can read the message text.
    dialog->showNotice = [&](const QString& text) { notice = text; };
    for (int g = 0; g < 4; ++g)
        dialog->Outline()->topLevelItem(g)->setSelected(true);
    dialog->addButton()->click();
    EXPECT_EQ(dialog->ChosenList()->count(), UIPanelTree::kMaxShortcuts);
    EXPECT_TRUE(notice.contains("99")) << notice.toStdString();
    // Defaults returns to the document's own shortcut lines, and this body has none.
    dialog->DefaultsButton()->click();
    EXPECT_EQ(dialog->ChosenList()->count(), 0); // this document names no shortcuts
}

} // namespace
