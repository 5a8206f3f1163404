// PPDXGroups: the group list, its display-filtered walk and its counters.
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"

#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXGroup.h"

#include <cstring>

PPDXGroups::PPDXGroups() = default;

PPDXGroups::~PPDXGroups() = default;

void PPDXGroups::Add(PPDXGroup* group) {
    if (!group)
        return;
    mElements.PushBack(group);
    if (char const* keyword = group->Keyword())
        mByKeyword.emplace(keyword, group);
    ++mAdded;
    if (group->IsOrphan())
        ++mOrphans;
    if (!group->IsVisible())
        ++mHidden;
}

PPDXGroup* PPDXGroups::First() {
    mCursor = mElements.Begin();
    return SeekShown();
}

PPDXGroup* PPDXGroups::Next() {
    if (!mCursor.Node() || mCursor == mElements.End())
        return nullptr;
    ++mCursor;
    return SeekShown();
}

PPDXGroup* PPDXGroups::SeekShown() {
    _DISPLAY_OPTIONS_ const options = KWOPPD::Options();
    for (; mCursor.Node() && mCursor != mElements.End(); ++mCursor) {
        PPDXGroup* group = static_cast<PPDXGroup*>(*mCursor);
        if (group && group->OkayToDisplay(options))
            return group;
    }
    return nullptr;
}

PPDXGroup* PPDXGroups::Find(char const* key, bool const& exact) const {
    if (!key)
        return nullptr;
    if (exact) {
        auto found = mByKeyword.find(key);
        return found == mByKeyword.end() ? nullptr : found->second;
    }
    for (ConstPointerListItr it = mElements.Begin(); it != mElements.End(); ++it) {
        PPDXGroup* group = static_cast<PPDXGroup*>(const_cast<void*>(*it));
        if (!group)
            continue;
        char const* keyword = group->Keyword();
        if (exact ? *group == key : (keyword && std::strstr(keyword, key)))
            return group;
    }
    return nullptr;
}

bool PPDXGroups::Empty() const {
    return KWOPPD::Options() > kDisplayAll || mAdded == 0;
}

uint64_t PPDXGroups::Count() const {
    _DISPLAY_OPTIONS_ const options = KWOPPD::Options();
    if (options > kDisplayAll || mAdded == 0)
        return 0;
    uint64_t shown = 0;
    for (ConstPointerListItr it = mElements.Begin(); it != mElements.End(); ++it) {
        auto const* group = static_cast<PPDXGroup const*>(*it);
        if (group && group->OkayToDisplay(options))
            ++shown;
    }
    return shown;
}
