// UI_PopupControl: a quick-access pop-up of the controls view, and the greying
// of the items the current settings exclude (a greyed item names what
// excludes it in its tool tip).
#pragma once

#include "panel/ConstraintGreying.h"

#include <QComboBox>
#include <vector>

class UI_PopupControl : public QComboBox {
    Q_OBJECT
public:
    UI_PopupControl(int tag, QWidget* parent = nullptr);
    int tag() const { return mTag; }

    // Enables exactly the items whose state says so; the others get the
    // reason as their tool tip.
    void ValidateMenuItems(const std::vector<ChoiceState>& states);
    bool isItemEnabled(int index) const;
    QString itemToolTip(int index) const;

private:
    int mTag;
};
