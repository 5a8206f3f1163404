// PPDXRollDown: a roll-down section of a scroll pane; it lists the controls
// drawn in it. The list object is owned; the controls belong to the
// document's control list.
#pragma once

#include "PPDX/PPDObjects/PPDXGroup.h"

class PPDXControls;

class PPDXRollDown : public PPDXGroup {
public:
    PPDXRollDown();
    PPDXRollDown(char const* keyword, cf::String const* userName, bool visible);
    PPDXRollDown(Settings& settings, int const& itemNumber);
    ~PPDXRollDown() override;

    // The element's items and the "RlDn" marker (the controls save themselves).
    std::int32_t Save(Settings& settings, int const& itemNumber) override;

    // The roll-down's own control list; null when none could be made.
    PPDXControls* Controls() const { return mControls; }

private:
    PPDXControls* mControls;
};
