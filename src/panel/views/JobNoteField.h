// JobNoteField: a job-note text field of the controls view (a secure one for
// password notes). It reports when editing begins, so the controller knows
// the field being edited and its last accepted text.
#pragma once

#include <QLineEdit>

class JobNoteField : public QLineEdit {
    Q_OBJECT
public:
    JobNoteField(int tag, bool secure, QWidget* parent = nullptr);
    int tag() const { return mTag; }

Q_SIGNALS:
    void editingBegan(int tag, const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int mTag;
};
