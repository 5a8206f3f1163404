// PPDXGroups: a list of groups of any kind with a built-in cursor. Walks show
// only the groups the class-wide display options let through. The list never
// deletes its groups; the document does.
#pragma once

#include "PPDX/PPDObjects/KeywordSlots.h"

#include <cstdint>
#include <string_view>
#include <vector>

class PPDXGroup;

class PPDXGroups {
public:
    PPDXGroups();
    virtual ~PPDXGroups();

    PPDXGroups(PPDXGroups const&) = delete;
    PPDXGroups& operator=(PPDXGroups const&) = delete;

    // Appends the group and counts it, as orphan and as hidden by its state
    // now; later changes of parent or visibility are not recounted. Null is
    // ignored.
    void Add(PPDXGroup* group);

    // The first / following group shown under KWOPPD::Options(); null at the end.
    PPDXGroup* First();
    PPDXGroup* Next();

    // The first group of the whole list whose keyword equals key (exact) or
    // holds it as a byte substring; display options do not apply and the
    // cursor stays where it is. Null for none or for a null key.
    PPDXGroup* Find(char const* key, bool const& exact) const;

    // True when no group was added (display options 0 to 3), and for any
    // other display-option value.
    bool Empty() const;
    // The number of groups a First/Next walk visits under the current display
    // options 0 to 3, judged by each group's state now; 0 for any other value
    // (so Count() is 0 whenever Empty() is true).
    uint64_t Count() const;

    uint64_t AddedCount() const { return mAdded; }
    uint64_t OrphanCount() const { return mOrphans; }
    uint64_t HiddenCount() const { return mHidden; }

private:
    // From the cursor on, the first group shown; the cursor rests on it.
    PPDXGroup* SeekShown();
    auto KeywordOf() const;

    // Never null: Add skips null groups.
    std::vector<PPDXGroup*> mElements;
    // The walk's position; past the end before the first First().
    std::size_t mCursor = SIZE_MAX;
    // The first group of each keyword, for exact finds.
    KeywordSlots mByKeyword;
    uint64_t mAdded = 0;
    uint64_t mOrphans = 0;
    uint64_t mHidden = 0;
};
