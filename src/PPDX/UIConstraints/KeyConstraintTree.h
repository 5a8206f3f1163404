// KeyConstraintTree: for one key, the exclusion list of each of its options,
// plus the copies taken when constraints are switched off at run time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "PPDX/UIConstraints/ItemConstraintList.h"

class KeyConstraintTree {
public:
    explicit KeyConstraintTree(long key);
    KeyConstraintTree(const KeyConstraintTree&) = delete;
    KeyConstraintTree& operator=(const KeyConstraintTree&) = delete;
    virtual ~KeyConstraintTree();

    // Appends the pair to the option's list, making the list on first use; an
    // option whose slot was emptied takes nothing.
    void insert(long option, const KVPair& pair);
    // A new list of the pairs of the option's enabled list, or of every enabled
    // list in option order when option is -1.
    std::unique_ptr<ItemConstraintList> GetItemConstraintList(long option) const;

    long Key() const { return mKey; }
    // The enabled list of exactly that option, or null.
    const ItemConstraintList* FindEnabled(long option) const;
    // Calls f(const ItemConstraintList&) for each enabled list of the option
    // (every one, in option order, for -1).
    template <class F> void ForEachEnabled(long option, F&& f) const {
        if (option != -1) {
            if (const ItemConstraintList* list = FindEnabled(option))
                f(*list);
            return;
        }
        for (const Slot& slot : mEnabled) {
            if (Live(slot))
                f(slot.list);
        }
    }

    // The parser's pairs wait in line order and are put in their lists at
    // once by BuildLists: each list is then allocated once, at its final
    // size, and the lists of several pairs share one block. Only identifiers
    // that fit in 32 bits wait; the option must be below the size of the
    // table given to BuildLists.
    void AddPending(std::uint32_t option, std::int32_t key2, std::int32_t option2);
    bool HasPending() const { return mPendingCount != 0; }
    // Puts option = f(key, option) on both sides of every waiting pair;
    // returns the largest first-side option after.
    template <class F> std::uint32_t RemapPending(F&& f) {
        std::uint32_t largest = 0;
        for (std::uint32_t i = 0; i < mPendingCount; ++i) {
            PendingPair& p = mPending[i];
            p.option = static_cast<std::uint32_t>(f(mKey, static_cast<long>(p.option)));
            p.option2 = static_cast<std::int32_t>(f(static_cast<long>(p.key2), p.option2));
            largest = std::max(largest, p.option);
        }
        return largest;
    }
    // listOf: a zeroed table over the options, left zeroed.
    void BuildLists(std::vector<std::uint32_t>& listOf);

    // One tree's share of ConstraintForest::DisableConstraints and
    // EnableConstraints; they return the pairs of whole lists switched.
    std::set<KVPair> DisableLists(long option, long key2, long option2);
    std::set<KVPair> EnableLists(long option, long key2, long option2);

private:
    // The list of one option; a slot is emptied (not live) once its
    // constraints were switched off as a whole.
    struct Slot {
        ItemConstraintList list;
    };
    // What switching constraints off left: the copies of the lists as they
    // were, and the options whose slots were emptied.
    struct Switched {
        std::map<long, ItemConstraintList> copies;
        std::set<long> emptied;
    };

    bool Live(const Slot& slot) const {
        return !mSwitched || !mSwitched->emptied.contains(slot.list.Option());
    }

    // The slot of the option, or the place where it would go.
    std::vector<Slot>::const_iterator LowerBound(long option) const;
    void KeepDisabledCopy(long option, const ItemConstraintList& list);

    long mKey;
    // Ordered by option. A key has a handful of options, so a sorted array is
    // both the smallest and the fastest map.
    std::vector<Slot> mEnabled;
    // Made on first switch-off, as most trees never see one (a flag in each
    // slot would cost more than the whole of it).
    std::unique_ptr<Switched> mSwitched;
    // The waiting pairs, in an array that doubles as a key's lines add up.
    struct PendingPair {
        std::uint32_t option;
        std::int32_t key2;
        std::int32_t option2;
    };
    std::unique_ptr<PendingPair[]> mPending;
    std::uint32_t mPendingCount = 0;
    std::uint32_t mPendingRoom = 0;
    // The pairs of the lists built at once, in one block instead of one
    // array per list.
    std::unique_ptr<KVPair[]> mShared;
};
