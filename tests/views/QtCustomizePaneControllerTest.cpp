// The controls view in Qt, offscreen: what it draws for the sample queue and
// the quick-access fixture, greying after each action, typing into job-note
// fields, and the panel's top view with its buttons.
#include "QtTestApp.h"
#include "panel/ShortcutPaneFixture.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "joboutput/KWOWatermark.h"
#include "panel/views/JobNoteField.h"
#include "panel/views/QtCustomizePaneController.h"
#include "panel/views/UI_CheckBoxControl.h"
#include "panel/views/UI_PopupControl.h"
#include "panel/views/VextaPanelView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// Makes sure the Qt application exists before the fixture builds anything that creates widgets.
// TearDown drops the view before the fixture's panel, because the view was built over the panel
// and the controller.
class QtPaneTest : public panel_test::PaneFixture {
protected:
    void SetUp() override {
        vexta_test::EnsureQtApplication();
        PaneFixture::SetUp();
    }
    void TearDown() override {
        view.reset();
        PaneFixture::TearDown();
    }

    // The model with the Qt controller, its top view, drawn.
    void Show(bool sample) {
        // The old view goes first, since it refers to the controller the next lines replace.
        view.reset();
        auto owned = std::make_unique<QtCustomizePaneController>();
        // A borrowed pointer is kept while ownership moves into OpenSample or OpenFixture.
        controller = owned.get();
        if (sample)
            OpenSample(std::move(owned));
        else
            OpenFixture(std::move(owned));
        controller->awakeFromNib(panel.get());
        view = std::make_unique<VextaPanelView>(*panel, *controller);
        view->resize(560, 420);
        // Drawing builds the quick-access controls that Popup, CheckBox, TextField and Label
        // return.
        panel->DrawUserPane();
    }
    // A linear search of the pane's entries. It returns -1 when the keyword has none, and later
    // lookups get that -1.
    int Tag(const std::string& keyword) const {
        for (const ShortcutPane::Entry& entry : controller->Pane().Entries())
            if (entry.keyword == keyword)
                return entry.tag;
        return -1;
    }
    // Sends a press then a release, so widgets that act on either one see a full keystroke.
    static void Key(QWidget* widget, int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }
    static void Type(QWidget* widget, const QString& text) {
        for (QChar c : text)
            Key(widget, 0, QString(c));
    }
    // FocusIn is sent straight to the widget, so editing starts without the widget being shown or
    // holding real focus.
    static void BeginEditing(QWidget* widget) {
        QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &focus);
    }

    QtCustomizePaneController* controller = nullptr;
    std::unique_ptr<VextaPanelView> view;
};

TEST_F(QtPaneTest, SampleQueueShowsItsGreyedTrayWithTheReasonAndIcons) {
    // The added A3 paper (842 by 1191) must be in place before Show, because its greying is
    // computed while drawing.
    Paper("A3", 842, 1191);
    Show(true);
    UI_PopupControl* pageSize = controller->Popup(Tag("*PageSize"));
    UI_PopupControl* slot = controller->Popup(Tag("*InputSlot"));
    ASSERT_TRUE(pageSize && slot);
    EXPECT_FALSE(pageSize->isEnabled());
    EXPECT_EQ(pageSize->currentText(), "A3");
    EXPECT_FALSE(slot->isItemEnabled(1));
    EXPECT_EQ(slot->itemToolTip(1), "Not available with Page Size: A3");
    EXPECT_TRUE(slot->isItemEnabled(0));
    EXPECT_TRUE(slot->itemToolTip(0).isEmpty());

    QLabel* duplexIcon = controller->IconView(Tag("*KWDuplex"));
    ASSERT_TRUE(duplexIcon);
    // The icon's object name is "icon" followed by the entry's tag plus 2000.
    EXPECT_EQ(duplexIcon->objectName(), QString("icon%1").arg(2000 + Tag("*KWDuplex")));
    EXPECT_FALSE(duplexIcon->pixmap().isNull());
    EXPECT_EQ(controller->IconView(Tag("*InputSlot")), nullptr); // the table has none for it

    // Long Edge by keyboard: the icon follows the value.
    UI_PopupControl* duplex = controller->Popup(Tag("*KWDuplex"));
    // A pixmap's cacheKey changes when a new image is set, so a different key shows that the icon
    // was swapped.
    const qint64 before = duplexIcon->pixmap().cacheKey();
    // Down from index 0 selects index 1, Long Edge.
    Key(duplex, Qt::Key_Down);
    EXPECT_EQ(duplex->currentIndex(), 1);
    EXPECT_NE(duplexIcon->pixmap().cacheKey(), before);

    // The panel, and beside it the open tray menu with the greyed item's tool tip.
    view->show();
    QApplication::processEvents();
    QPixmap panelShot = view->grab();
    slot->showPopup();
    QApplication::processEvents();
    // The open menu's list lives in its own popup window, which is grabbed whole.
    QAbstractItemView* list = slot->view();
    QPixmap menuShot = list->window()->grab();
    QRect item = list->visualRect(slot->model()->index(1, 0));
    QToolTip::showText(list->viewport()->mapToGlobal(item.center()), slot->itemToolTip(1), list);
    QApplication::processEvents();
    // The tool tip is found as a visible top-level QTipLabel. The shot is taken before hidePopup
    // closes the menu.
    QPixmap tipShot;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            tipShot = top->grab();
    slot->hidePopup();
    ASSERT_FALSE(tipShot.isNull());

    const int gap = 12;
    // The width fits the panel, the gap, then the wider of the menu or the tool tip placed at the
    // item's centre. The height fits the taller of the panel or the menu plus the tool tip and the
    // gap.
    QPixmap sheet(panelShot.width() + gap + std::max(menuShot.width(), item.center().x() + tipShot.width()),
                  std::max(panelShot.height(), menuShot.height() + item.center().y() + tipShot.height() + gap));
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.drawPixmap(0, 0, panelShot);
    const int x = panelShot.width() + gap;
    painter.drawPixmap(x, 0, menuShot);
    // The tool tip is drawn 4 pixels below the greyed item, starting at its centre.
    painter.drawPixmap(x + item.center().x(), item.bottom() + 4, tipShot);
    painter.end();
    QLabel composite;
    composite.setPixmap(sheet);
    composite.resize(sheet.size());
    EXPECT_FALSE(vexta_test::SaveScreenshot(composite, "panel-sample-greyed-tray").empty());
    EXPECT_FALSE(vexta_test::SaveScreenshot(*view, "panel-sample").empty());
}

TEST_F(QtPaneTest, PopupItemsAndCheckBoxesGreyAfterEachAction) {
    Show(false);
    UI_PopupControl* media = controller->Popup(Tag("*KWMedia"));
    UI_CheckBoxControl* twoSided = controller->CheckBox(Tag("*KWTwoSided"));
    ASSERT_TRUE(media && twoSided);
    EXPECT_TRUE(media->isItemEnabled(1));

    // Ticking two-sided greys the film item (index 1) and gives it a reason.
    twoSided->click();
    EXPECT_FALSE(media->isItemEnabled(1));
    EXPECT_EQ(media->itemToolTip(1), "Not available with Print on Both Sides of Every Sheet: On");
    // The keyboard passes over the greyed film.
    Key(media, Qt::Key_Down);
    // From index 0, Down skips the greyed item 1 and lands on 2.
    EXPECT_EQ(media->currentIndex(), 2);

    twoSided->click();
    EXPECT_TRUE(media->isItemEnabled(1));
    // Once item 1 is enabled again, Up from 2 reaches it.
    Key(media, Qt::Key_Up);
    EXPECT_EQ(media->currentIndex(), 1);
    EXPECT_TRUE(media->isItemEnabled(1)); // selected: never greyed
    // Film excludes two-sided: the box greys before it can be ticked.
    EXPECT_FALSE(twoSided->isEnabled());
    EXPECT_EQ(twoSided->toolTip(), "Not available with Media: Transparency Film");

    // On against the film from elsewhere: it can always be turned off again.
    controller->Pane().SetCheckBox(Tag("*KWTwoSided"), true);
    panel->DrawUserPane();
    twoSided = controller->CheckBox(Tag("*KWTwoSided"));
    ASSERT_TRUE(twoSided->isChecked());
    ASSERT_TRUE(twoSided->isEnabled());
    // Unticking is allowed even while the film excludes it; afterwards the box is greyed.
    twoSided->click();
    EXPECT_FALSE(twoSided->isChecked());
    EXPECT_FALSE(twoSided->isEnabled());

    // A check box greys its icon view with it.
    UI_CheckBoxControl box(0);
    QLabel icon;
    box.setIconView(&icon);
    box.processBooleanCommand({false, "Media: Heavy"});
    EXPECT_FALSE(icon.isEnabled());
    box.processBooleanCommand({});
    EXPECT_TRUE(icon.isEnabled() && box.isEnabled());

    // Defaults put everything back and redraw.
    view->defaultsButton()->click();
    media = controller->Popup(Tag("*KWMedia"));
    twoSided = controller->CheckBox(Tag("*KWTwoSided"));
    EXPECT_EQ(media->currentIndex(), 0);
    EXPECT_FALSE(twoSided->isChecked());
    EXPECT_TRUE(twoSided->isEnabled());
}

TEST_F(QtPaneTest, JobNoteFieldsValidateTypingAndPasswordsStaySecret) {
    Show(false);
    bool exact = true;
    PPDXJobNote* account = document->GetControls()->FindJobNote("*KWAccount", exact);
    PPDXJobNote* preset = document->GetControls()->FindJobNote("*PresetName", exact);
    preset->SetNotes("Office");
    JobNoteField* field = controller->TextField(Tag("*KWAccount"));
    ASSERT_TRUE(field);
    BeginEditing(field);
    // The account takes digits only, up to 5. "12a345" loses the 'a', the note is stored at once,
    // and the preset's note is cleared.
    Type(field, "12a345");
    EXPECT_EQ(field->text(), "12345");
    EXPECT_STREQ(account->GetNotes(), "12345");
    EXPECT_STREQ(preset->GetNotes(), "");
    // The field is already at 5 characters, so "6" is refused.
    Type(field, "6");
    EXPECT_EQ(field->text(), "12345");
    EXPECT_STREQ(account->GetNotes(), "12345");

    JobNoteField* lcd = controller->TextField(Tag("*KWPanel"));
    BeginEditing(lcd);
    // The panel note refuses the space and keeps letters, digits and "-_,.".
    Type(lcd, "Ab-_,.9 x");
    EXPECT_EQ(lcd->text(), "Ab-_,.9x");

    JobNoteField* secret = controller->TextField(Tag("*KWSecret"));
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    QLabel* label = controller->Label(Tag("*KWSecret"));
    // The '&' shortcut markers are removed before comparing. The shortened label keeps its full
    // text in the tool tip.
    EXPECT_EQ(label->text().remove('&'), "Secure Print Password Fo...");
    EXPECT_EQ(label->toolTip(), "Secure Print Password For The Operator:");
    EXPECT_FALSE(vexta_test::SaveScreenshot(*view, "panel-quick-access-fixture").empty());
}

// Greyout and disabled buttons must survive a redraw. Scrolling must keep its place, and the view
// must stop acting once the model is gone.
TEST_F(QtPaneTest, GreyoutAndButtonsFollowTheModelAndScrollingSurvivesARedraw) {
    Show(true);
    controller->greyoutShortcutControls(true);
    controller->enablePanelButtons(false);
    EXPECT_FALSE(controller->Popup(Tag("*InputSlot"))->isEnabled());
    EXPECT_FALSE(controller->CheckBox(Tag("*KWCollate"))->isEnabled());
    EXPECT_FALSE(view->fullPropertiesButton()->isEnabled());
    // A redraw while greyed out keeps the controls disabled.
    panel->DrawUserPane(); // still greyed while the module is open
    EXPECT_FALSE(controller->Popup(Tag("*InputSlot"))->isEnabled());
    controller->greyoutShortcutControls(false);
    controller->enablePanelButtons(true);
    EXPECT_TRUE(controller->Popup(Tag("*InputSlot"))->isEnabled());
    // After greyout ends, the page size stays disabled by the model's own rule.
    EXPECT_FALSE(controller->Popup(Tag("*PageSize"))->isEnabled());
    EXPECT_TRUE(view->defaultsButton()->isEnabled());

    view->setMinimumSize(0, 0);
    // Shrinking to 420 by 140 forces the pane to scroll; the test asserts a nonzero maximum.
    view->resize(420, 140);
    view->show();
    QApplication::processEvents();
    QScrollBar* bar = controller->customizePane()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const int kept = bar->value();
    // The scroll position saved before the redraw must still hold after it.
    panel->DrawUserPane();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), kept);

    QLabel address("address area");
    view->setAddressView(&address);
    // The address view is reparented into the view's container.
    EXPECT_EQ(address.parentWidget(), view->addressContainer());

    // The model goes before the host's view: the buttons stop acting on it.
    panel.reset();
    // With the panel gone, Defaults is disabled. Clicking it leaves no controls pane behind.
    EXPECT_FALSE(view->defaultsButton()->isEnabled());
    view->defaultsButton()->click();
    EXPECT_EQ(view->findChild<QScrollArea*>("customizePane"), nullptr);
    view.reset(); // the address area is the panel's: it outlives the view
    // Destroying the view unparents the address label rather than deleting it. The stack object is
    // then destroyed at scope end.
    EXPECT_EQ(address.parentWidget(), nullptr);
}

} // namespace

namespace {

// Returns the first character that follows an '&' and is not itself an '&', in lower case, so
// "&Collate" gives "c". Text with no mark gives an empty string.
QString MarkOf(const QString& text) {
    QRegularExpressionMatch match = QRegularExpression(QStringLiteral("&([^&])")).match(text);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// Every marked text on the panel needs a mark, and no two may share one. Dropping duplicate keys
// must leave as many keys as texts.
TEST_F(QtPaneTest, RowsHaveAltKeysOfTheirOwnAndCheckBoxesNameThemselvesOnce) {
    Show(true);
    QStringList texts = view->MarkedTexts();
    for (const ShortcutPane::Entry& entry : controller->Pane().Entries()) {
        if (QLabel* label = controller->Label(entry.tag); label && !label->text().isEmpty())
            texts << label->text();
        if (UI_CheckBoxControl* box = controller->CheckBox(entry.tag))
            texts << box->text();
    }
    QStringList keys;
    for (const QString& text : texts) {
        EXPECT_FALSE(MarkOf(text).isEmpty()) << text.toStdString();
        keys << MarkOf(text);
    }
    keys.removeDuplicates();
    EXPECT_EQ(keys.size(), texts.size()) << texts.join(QLatin1Char('|')).toStdString();

    // "Collate: [x] Collate" said it twice: the check box names itself.
    const int collate = Tag("*KWCollate");
    ASSERT_TRUE(controller->CheckBox(collate));
    // The row label is empty, so the only text is the check box's own "Collate".
    EXPECT_TRUE(controller->Label(collate)->text().isEmpty());
    EXPECT_EQ(controller->CheckBox(collate)->text().remove(QLatin1Char('&')), "Collate");
}

TEST_F(QtPaneTest, RefusedCharactersAreExplainedAndAnEmptyPaneSaysHowToFillIt) {
    Show(false);
    JobNoteField* account = controller->TextField(Tag("*KWAccount"));
    ASSERT_TRUE(account);
    // The tool tip states the field's rules before any typing.
    EXPECT_EQ(account->toolTip(), "Allowed: digits; at most 5 characters");
    account->setFocus();
    BeginEditing(account);
    Type(account, "1a");
    EXPECT_EQ(account->text(), "1");
    // Refusing the 'a' shows the same rules as a tool tip.
    EXPECT_EQ(QToolTip::text(), account->toolTip());
    QToolTip::hideText();

    // With no shortcuts left, the redraw shows a hint label that mentions Customize.
    UI_Panel::TheTree().ClearShortcuts();
    panel->DrawUserPane();
    auto* empty = controller->customizePane()->findChild<QLabel*>("quickAccessEmpty");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->text().contains("Customize")) << empty->text().toStdString();
}

TEST_F(QtPaneTest, TheWatermarkAndNotesInEffectShowUnderTheControls) {
    Show(true);
    ASSERT_TRUE(data->AddWatermark(new KWOWatermark(std::string_view(
        "0,0,128,128,128,0,0,0,450,0,0,48,Helvetica,KEPT FROM LAST JOB"))));
    // count - 1 selects the watermark just added; -1 below means none is selected, and the line
    // goes away.
    data->Watermarks().selected = data->Watermarks().count - 1;
    panel->DrawUserPane();
    QLabel* inEffect = view->inEffectLabel();
    EXPECT_FALSE(inEffect->isHidden());
    EXPECT_TRUE(inEffect->text().contains(QString::fromUtf8("Watermark: \u201cKEPT FROM LAST JOB\u201d")))
        << inEffect->text().toStdString();
    data->Watermarks().selected = -1;
    panel->DrawUserPane();
    EXPECT_FALSE(inEffect->text().contains("Watermark")) << inEffect->text().toStdString();
}

} // namespace
