// KeywordSlots: growth of the table.
#include "PPDX/PPDObjects/KeywordSlots.h"

namespace {

// Most lists of roll-downs hold one to three.
constexpr std::size_t kFirstSlots = 4;

} // namespace

void KeywordSlots::Grow() {
    std::vector<Slot> slots(mSlots.empty() ? kFirstSlots : 2 * mSlots.size(), Slot{0, 0});
    std::size_t const mask = slots.size() - 1;
    for (Slot const& slot : mSlots) {
        if (slot.position == 0)
            continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].position != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    mSlots.swap(slots);
}
