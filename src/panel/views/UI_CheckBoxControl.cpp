/*
 * A tagged check box that mirrors a ChoiceState: the enabled flag goes to the box and its icon
 * view, and while disabled the excluding reason becomes the tool tip.
 */
#include "panel/views/UI_CheckBoxControl.h"

#include <QLabel>

UI_CheckBoxControl::UI_CheckBoxControl(int tag, QWidget* parent) : QCheckBox(parent), mTag(tag) {
    setObjectName(QStringLiteral("checkbox%1").arg(tag));
}

void UI_CheckBoxControl::processBooleanCommand(const ChoiceState& state) {
    setEnabled(state.enabled);
    if (mIcon)
        mIcon->setEnabled(state.enabled);
    setToolTip(state.enabled ? QString()
                             : QString::fromStdString(ConstraintGreying::ToolTip(state.excludedBy)));
}
