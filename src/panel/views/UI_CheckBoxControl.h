// UI_CheckBoxControl: a quick-access check box of the controls view with its
// icon view; greyed (with the reason as tool tip) while its value is excluded.
#pragma once

#include "panel/ConstraintGreying.h"

#include <QCheckBox>
#include <QPointer>

#include <QLabel>

class UI_CheckBoxControl : public QCheckBox {
    Q_OBJECT
public:
    UI_CheckBoxControl(int tag, QWidget* parent = nullptr);
    int tag() const { return mTag; }
    void setIconView(QLabel* icon) { mIcon = icon; }

    // Disables check box and icon while the value set is excluded, enables
    // both otherwise.
    void processBooleanCommand(const ChoiceState& state);

private:
    int mTag;
    QPointer<QLabel> mIcon;
};
