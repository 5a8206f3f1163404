// ConstraintForest: the exclusion lists of every key, searchable by
// (key, option), with run-time switching of constraints off and on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "PPDX/UIConstraints/KeyConstraintTree.h"

class ConstraintForest {
public:
    ConstraintForest();
    ConstraintForest(const ConstraintForest&) = delete;
    ConstraintForest& operator=(const ConstraintForest&) = delete;
    virtual ~ConstraintForest();

    // (key, option) excludes pair.
    void insert(long key, long option, const KVPair& pair);
    void insert(long key1, long option1, long key2, long option2, ConstraintType type);

    // A new list of what (key, option) excludes (every option's for -1), empty
    // when the option has none; null when the key has no tree.
    std::unique_ptr<ItemConstraintList> GetConstraintList(long key, long option) const;
    void clear();

    // Switch constraints of (key, option) against (key2, option2) off or on.
    // -1 means any key, option or option2; a negative key2 means the whole
    // list, and then the mirrored constraints of the pairs switched follow.
    // False when a given key has no tree.
    bool DisableConstraints(long key, long option, long key2, long option2);
    bool EnableConstraints(long key, long option, long key2, long option2);

    // Builds the lists of the pairs inserted so far; every reader does it
    // first, the parser once the whole PPD is read.
    void Settle() const {
        if (mPendingCount != 0)
            const_cast<ConstraintForest*>(this)->SettlePending();
    }

    // Puts option = f(key, option) on both sides of every pair not yet
    // settled; f returns an identifier the parser made.
    template <class F> void RemapPending(F&& f) {
        if (mPendingCount == 0)
            return;
        mPendingOptionMax = 0;
        for (const std::unique_ptr<KeyConstraintTree>& tree : mTrees)
            if (tree->HasPending())
                mPendingOptionMax = std::max(mPendingOptionMax, tree->RemapPending(f));
    }

    // The key's tree, or null.
    const KeyConstraintTree* GetTree(long key) const {
        Settle();
        if (key >= 0 && static_cast<std::size_t>(key) < mDense.size()) {
            const std::uint32_t slot = mDense[static_cast<std::size_t>(key)];
            return slot ? mTrees[slot - 1].get() : nullptr;
        }
        return FindTree(key);
    }
    std::size_t size() const { return mTrees.size(); }

private:
    void SettlePending();

    KeyConstraintTree* FindTree(long key) const;
    KeyConstraintTree& TreeFor(long key);
    // Calls f(KeyConstraintTree&) for every tree in key order.
    template <class F> void ForEachTree(F&& f);

    // The trees, in the order they were made, each in place in a block of
    // its own: most documents have few trees, and a deque's first block
    // alone outweighs them.
    std::vector<std::unique_ptr<KeyConstraintTree>> mTrees;
    // Interned identifiers are small and dense: they index a table of
    // positions in mTrees (0 for none, else position + 1; four bytes, as most
    // identifiers have no tree). Any other key is found through the map.
    std::vector<std::uint32_t> mDense;
    std::map<long, KeyConstraintTree*> mSparse;

    // Pairs waiting in their trees, and the largest option among them.
    std::size_t mPendingCount = 0;
    std::uint32_t mPendingOptionMax = 0;
};
