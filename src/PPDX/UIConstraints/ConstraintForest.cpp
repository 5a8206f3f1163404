#include "PPDX/UIConstraints/ConstraintForest.h"

#include <algorithm>
#include <cstdint>

namespace {

// Identifiers above this are looked up in the map only, so a stray large
// number cannot make the direct table huge.
constexpr long kDenseLimit = 1L << 20;

bool IsDense(long key) {
    return key >= 0 && key < kDenseLimit;
}

constexpr std::size_t kMaxPending = std::size_t{1} << 30;

bool FitsInt32(long value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

} // namespace

ConstraintForest::ConstraintForest() = default;

ConstraintForest::~ConstraintForest() = default;

KeyConstraintTree* ConstraintForest::FindTree(long key) const {
    if (IsDense(key)) {
        const auto at = static_cast<std::size_t>(key);
        const std::uint32_t slot = at < mDense.size() ? mDense[at] : 0;
        return slot ? mTrees[slot - 1].get() : nullptr;
    }
    auto it = mSparse.find(key);
    return it == mSparse.end() ? nullptr : it->second;
}

KeyConstraintTree& ConstraintForest::TreeFor(long key) {
    if (KeyConstraintTree* tree = FindTree(key))
        return *tree;
    KeyConstraintTree* tree = mTrees.emplace_back(std::make_unique<KeyConstraintTree>(key)).get();
    if (IsDense(key)) {
        const auto at = static_cast<std::size_t>(key);
        if (at >= mDense.size())
            mDense.resize(at + 1, 0);
        mDense[at] = static_cast<std::uint32_t>(mTrees.size());
    } else {
        mSparse.emplace(key, tree);
    }
    return *tree;
}

template <class F> void ConstraintForest::ForEachTree(F&& f) {
    // Key order: negative keys, the dense table, then the large keys.
    auto sparse = mSparse.begin();
    for (; sparse != mSparse.end() && sparse->first < 0; ++sparse)
        f(*sparse->second);
    for (std::uint32_t slot : mDense) {
        if (slot)
            f(*mTrees[slot - 1]);
    }
    for (; sparse != mSparse.end(); ++sparse)
        f(*sparse->second);
}

void ConstraintForest::insert(long key, long option, const KVPair& pair) {
    // A key's waiting pairs are counted in 32 bits.
    if (mPendingCount >= kMaxPending)
        Settle();
    if (!IsDense(key) || !IsDense(option) || !FitsInt32(pair.first) || !FitsInt32(pair.second)) {
        // Identifiers the parser never makes go straight in, after the
        // pairs before them.
        Settle();
        TreeFor(key).insert(option, pair);
        return;
    }
    TreeFor(key).AddPending(static_cast<std::uint32_t>(option),
                            static_cast<std::int32_t>(pair.first),
                            static_cast<std::int32_t>(pair.second));
    ++mPendingCount;
    mPendingOptionMax = std::max(mPendingOptionMax, static_cast<std::uint32_t>(option));
}

void ConstraintForest::insert(long key1, long option1, long key2, long option2, ConstraintType) {
    insert(key1, option1, KVPair(key2, option2));
}

void ConstraintForest::SettlePending() {
    // Option -> its list's number + 1 within the tree being built.
    std::vector<std::uint32_t> listOf(static_cast<std::size_t>(mPendingOptionMax) + 1, 0);
    for (std::unique_ptr<KeyConstraintTree> const& tree : mTrees)
        if (tree->HasPending())
            tree->BuildLists(listOf);
    mPendingCount = 0;
    mPendingOptionMax = 0;
}

std::unique_ptr<ItemConstraintList> ConstraintForest::GetConstraintList(long key,
                                                                        long option) const {
    Settle();
    const KeyConstraintTree* tree = GetTree(key);
    return tree ? tree->GetItemConstraintList(option) : nullptr;
}

void ConstraintForest::clear() {
    mPendingCount = 0;
    mPendingOptionMax = 0;
    mDense.clear();
    mSparse.clear();
    mTrees.clear();
}

bool ConstraintForest::DisableConstraints(long key, long option, long key2, long option2) {
    Settle();
    if (key == -1) {
        ForEachTree([&](KeyConstraintTree& tree) { tree.DisableLists(option, key2, option2); });
        return true;
    }
    KeyConstraintTree* tree = FindTree(key);
    if (tree == nullptr)
        return false;
    std::set<KVPair> switched = tree->DisableLists(option, key2, option2);
    // The mirrored constraints follow. Negative identifiers (never interned)
    // are left out: as a first key -1 would mean every tree, and as a second key
    // a negative one would mean whole lists again, bouncing between two trees.
    if (key >= 0) {
        for (const KVPair& pair : switched) {
            if (pair.first >= 0)
                DisableConstraints(pair.first, pair.second, key, option);
        }
    }
    return true;
}

bool ConstraintForest::EnableConstraints(long key, long option, long key2, long option2) {
    Settle();
    if (key == -1) {
        ForEachTree([&](KeyConstraintTree& tree) { tree.EnableLists(-1, key2, option2); });
        return true;
    }
    KeyConstraintTree* tree = FindTree(key);
    if (tree == nullptr)
        return false;
    std::set<KVPair> switched = tree->EnableLists(option, key2, option2);
    if (key >= 0) {
        for (const KVPair& pair : switched) {
            if (pair.first >= 0)
                EnableConstraints(pair.first, pair.second, key, option);
        }
    }
    return true;
}
