// ControlIndex: keyword chains over one array of links, found through a flat
// table: a node and a block per keyword cost more than the controls' own names.
#include "PPDX/PPDObjects/ControlIndex.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstring>
#include <functional>

namespace {

constexpr std::size_t kFirstSlots = 16;

std::uint32_t HashOf(std::string_view keyword) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(keyword));
}

} // namespace

std::size_t ControlIndex::Probe(std::string_view keyword, std::uint32_t hash) const {
    std::size_t const mask = mSlots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        std::uint32_t const slot = mSlots[at];
        if (slot == 0)
            return at;
        Link const& head = mLinks[slot - 1];
        if (head.hash == hash && head.length == keyword.size() &&
            std::memcmp(head.control->Keyword(), keyword.data(), keyword.size()) == 0)
            return at;
    }
}

std::uint32_t ControlIndex::Head(std::string_view keyword) const {
    if (mSlots.empty())
        return kEnd;
    std::uint32_t const slot = mSlots[Probe(keyword, HashOf(keyword))];
    return slot ? slot - 1 : kEnd;
}

void ControlIndex::Grow() {
    std::vector<std::uint32_t> slots(mSlots.empty() ? kFirstSlots : 2 * mSlots.size(), 0);
    std::size_t const mask = slots.size() - 1;
    for (std::uint32_t slot : mSlots) {
        if (slot == 0)
            continue;
        std::size_t at = mLinks[slot - 1].hash & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = slot;
    }
    mSlots.swap(slots);
}

void ControlIndex::Add(PPDXControl* control) {
    char const* keyword = control ? control->Keyword() : nullptr;
    if (!keyword)
        return;
    std::string_view const view(keyword);
    std::uint32_t const hash = HashOf(view);
    if (2 * (mChains + 1) > mSlots.size())
        Grow();
    auto const at = static_cast<std::uint32_t>(mLinks.size());
    mLinks.push_back({control, kEnd, at, hash, static_cast<std::uint32_t>(view.size())});
    std::size_t const slot = Probe(view, hash);
    if (mSlots[slot] == 0) {
        mSlots[slot] = at + 1;
        ++mChains;
        return;
    }
    Link& head = mLinks[mSlots[slot] - 1];
    mLinks[head.last].next = at;
    head.last = at;
}

void ControlIndex::Clear() {
    std::vector<Link>().swap(mLinks);
    std::vector<std::uint32_t>().swap(mSlots);
    mChains = 0;
}
