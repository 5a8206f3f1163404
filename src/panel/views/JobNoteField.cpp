#include "panel/views/JobNoteField.h"

JobNoteField::JobNoteField(int tag, bool secure, QWidget* parent) : QLineEdit(parent), mTag(tag) {
    setObjectName(QStringLiteral("jobnote%1").arg(tag));
    if (secure) {
        setEchoMode(QLineEdit::Password);
        // What the field holds stays out of other programs' reach.
        setAttribute(Qt::WA_InputMethodEnabled, false);
    }
}

void JobNoteField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Q_EMIT editingBegan(mTag, text());
}
