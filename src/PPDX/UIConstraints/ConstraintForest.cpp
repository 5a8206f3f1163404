#include "PPDX/UIConstraints/ConstraintForest.h"

namespace {

// Identifiers above this are looked up in the map only, so a stray large
// number cannot make the direct table huge.
constexpr long kDenseLimit = 1L << 20;

} // namespace

ConstraintForest::ConstraintForest() = default;

ConstraintForest::~ConstraintForest() = default;

KeyConstraintTree* ConstraintForest::FindTree(long key) const {
    auto it = mTrees.find(key);
    return it == mTrees.end() ? nullptr : it->second.get();
}

KeyConstraintTree& ConstraintForest::TreeFor(long key) {
    if (KeyConstraintTree* tree = FindTree(key))
        return *tree;
    auto made = std::make_unique<KeyConstraintTree>(key);
    KeyConstraintTree* tree = made.get();
    mTrees.emplace(key, std::move(made));
    if (key >= 0 && key < kDenseLimit) {
        if (static_cast<std::size_t>(key) >= mDense.size())
            mDense.resize(static_cast<std::size_t>(key) + 1, nullptr);
        mDense[static_cast<std::size_t>(key)] = tree;
    }
    return *tree;
}

void ConstraintForest::insert(long key, long option, const KVPair& pair) {
    TreeFor(key).insert(option, pair);
}

void ConstraintForest::insert(long key1, long option1, long key2, long option2, ConstraintType) {
    TreeFor(key1).insert(option1, {key2, option2});
}

std::unique_ptr<ItemConstraintList> ConstraintForest::GetConstraintList(long key,
                                                                        long option) const {
    const KeyConstraintTree* tree = GetTree(key);
    return tree ? tree->GetItemConstraintList(option) : nullptr;
}

void ConstraintForest::clear() {
    mTrees.clear();
    mDense.clear();
}

bool ConstraintForest::DisableConstraints(long key, long option, long key2, long option2) {
    if (key == -1) {
        for (auto& [treeKey, tree] : mTrees)
            tree->DisableLists(option, key2, option2);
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
    if (key == -1) {
        for (auto& [treeKey, tree] : mTrees)
            tree->EnableLists(-1, key2, option2);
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
