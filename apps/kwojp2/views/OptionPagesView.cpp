/*
 * Builds one tab per document page, a group box per section and a labelled widget per supported
 * control, keeping a Row per control whose index is the tag each widget reports back. Widget edits
 * reach Changed or TextChanged, which write the control, show what it now holds and regrey. Reload
 * copies every control into its widget. mLoading is set while the code itself sets widgets, so the
 * signals this raises are not written back to the document.
 */
#include "OptionPagesView.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstring>

#include "JPDocument.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/ConstraintGreying.h"
#include "panel/ControlLabel.h"
#include "panel/ControlValueText.h"
#include "panel/views/JobNoteField.h"
#include "panel/views/UI_CheckBoxControl.h"
#include "panel/views/UI_PopupControl.h"
#include "platform/cf/CFString.h"

namespace {

// A null string reads as an empty QString.
QString FromCF(const cf::String* text) {
    return text ? QString::fromStdString(text->ToUTF8()) : QString();
}

// Copies the QString's UTF-16 units as char16_t; the size counts code units, not characters.
std::u16string U16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// A PPD's title as a widget title: its "&" is no mnemonic.
QString Plain(const std::string& title) {
    return QString::fromStdString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
}

// Only an exact "Japanese" language version counts; a missing document or version gives false.
bool Japanese(KWOPPD* document) {
    return document && document->LanguageVersion() &&
           std::strcmp(document->LanguageVersion(), "Japanese") == 0;
}

} // namespace

OptionPagesView::OptionPagesView(JPDocument& document, QWidget* parent)
    : QTabWidget(parent), mDocument(document) {
    setObjectName(QStringLiteral("optionPages"));
    // Counts the controls of all pages and sections, so the reserve below covers every row pushed
    // later.
    std::size_t total = 0;
    for (const JPDocument::Page& page : mDocument.Pages())
        for (const JPDocument::Section& section : page.sections)
            total += section.controls.size();
    mRows.reserve(total); // rows are referred to by index from the widgets

    for (const JPDocument::Page& page : mDocument.Pages()) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (const JPDocument::Section& section : page.sections) {
            auto* box = new QGroupBox(Plain(section.title), content);
            auto* form = new QFormLayout(box);
            for (PPDXControl* control : section.controls) {
                // The tag is the row's index, which Changed and TextChanged use to find the row
                // again.
                const int tag = static_cast<int>(mRows.size());
                mRows.push_back(Row{control, {}, {}, {}, {}});
                QWidget* widget = MakeControl(mRows.back(), tag, box);
                // A control of an unsupported kind gets no widget and no label, but its row stays,
                // with every widget pointer null, so later indices still match their tags.
                if (!widget)
                    continue;
                std::string name = JPDocument::UserName(control);
                ControlLabel label =
                    LabelForControl(U16(QString::fromStdString(name)), Japanese(mDocument.Document()));
                auto* text = new QLabel(QString::fromUtf16(label.text.data(),
                                                           static_cast<qsizetype>(label.text.size())),
                                        box);
                text->setToolTip(QString::fromUtf16(label.toolTip.data(),
                                                    static_cast<qsizetype>(label.toolTip.size())));
                // The buddy lets the label's mnemonic move focus to the widget.
                text->setBuddy(widget);
                form->addRow(text, widget);
            }
            column->addWidget(box);
        }
        column->addStretch(1);
        scroll->setWidget(content);
        addTab(scroll, Plain(page.title));
    }
    // Fills every widget only once the whole tree exists; Reload's mLoading keeps these first
    // values from going back to the controls.
    Reload();
}

QWidget* OptionPagesView::MakeControl(Row& row, int tag, QWidget* parent) {
    PPDXControl* control = row.control;
    // The control's kind is tested by dynamic_cast in this order. The first match decides the
    // widget, and only that Row pointer is set, which Load, Changed and Grey test in turn.
    if (auto* popup = dynamic_cast<PPDXPopupControl*>(control)) {
        auto* combo = new UI_PopupControl(tag, parent);
        combo->setObjectName(QString::fromUtf8(control->Keyword()));
        // Items are added in the pop-up's own order, so combo index i stands for the control's
        // one-based value i+1. A missing local name falls back to the item's keyword.
        for (_PopupItem* item = popup->FirstItem(); item; item = popup->NextItem()) {
            QString name = FromCF(item->LocalName());
            if (name.isEmpty() && item->keyword)
                name = QString::fromUtf8(static_cast<const char*>(*item->keyword));
            combo->addItem(name);
        }
        // activated fires only on a user choice, not on setCurrentIndex.
        connect(combo, &QComboBox::activated, this, [this, tag](int) { Changed(tag); });
        row.popup = combo;
        return combo;
    }
    if (dynamic_cast<PPDXBooleanControl*>(control)) {
        auto* box = new UI_CheckBoxControl(tag, parent);
        box->setObjectName(QString::fromUtf8(control->Keyword()));
        connect(box, &QAbstractButton::clicked, this, [this, tag](bool) { Changed(tag); });
        row.checkBox = box;
        return box;
    }
    if (auto* range = dynamic_cast<PPDXRangeControl*>(control)) {
        auto* spin = new QSpinBox(parent);
        spin->setObjectName(QString::fromUtf8(control->Keyword()));
        spin->setRange(static_cast<int>(range->MinVal()), static_cast<int>(range->MaxVal()));
        // Without a positive increment the arrows step by 1.
        spin->setSingleStep(static_cast<int>(std::max<long>(range->Increment(), 1)));
        connect(spin, &QSpinBox::valueChanged, this, [this, tag](int) { Changed(tag); });
        row.number = spin;
        return spin;
    }
    if (auto* range = dynamic_cast<PPDXFloatRangeControl*>(control)) {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setObjectName(QString::fromUtf8(control->Keyword()));
        spin->setDecimals(2);
        spin->setRange(range->MinVal(), range->MaxVal());
        // Shown to two decimals; without a positive increment the arrows step by 0.1.
        spin->setSingleStep(range->Increment() > 0 ? range->Increment() : 0.1);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, tag](double) { Changed(tag); });
        row.number = spin;
        return spin;
    }
    if (auto* note = dynamic_cast<PPDXJobNote*>(control)) {
        auto* field = new JobNoteField(tag, note->IsPassword(), parent);
        field->setObjectName(QString::fromUtf8(control->Keyword()));
        connect(field, &JobNoteField::editingBegan, this,
                [this](int t, const QString& text) { mTyping.drawStuff(t, U16(text)); });
        // textEdited fires for user edits only, not for setText, so text set here does not come
        // back into TextChanged.
        connect(field, &QLineEdit::textEdited, this, [this, tag](const QString&) { TextChanged(tag); });
        row.field = field;
        return field;
    }
    return nullptr;
}

void OptionPagesView::Load(Row& row) {
    PPDXControl* control = row.control;
    if (row.popup) {
        // The control's value is one-based and the combo index zero-based: value 3 selects the
        // third entry.
        row.popup->setCurrentIndex(static_cast<int>(static_cast<PPDXPopupControl*>(control)->GetValue() - 1));
    } else if (row.checkBox) {
        auto* boolean = static_cast<PPDXBooleanControl*>(control);
        row.checkBox->setChecked(boolean->IsTrue());
        // The caption follows the state, showing the true or false display text.
        row.checkBox->setText(QString::fromUtf8(boolean->IsTrue() ? boolean->TrueDisplayText()
                                                                  : boolean->FalseDisplayText()));
    } else if (auto* spin = qobject_cast<QSpinBox*>(row.number.data())) {
        spin->setValue(static_cast<int>(static_cast<PPDXRangeControl*>(control)->GetValue()));
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(row.number.data())) {
        real->setValue(static_cast<PPDXFloatRangeControl*>(control)->GetValue());
    } else if (row.field) {
        // The copied notes are wrapped by cf::Adopt; a null result shows as an empty field.
        auto text = cf::Adopt(static_cast<PPDXJobNote*>(control)->CopyNotes());
        row.field->setText(FromCF(text.get()));
    }
}

void OptionPagesView::Reload() {
    // mLoading covers every Load, so the signals raised by these setters are dropped by Changed
    // and TextChanged.
    mLoading = true;
    for (Row& row : mRows)
        Load(row);
    mLoading = false;
    // Greying runs once, after all rows are loaded.
    Grey();
}

void OptionPagesView::Changed(int tag) {
    // Ignores signals raised while widgets are being set, and tags outside mRows.
    if (mLoading || tag < 0 || static_cast<std::size_t>(tag) >= mRows.size())
        return;
    Row& row = mRows[static_cast<std::size_t>(tag)];
    if (row.popup)
        static_cast<PPDXPopupControl*>(row.control)->SetValue(row.popup->currentIndex() + 1);
    else if (row.checkBox)
        static_cast<PPDXBooleanControl*>(row.control)->SetValue(row.checkBox->isChecked());
    else if (auto* spin = qobject_cast<QSpinBox*>(row.number.data()))
        static_cast<PPDXRangeControl*>(row.control)->SetValue(spin->value());
    else if (auto* real = qobject_cast<QDoubleSpinBox*>(row.number.data()))
        static_cast<PPDXFloatRangeControl*>(row.control)->SetValue(static_cast<float>(real->value()));
    // Reloading under mLoading keeps the value the widget now shows from being written back again.
    mLoading = true;
    Load(row); // the control may have taken another value than the widget offered
    mLoading = false;
    // Every change regreys all rows, since one setting may exclude choices on any page.
    Grey();
}

void OptionPagesView::TextChanged(int tag) {
    if (mLoading || tag < 0 || static_cast<std::size_t>(tag) >= mRows.size())
        return;
    Row& row = mRows[static_cast<std::size_t>(tag)];
    if (!row.field)
        return;
    auto* note = static_cast<PPDXJobNote*>(row.control);
    // mTyping decides, from the typed text and the note, what the field should show and whether
    // the note is set.
    JobNoteTyping::Change change = mTyping.controlTextDidChange(
        tag, *note, U16(row.field->text()), Japanese(mDocument.Document()));
    QString shown = QString::fromUtf16(change.fieldText.data(),
                                       static_cast<qsizetype>(change.fieldText.size()));
    if (change.setNote)
        SetControlFromString(note, shown.toStdString());
    if (shown != row.field->text()) {
        // Keeps the cursor the same distance from the end: at position 5 in a 10-unit text that
        // becomes 8 units, it moves to 3, then is clamped to 0..length.
        int cursor = row.field->cursorPosition() - (row.field->text().size() - shown.size());
        mLoading = true;
        row.field->setText(shown);
        row.field->setCursorPosition(std::max(0, std::min(cursor, static_cast<int>(shown.size()))));
        mLoading = false;
    }
}

void OptionPagesView::Grey() {
    // Without a document there is nothing to test constraints against, so the widgets stay as they
    // are.
    KWOPPD* document = mDocument.Document();
    if (!document)
        return;
    for (Row& row : mRows) {
        if (row.popup) {
            auto* popup = static_cast<PPDXPopupControl*>(row.control);
            // Item states are computed against the control's current value, turned into a
            // zero-based index.
            row.popup->ValidateMenuItems(
                ConstraintGreying::PopupItemStates(*document, *popup, popup->GetValue() - 1));
        } else if (row.checkBox) {
            // Check boxes are judged by the state they currently show.
            row.checkBox->processBooleanCommand(ConstraintGreying::processBooleanCommand(
                *document, *static_cast<PPDXBooleanControl*>(row.control), row.checkBox->isChecked()));
        }
    }
}

const OptionPagesView::Row* OptionPagesView::Find(const char* keyword) const {
    // Searches linearly in page order; the first row whose keyword matches wins, and rows with a
    // null keyword are skipped.
    for (const Row& row : mRows)
        if (row.control->Keyword() && std::strcmp(row.control->Keyword(), keyword) == 0)
            return &row;
    return nullptr;
}

UI_PopupControl* OptionPagesView::Popup(const char* keyword) const {
    const Row* row = Find(keyword);
    // data() gives null when the row is of another kind or its widget is already destroyed.
    return row ? row->popup.data() : nullptr;
}
UI_CheckBoxControl* OptionPagesView::CheckBox(const char* keyword) const {
    const Row* row = Find(keyword);
    return row ? row->checkBox.data() : nullptr;
}
JobNoteField* OptionPagesView::TextField(const char* keyword) const {
    const Row* row = Find(keyword);
    return row ? row->field.data() : nullptr;
}
