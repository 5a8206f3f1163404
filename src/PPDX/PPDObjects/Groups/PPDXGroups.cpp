// PPDXGroups: the group list, its display-filtered walk and its counters.
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"

#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXGroup.h"

#include <cstring>

PPDXGroups::PPDXGroups() = default;

PPDXGroups::~PPDXGroups() = default;

// KeywordOf lets the keyword table read the keyword at a position from this list, so the table can
// compare keys without storing them.
auto PPDXGroups::KeywordOf() const {
    return [this](std::uint32_t position) { return mElements[position]->Keyword(); };
}

// The position is taken before push_back, so it is the new group's index. A group without a
// keyword is listed and counted but can never be found by an exact Find.
void PPDXGroups::Add(PPDXGroup* group) {
    if (!group)
        return;
    auto const position = static_cast<std::uint32_t>(mElements.size());
    mElements.push_back(group);
    if (char const* keyword = group->Keyword())
        mByKeyword.Insert(keyword, position, KeywordOf());
    ++mAdded;
    if (group->IsOrphan())
        ++mOrphans;
    if (!group->IsVisible())
        ++mHidden;
}

PPDXGroup* PPDXGroups::First() {
    mCursor = 0;
    return SeekShown();
}

// Before the first First() the cursor is SIZE_MAX, so Next returns null without the cursor
// overflowing. At the end the cursor stays put.
PPDXGroup* PPDXGroups::Next() {
    if (mCursor >= mElements.size())
        return nullptr;
    ++mCursor;
    return SeekShown();
}

// The display options are read once per seek and applied to each group in list order.
PPDXGroup* PPDXGroups::SeekShown() {
    _DISPLAY_OPTIONS_ const options = KWOPPD::Options();
    for (; mCursor < mElements.size(); ++mCursor) {
        PPDXGroup* group = mElements[mCursor];
        if (group->OkayToDisplay(options))
            return group;
    }
    return nullptr;
}

PPDXGroup* PPDXGroups::Find(char const* key, bool const& exact) const {
    if (!key)
        return nullptr;
    if (exact) {
        std::uint32_t const found = mByKeyword.Find(key, KeywordOf());
        return found == KeywordSlots::kNone ? nullptr : mElements[found];
    }
    // A non-exact find scans in list order and ignores display options, so it can return a group
    // that a walk skips.
    for (PPDXGroup* group : mElements) {
        char const* keyword = group->Keyword();
        if (keyword && std::strstr(keyword, key))
            return group;
    }
    return nullptr;
}

// Only the counter and the options are checked here, not each group's display state, so Empty can
// be false while Count is 0.
bool PPDXGroups::Empty() const {
    return KWOPPD::Options() > kDisplayAll || mAdded == 0;
}

uint64_t PPDXGroups::Count() const {
    _DISPLAY_OPTIONS_ const options = KWOPPD::Options();
    if (options > kDisplayAll || mAdded == 0)
        return 0;
    uint64_t shown = 0;
    for (PPDXGroup const* group : mElements)
        if (group->OkayToDisplay(options))
            ++shown;
    return shown;
}
