// ControlIndex: keyword chains over one array of links.
#include "PPDX/PPDObjects/ControlIndex.h"

void ControlIndex::Add(std::string_view keyword, PPDXControl* control) {
    auto const at = static_cast<std::uint32_t>(mLinks.size());
    mLinks.push_back({control, kEnd});
    auto [chain, made] = mChains.try_emplace(keyword, Chain{at, at});
    if (!made) {
        mLinks[chain->second.last].next = at;
        chain->second.last = at;
    }
}

void ControlIndex::Clear() {
    mChains.clear();
    std::vector<Link>().swap(mLinks);
}
