// PPDXRollDown: a roll-down section and its control list.
#include "PPDX/PPDObjects/PPDXRollDown.h"

#include "PPDX/PPDObjects/Controls/PPDXControlsFactory.h"

// Each constructor makes its own control list, which may be null.
PPDXRollDown::PPDXRollDown() : mControls(NewControlList()) {}

PPDXRollDown::PPDXRollDown(char const* keyword, cf::String const* userName, bool visible)
    : PPDXGroup(keyword, userName, visible), mControls(NewControlList()) {}

PPDXRollDown::PPDXRollDown(Settings& settings, int const& itemNumber)
    : PPDXGroup(settings, itemNumber), mControls(NewControlList()) {}

// Only the list object is freed here; the controls themselves are left in place.
PPDXRollDown::~PPDXRollDown() {
    DeleteControlList(mControls);
}

std::int32_t PPDXRollDown::Save(Settings& settings, int const& itemNumber) {
    return SaveGroup(settings, itemNumber, tagRollDown);
}
