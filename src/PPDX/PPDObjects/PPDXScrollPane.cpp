// PPDXScrollPane: a property page's scroll pane and its roll-down list.
#include "PPDX/PPDObjects/PPDXScrollPane.h"

#include "PPDX/PPDObjects/Groups/PPDXGroups.h"

#include <new>

// With nothrow new, a failed allocation leaves the roll-down list null.
PPDXScrollPane::PPDXScrollPane() : mRollDowns(new (std::nothrow) PPDXGroups) {}

PPDXScrollPane::PPDXScrollPane(char const* keyword, cf::String const* userName, bool visible)
    : PPDXGroup(keyword, userName, visible), mRollDowns(new (std::nothrow) PPDXGroups) {}

PPDXScrollPane::PPDXScrollPane(Settings& settings, int const& itemNumber)
    : PPDXGroup(settings, itemNumber), mRollDowns(new (std::nothrow) PPDXGroups) {}

// The unique_ptr frees the list object but not the roll-downs it points to.
PPDXScrollPane::~PPDXScrollPane() = default;

std::int32_t PPDXScrollPane::Save(Settings& settings, int const& itemNumber) {
    return SaveGroup(settings, itemNumber, tagScrollPane);
}
