// ControlIndex: keyword chains over one array of links.
#include "PPDX/PPDObjects/ControlIndex.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

char const* ControlIndex::KeywordAt(std::uint32_t link) const {
    // The keyword text is read from the control each time, so the slot table holds no copy of it.
    return mLinks[link].control->Keyword();
}

std::uint32_t ControlIndex::Head(std::string_view keyword) const {
    return mHeads.Find(keyword, [this](std::uint32_t link) { return KeywordAt(link); });
}

void ControlIndex::Add(PPDXControl* control) {
    char const* keyword = control ? control->Keyword() : nullptr;
    if (!keyword)
        return;
    // The new link starts as its own chain's last link, with no next link.
    auto const at = static_cast<std::uint32_t>(mLinks.size());
    mLinks.push_back({control, kEnd, at});
    std::uint32_t const head =
        mHeads.Insert(keyword, at, [this](std::uint32_t link) { return KeywordAt(link); });
    // When Insert gives back the new link, it heads a new chain. Otherwise it is hung after the
    // chain's last link, and the head records it as the new last, so adding never walks the chain.
    if (head == at)
        return;
    mLinks[mLinks[head].last].next = at;
    mLinks[head].last = at;
}

void ControlIndex::Clear() {
    // Swapping with an empty vector frees the capacity as well as the elements.
    std::vector<Link>().swap(mLinks);
    mHeads.Clear();
}
