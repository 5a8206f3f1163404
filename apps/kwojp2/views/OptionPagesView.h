// OptionPagesView: every option of the PPD, one tab per property page, its
// roll-downs as group boxes: pop-ups, check boxes, number fields and job-note
// fields. Excluded choices are greyed, with the setting that excludes them as
// tool tip, after every change; job notes check what is typed as the panel does.
#pragma once

#include <QPointer>
#include <QTabWidget>

#include <vector>

#include "panel/JobNoteTyping.h"

class JPDocument;
class JobNoteField;
class PPDXControl;
class QAbstractSpinBox;
class UI_CheckBoxControl;
class UI_PopupControl;

class OptionPagesView : public QTabWidget {
    Q_OBJECT
public:
    OptionPagesView(JPDocument& document, QWidget* parent = nullptr);

    // Sets every widget from the document again (after a preset).
    void Reload();
    // The pop-up, check box or job-note field of a keyword ("*KWDuplex"), or null.
    UI_PopupControl* Popup(const char* keyword) const;
    UI_CheckBoxControl* CheckBox(const char* keyword) const;
    JobNoteField* TextField(const char* keyword) const;

private:
    struct Row {
        PPDXControl* control = nullptr;
        QPointer<UI_PopupControl> popup;
        QPointer<UI_CheckBoxControl> checkBox;
        QPointer<QAbstractSpinBox> number;
        QPointer<JobNoteField> field;
    };
    QWidget* MakeControl(Row& row, int tag, QWidget* parent);
    void Load(Row& row);
    void Changed(int tag);
    void TextChanged(int tag);
    void Grey();
    const Row* Find(const char* keyword) const;

    JPDocument& mDocument;
    std::vector<Row> mRows;
    JobNoteTyping mTyping;
    bool mLoading = false;
};
