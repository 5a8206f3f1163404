// PPDXGroup: a group of the document tree. Roll-downs and scroll panes derive
// from it; a plain group marks itself "gGrp" in a saved document.
#pragma once

#include "PPDX/PPDObjects/PPDXElement.h"

class PPDXGroup : public PPDXElement {
public:
    PPDXGroup();
    PPDXGroup(char const* keyword, cf::String const* userName, bool visible);
    PPDXGroup(Settings& settings, int const& itemNumber);
    ~PPDXGroup() override;

    // The element's items and the group's 1-byte marker.
    std::int32_t Save(Settings& settings, int const& itemNumber) override;

protected:
    // The element's items followed by the given 1-byte kind marker.
    std::int32_t SaveGroup(Settings& settings, int const& itemNumber, std::uint32_t markerTag);
};
