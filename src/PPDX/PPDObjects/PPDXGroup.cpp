// PPDXGroup: a plain group and the saving shared by every kind of group.
#include "PPDX/PPDObjects/PPDXGroup.h"

#include "core/Settings.h"

PPDXGroup::PPDXGroup() = default;

PPDXGroup::PPDXGroup(char const* keyword, cf::String const* userName, bool visible)
    : PPDXElement(keyword, userName, visible) {}

PPDXGroup::PPDXGroup(Settings& settings, int const& itemNumber)
    : PPDXElement(settings, itemNumber) {}

PPDXGroup::~PPDXGroup() = default;

std::int32_t PPDXGroup::Save(Settings& settings, int const& itemNumber) {
    return SaveGroup(settings, itemNumber, tagGroup);
}

std::int32_t PPDXGroup::SaveGroup(Settings& settings, int const& itemNumber,
                                  std::uint32_t markerTag) {
    std::int32_t result = PPDXElement::Save(settings, itemNumber);
    if (result != 0)
        return result;
    // Readers only test the marker's presence; its one byte is 1.
    static constexpr std::uint8_t kMarker = 1;
    return settings.Add(markerTag, static_cast<std::uint32_t>(itemNumber), &kMarker,
                        sizeof kMarker);
}
