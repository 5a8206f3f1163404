/*
 * Draws the quick-access shortcut pane as rows of label, control and optional icon inside a scroll
 * area, from the entries a ShortcutPane computes for the panel model. drawControlsInTree updates
 * the existing widgets in place when the entries keep their shape, and otherwise rebuilds the
 * whole grid. Both paths end in Finish, which assigns mnemonics, applies constraint states and
 * reapplies greying. A user's change to a control goes back to the ShortcutPane by tag, after
 * which the icon and constraints are redone. mUpdating keeps signals raised while the code itself
 * sets values from reaching the pane. Alerts and reply waits for the panel are also shown from
 * here, parented to the pane's window.
 */
#include "panel/views/QtCustomizePaneController.h"

#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "panel/JobNoteHint.h"
#include "panel/Mnemonics.h"
#include "panel/PDEBundle.h"
#include "panel/UI_Panel.h"
#include "panel/views/JobNoteField.h"
#include "panel/views/ReplyWaitDialog.h"
#include "panel/views/UI_CheckBoxControl.h"
#include "panel/views/UI_PopupControl.h"
#include "platform/cf/CFString.h"
#include "platform/pde/PluginBundle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QToolTip>

#include <set>

namespace {

// Both conversions count UTF-16 code units and pass the length explicitly, so no terminator is
// needed.
QString Q(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string U16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

constexpr int kIconSize = 32;

} // namespace

// The scroll area has no parent here; the host embeds it, and the destructor deletes it.
QtCustomizePaneController::QtCustomizePaneController() : mScroll(new QScrollArea) {
    mScroll->setObjectName(QStringLiteral("customizePane"));
    mScroll->setWidgetResizable(true);
    mScroll->setFrameShape(QFrame::NoFrame);
}

QtCustomizePaneController::~QtCustomizePaneController() {
    if (mTopView)
        mTopView->Detach();
    // A scroll area still here was never embedded, or outlives its host's
    // interest; deleting it also takes it out of any parent.
    delete mScroll.data();
}

// Binds the pane to the panel model and the bundle's resource folder; the trailing slash lets file
// names be appended. Later redraws keep the scroll position.
void QtCustomizePaneController::awakeFromNib(UI_Panel* panel) {
    mPane.SetPanel(panel);
    if (const platform::pde::PluginBundle* bundle = PDEBundle::GetBundle())
        mPane.SetResourceFolderPath(bundle->ResourcesPath() + "/");
    isScrollerPointRetainNeeded = true;
}

// Both sources are called at draw time; the model source is used only while the pane has no panel
// yet.
void QtCustomizePaneController::SetModelSource(
    std::function<UI_Panel*()> model, std::function<std::optional<std::string>()> customPaper) {
    mModelSource = std::move(model);
    mCustomPaperSource = std::move(customPaper);
}

void QtCustomizePaneController::SetTopView(VextaPanelView* view) { mTopView = view; }

// Slot order is fixed as full properties, customize, defaults; enablePanelButtons walks all three.
void QtCustomizePaneController::SetPanelButtons(QAbstractButton* fullProperties,
                                                QAbstractButton* customize,
                                                QAbstractButton* defaults) {
    mButtons[0] = fullProperties;
    mButtons[1] = customize;
    mButtons[2] = defaults;
}

// Creates the widget for the entry's type, wires its signals to this controller by tag, and
// records it in `drawn`. Any other type returns null, and that entry gets no row.
QWidget* QtCustomizePaneController::DrawEntry(const ShortcutPane::Entry& entry, QWidget* parent,
                                              Drawn& drawn) {
    const int tag = entry.tag;
    switch (entry.type) {
    case CNTL_POPUP: {
        auto* popup = new UI_PopupControl(tag, parent);
        QStringList items;
        items.reserve(static_cast<qsizetype>(entry.items.size()));
        for (const std::u16string& item : entry.items)
            items.append(Q(item));
        popup->addItems(items);
        popup->setCurrentIndex(static_cast<int>(entry.selected));
        if (entry.alwaysDisabled)
            popup->setEnabled(false);
        // activated fires only on user choices, so the setCurrentIndex calls in Update are not
        // reported back.
        QObject::connect(popup, &QComboBox::activated, popup,
                         [this, tag](int) { catchActionsHere(tag); });
        drawn.popup = popup;
        return popup;
    }
    case CNTL_JOBNOTE: {
        auto* field = new JobNoteField(tag, entry.secure, parent);
        field->setText(Q(entry.text));
        if (auto* note = dynamic_cast<PPDXJobNote*>(entry.control))
            field->setToolTip(QString::fromStdString(JobNoteHint(*note)));
        QObject::connect(field, &JobNoteField::editingBegan, field,
                         [this](int t, const QString& text) { mPane.BeginEditing(t, U16(text)); });
        QObject::connect(field, &QLineEdit::textEdited, field,
                         [this, tag](const QString&) { controlTextDidChange(tag); });
        QObject::connect(field, &QLineEdit::editingFinished, field,
                         [this, tag] { catchActionsHere(tag); });
        drawn.field = field;
        return field;
    }
    case CNTL_BOOLEAN: {
        auto* box = new UI_CheckBoxControl(tag, parent);
        box->setText(Q(entry.title.text));
        if (!entry.title.toolTip.empty())
            box->setToolTip(Q(entry.title.toolTip));
        box->setChecked(entry.checked);
        QObject::connect(box, &QAbstractButton::clicked, box,
                         [this, tag](bool) { catchActionsHere(tag); });
        drawn.checkBox = box;
        return box;
    }
    default:
        return nullptr;
    }
}

// In-place update is allowed only when the entry count matches and, index by index, the type,
// keyword, item list, secure and alwaysDisabled flags match and the widget still exists. Labels,
// texts and selections may all differ.
bool QtCustomizePaneController::SameShape(const std::vector<ShortcutPane::Entry>& entries) const {
    if (!mScroll || !mScroll->widget() || entries.size() != mShapes.size())
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ShortcutPane::Entry& entry = entries[i];
        const Shape& shape = mShapes[i];
        const Drawn& drawn = mControls[i];
        if (entry.type != shape.type || entry.keyword != shape.keyword || entry.items != shape.items ||
            entry.secure != shape.secure || entry.alwaysDisabled != shape.alwaysDisabled)
            return false;
        // A control the user's toolkit took away cannot be updated.
        if ((entry.type == CNTL_POPUP && !drawn.popup) ||
            (entry.type == CNTL_JOBNOTE && !drawn.field) ||
            (entry.type == CNTL_BOOLEAN && !drawn.checkBox))
            return false;
    }
    return true;
}

void QtCustomizePaneController::Update(const ShortcutPane::Entry& entry) {
    // Entries are looked up by tag, as they were stored when drawn.
    Drawn& drawn = mControls[static_cast<std::size_t>(entry.tag)];
    if (drawn.label) {
        drawn.label->setText(RowLabel(entry));
        drawn.label->setToolTip(Q(entry.label.toolTip));
    }
    if (drawn.popup)
        drawn.popup->setCurrentIndex(static_cast<int>(entry.selected));
    // Set only when different, so an unchanged field keeps its cursor.
    if (drawn.field && drawn.field->text() != Q(entry.text))
        drawn.field->setText(Q(entry.text));
    if (drawn.checkBox) {
        drawn.checkBox->setText(Q(entry.title.text));
        drawn.checkBox->setChecked(entry.checked);
    }
    ShowIcon(entry.tag);
}

void QtCustomizePaneController::drawControlsInTree() {
    if (!mScroll)
        return;
    // Without an earlier awakeFromNib, the model source supplies the panel on the first draw.
    if (!mPane.Panel() && mModelSource)
        if (UI_Panel* model = mModelSource())
            awakeFromNib(model);
    if (mCustomPaperSource)
        mPane.SetCustomPaperName(mCustomPaperSource());
    const int savedScroll = mScroll->verticalScrollBar()->value();
    // Set before values change so widget signals are ignored; Finish clears it.
    mUpdating = true;
    const std::vector<ShortcutPane::Entry>& entries = mPane.drawControlsInTree();

    if (SameShape(entries)) {
        // The same controls with new values: set them in place rather than
        // building ninety-nine widgets again (the scroll position stays).
        for (const ShortcutPane::Entry& entry : entries)
            if (entry.type != CNTL_NONE)
                Update(entry);
        Finish(entries.size());
        return;
    }

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("customizePaneContent"));
    auto* grid = new QGridLayout(content);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, kIconSize);
    std::set<std::string, std::less<>> withIcons;
    for (const IconEntry& icon : mPane.Icons().Entries())
        withIcons.emplace(icon.keyword);
    // Fresh empty slots, so an entry without a widget keeps null pointers.
    mControls.assign(entries.size(), Drawn{});
    mShapes.assign(entries.size(), Shape{});
    int row = 0;
    for (const ShortcutPane::Entry& entry : entries) {
        Drawn& drawn = mControls[static_cast<std::size_t>(entry.tag)];
        mShapes[static_cast<std::size_t>(entry.tag)] = {entry.type, entry.keyword, entry.items,
                                                       entry.secure, entry.alwaysDisabled};
        QWidget* control = DrawEntry(entry, content, drawn);
        if (!control)
            continue;
        auto* label = new QLabel(RowLabel(entry), content);
        label->setObjectName(QStringLiteral("label%1").arg(entry.tag));
        if (!entry.label.toolTip.empty())
            label->setToolTip(Q(entry.label.toolTip));
        label->setBuddy(control);
        drawn.label = label;
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(control, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
        // An icon view only where the lookup table has pictures for the
        // keyword: a pane of many options without any stays light.
        if (withIcons.count(entry.keyword.substr(1))) {
            auto* icon = new QLabel(content);
            // The icon's name offsets the tag by 2000, so tag 5 gives "icon2005".
            icon->setObjectName(QStringLiteral("icon%1").arg(2000 + entry.tag));
            icon->setFixedSize(kIconSize, kIconSize);
            drawn.icon = icon;
            if (drawn.checkBox)
                drawn.checkBox->setIconView(icon);
            grid->addWidget(icon, row, 2);
        }
        ShowIcon(entry.tag);
        ++row;
    }
    // The empty-list message spans all three columns, and row ends at 1.
    if (row == 0) {
        auto* empty = new QLabel(Localized("QUICK_ACCESS_EMPTY", {},
                                           "No options are chosen for quick access. "
                                           "Customize... adds options."),
                                 content);
        empty->setObjectName(QStringLiteral("quickAccessEmpty"));
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        grid->addWidget(empty, row++, 0, 1, 3);
    }
    // A stretching row after the last one keeps the rows packed at the top.
    grid->setRowStretch(row, 1);
    mScroll->setWidget(content); // deletes the previous drawing
    Finish(entries.size());

    // The position is set once the content is sized, and again after the event loop has run. The
    // QPointer skips the second set if the scroll area is gone by then.
    if (isScrollerPointRetainNeeded) {
        content->adjustSize();
        mScroll->verticalScrollBar()->setValue(savedScroll);
        // The range follows the new drawing's layout, which may come later.
        QPointer<QScrollArea> scroll = mScroll;
        QTimer::singleShot(0, mScroll, [scroll, savedScroll] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(savedScroll);
        });
    }
}

QString QtCustomizePaneController::RowLabel(const ShortcutPane::Entry& entry) {
    // A check box carries its name itself: "Collate: [x] Collate" would say it twice.
    return entry.type == CNTL_BOOLEAN ? QString() : Q(entry.label.text);
}

// Letters already marked in the top view are taken first, so the pane's mnemonics do not clash
// with them. A check box has an empty label, so its own text gets the mnemonic.
void QtCustomizePaneController::MarkAltKeys() {
    Mnemonics keys;
    if (mTopView)
        for (const QString& text : mTopView->MarkedTexts())
            keys.Take(U16(text));
    for (Drawn& drawn : mControls) {
        if (drawn.label && !drawn.label->text().isEmpty())
            drawn.label->setText(Q(keys.Assign(U16(drawn.label->text()))));
        else if (drawn.checkBox)
            drawn.checkBox->setText(Q(keys.Assign(U16(drawn.checkBox->text()))));
    }
}

// Greying comes after the constraints, so a greyed pane stays greyed even where the constraints
// would enable a control. mUpdating is cleared only once everything is set.
void QtCustomizePaneController::Finish(std::size_t drawn) {
    mDrawn = static_cast<int>(drawn);
    MarkAltKeys();
    if (mTopView)
        mTopView->ShowInEffect();
    calledFromdrawControlsInTreeMethod = true;
    ApplyConstraints();
    if (mGreyed)
        greyoutShortcutControls(true);
    mUpdating = false;
}

// Loads the entry's iconPath on every call. An empty path or a failed load clears the picture.
void QtCustomizePaneController::ShowIcon(int tag) {
    if (tag < 0 || static_cast<std::size_t>(tag) >= mControls.size())
        return;
    QLabel* icon = mControls[static_cast<std::size_t>(tag)].icon;
    if (!icon)
        return;
    const std::string& path = mPane.Entries()[static_cast<std::size_t>(tag)].iconPath;
    QPixmap picture;
    if (!path.empty() && picture.load(QString::fromStdString(path)))
        icon->setPixmap(picture.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
    else
        icon->clear();
}

// Controls and entries are paired by index up to the shorter list. Popups get per-item states and
// check boxes their check state.
void QtCustomizePaneController::ApplyConstraints() {
    const std::vector<ShortcutPane::Entry>& entries = mPane.Entries();
    for (std::size_t i = 0; i < mControls.size() && i < entries.size(); ++i) {
        if (mControls[i].popup)
            mControls[i].popup->ValidateMenuItems(entries[i].states);
        else if (mControls[i].checkBox)
            mControls[i].checkBox->processBooleanCommand(entries[i].checkState);
    }
}

// Ignored while values are being set or for an out-of-range tag. Otherwise the widget's current
// value goes to the pane, and the icon and constraints are redone because the change can alter
// both.
void QtCustomizePaneController::catchActionsHere(int tag) {
    if (mUpdating || tag < 0 || static_cast<std::size_t>(tag) >= mControls.size())
        return;
    Drawn& drawn = mControls[static_cast<std::size_t>(tag)];
    if (drawn.popup)
        mPane.ChoosePopupItem(tag, drawn.popup->currentIndex());
    else if (drawn.checkBox)
        mPane.SetCheckBox(tag, drawn.checkBox->isChecked());
    else if (drawn.field)
        mPane.SetText(tag, U16(drawn.field->text()));
    else
        return;
    ShowIcon(tag);
    ApplyConstraints();
}

void QtCustomizePaneController::controlTextDidChange(int tag) {
    if (mUpdating || tag < 0 || static_cast<std::size_t>(tag) >= mControls.size())
        return;
    JobNoteField* field = mControls[static_cast<std::size_t>(tag)].field;
    if (!field)
        return;
    // The pane may filter the typed text. No change means the field stays as typed.
    std::optional<JobNoteTyping::Change> change = mPane.TextDidChange(tag, U16(field->text()));
    if (!change)
        return;
    QString shown = Q(change->fieldText);
    // Characters the note refused vanish from the field: say what it takes.
    if (shown.size() < field->text().size() && !field->toolTip().isEmpty())
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), field->toolTip(), field);
    if (shown != field->text()) {
        // Keep the cursor where the user was typing, as far as the text allows.
        int cursor = field->cursorPosition() - (field->text().size() - shown.size());
        mUpdating = true;
        field->setText(shown);
        field->setCursorPosition(std::max(0, std::min(cursor, static_cast<int>(shown.size()))));
        mUpdating = false;
    }
}

// Remembered so Finish reapplies it after a redraw. Popups stay off when alwaysDisabled, check
// boxes when their check state is disabled, and text fields follow only `grey`. Only the first
// mDrawn tags are touched.
void QtCustomizePaneController::greyoutShortcutControls(bool grey) {
    mGreyed = grey;
    for (int tag = 0; tag < mDrawn && static_cast<std::size_t>(tag) < mControls.size(); ++tag) {
        Drawn& drawn = mControls[static_cast<std::size_t>(tag)];
        const ShortcutPane::Entry& entry = mPane.Entries()[static_cast<std::size_t>(tag)];
        if (drawn.popup)
            drawn.popup->setEnabled(!grey && !entry.alwaysDisabled);
        if (drawn.field)
            drawn.field->setEnabled(!grey);
        if (drawn.checkBox)
            drawn.checkBox->setEnabled(!grey && entry.checkState.enabled);
    }
}

void QtCustomizePaneController::enablePanelButtons(bool enabled) {
    // QPointer skips buttons that have been deleted.
    for (QPointer<QAbstractButton>& button : mButtons)
        if (button)
            button->setEnabled(enabled);
}

// An empty key gives the fallback without a lookup. An empty table uses the bundle's default
// strings, and a string that is not found also gives the fallback.
QString QtCustomizePaneController::Localized(const std::string& key, const std::string& table,
                                             const std::string& fallback) const {
    if (key.empty())
        return QString::fromStdString(fallback);
    auto text = cf::Adopt(table.empty() ? PDEBundle::CopyLocalizedCFString(key)
                                        : PDEBundle::CopyLocalizedCFStringFromFile(key, table));
    return QString::fromStdString(text ? text->ToUTF8() : fallback);
}

// Returns true only when the primary button was pressed, so any other way of closing the box
// counts as no. The alternate button exists only when a key or default text is given, and the
// detail follows the informative text after a blank line.
bool QtCustomizePaneController::runAlert(const PanelAlert& alert) {
    QMessageBox box(mScroll ? mScroll->window() : nullptr);
    box.setIcon(QMessageBox::Warning);
    box.setText(Localized(alert.messageKey, alert.table, alert.messageDefault));
    QString informative = Localized(alert.informativeKey, alert.table, alert.informativeDefault);
    if (!alert.detail.empty())
        informative += QStringLiteral("\n\n") + QString::fromStdString(alert.detail);
    box.setInformativeText(informative);
    QPushButton* primary = box.addButton(
        Localized(alert.defaultButtonKey, alert.table, alert.defaultButtonDefault),
        QMessageBox::AcceptRole);
    if (!alert.alternateButtonDefault.empty() || !alert.alternateButtonKey.empty())
        box.addButton(Localized(alert.alternateButtonKey, alert.table, alert.alternateButtonDefault),
                      QMessageBox::RejectRole);
    box.setDefaultButton(primary);
    box.exec();
    return box.clickedButton() == primary;
}

WaitResult QtCustomizePaneController::RunReplyWait(
    const std::function<WaitResult(WaitCancellation&)>& wait) {
    // The module's window, when the wait is one of its callbacks', else ours.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent && mScroll)
        parent = mScroll->window();
    ReplyWaitDialog::Texts texts;
    // The localised "%d" is turned into "%1" so the dialog can fill in the seconds with QString's
    // argument.
    texts.waiting = Localized("BIDI_WAITING", "BidiStrings",
                              "Waiting for the Vexta controller\u2026 %d s")
                        .replace(QStringLiteral("%d"), QStringLiteral("%1"));
    texts.cancel = Localized("CANCEL", "BidiStrings", "Cancel");
    return ReplyWaitDialog::Run(parent, texts, wait);
}

// Each accessor returns null for an out-of-range tag or a widget that has been deleted.
UI_PopupControl* QtCustomizePaneController::Popup(int tag) const {
    return tag >= 0 && static_cast<std::size_t>(tag) < mControls.size()
               ? mControls[static_cast<std::size_t>(tag)].popup.data()
               : nullptr;
}
UI_CheckBoxControl* QtCustomizePaneController::CheckBox(int tag) const {
    return tag >= 0 && static_cast<std::size_t>(tag) < mControls.size()
               ? mControls[static_cast<std::size_t>(tag)].checkBox.data()
               : nullptr;
}
JobNoteField* QtCustomizePaneController::TextField(int tag) const {
    return tag >= 0 && static_cast<std::size_t>(tag) < mControls.size()
               ? mControls[static_cast<std::size_t>(tag)].field.data()
               : nullptr;
}
QLabel* QtCustomizePaneController::Label(int tag) const {
    return tag >= 0 && static_cast<std::size_t>(tag) < mControls.size()
               ? mControls[static_cast<std::size_t>(tag)].label.data()
               : nullptr;
}
QLabel* QtCustomizePaneController::IconView(int tag) const {
    return tag >= 0 && static_cast<std::size_t>(tag) < mControls.size()
               ? mControls[static_cast<std::size_t>(tag)].icon.data()
               : nullptr;
}
