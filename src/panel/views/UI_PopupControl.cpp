/*
 * Greys single items of a pop-up through the combo box's QStandardItemModel, giving each greyed
 * item the excluding reason as its tool tip.
 */
#include "panel/views/UI_PopupControl.h"

#include <QStandardItemModel>

UI_PopupControl::UI_PopupControl(int tag, QWidget* parent) : QComboBox(parent), mTag(tag) {
    setObjectName(QStringLiteral("popup%1").arg(tag));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The box is sized to at least 18 characters rather than to its longest item.
    setMinimumContentsLength(18);
}

void UI_PopupControl::ValidateMenuItems(const std::vector<ChoiceState>& states) {
    auto* items = qobject_cast<QStandardItemModel*>(model());
    // Only a QStandardItemModel lets items be disabled one by one; with any other model nothing
    // changes.
    if (!items)
        return;
    for (int i = 0; i < count(); ++i) {
        QStandardItem* item = items->item(i);
        if (!item)
            continue;
        // Items past the end of states stay enabled: with 3 states and 5 items, items 3 and 4 are
        // enabled.
        const bool enabled = static_cast<size_t>(i) >= states.size() || states[i].enabled;
        item->setEnabled(enabled);
        item->setToolTip(enabled ? QString()
                                 : QString::fromStdString(
                                       ConstraintGreying::ToolTip(states[i].excludedBy)));
    }
}

bool UI_PopupControl::isItemEnabled(int index) const {
    auto* items = qobject_cast<QStandardItemModel*>(model());
    QStandardItem* item = items ? items->item(index) : nullptr;
    return item && item->isEnabled();
}

QString UI_PopupControl::itemToolTip(int index) const {
    return itemData(index, Qt::ToolTipRole).toString();
}
