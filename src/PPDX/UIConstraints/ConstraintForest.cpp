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

bool FitsInt32(long value) {
    return value >= INT32_MIN && value <= INT32_MAX;
}

constexpr std::size_t kFirstChunk = 64;
constexpr std::size_t kMaxChunk = 2048;

std::size_t ChunkSize(std::size_t chunk) {
    return chunk >= 5 ? kMaxChunk : kFirstChunk << chunk;
}

} // namespace

ConstraintForest::ConstraintForest() = default;

ConstraintForest::~ConstraintForest() = default;

KeyConstraintTree* ConstraintForest::FindTree(long key) const {
    if (IsDense(key)) {
        const auto at = static_cast<std::size_t>(key);
        const std::uint32_t slot = at < mDense.size() ? mDense[at] : 0;
        return slot ? const_cast<KeyConstraintTree*>(&mTrees[slot - 1]) : nullptr;
    }
    auto it = mSparse.find(key);
    return it == mSparse.end() ? nullptr : it->second;
}

KeyConstraintTree& ConstraintForest::TreeFor(long key) {
    if (KeyConstraintTree* tree = FindTree(key))
        return *tree;
    KeyConstraintTree* tree = &mTrees.emplace_back(key);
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
            f(mTrees[slot - 1]);
    }
    for (; sparse != mSparse.end(); ++sparse)
        f(*sparse->second);
}

void ConstraintForest::insert(long key, long option, const KVPair& pair) {
    if (!IsDense(key) || !IsDense(option) || !FitsInt32(pair.first) || !FitsInt32(pair.second)) {
        // Identifiers the parser never makes go straight in, after the
        // pairs before them.
        Settle();
        TreeFor(key).insert(option, pair);
        return;
    }
    TreeFor(key);
    if (mChunkFree == 0) {
        const std::size_t size = ChunkSize(mPendingChunks.size());
        mPendingChunks.push_back(std::make_unique_for_overwrite<Pending[]>(size));
        mChunkFree = size;
    }
    const std::size_t size = ChunkSize(mPendingChunks.size() - 1);
    mPendingChunks.back()[size - mChunkFree] = {
        mDense[static_cast<std::size_t>(key)] - 1, static_cast<std::uint32_t>(option),
        static_cast<std::int32_t>(pair.first), static_cast<std::int32_t>(pair.second)};
    --mChunkFree;
    ++mPendingCount;
}

void ConstraintForest::insert(long key1, long option1, long key2, long option2, ConstraintType) {
    insert(key1, option1, KVPair(key2, option2));
}

void ConstraintForest::DropPending() {
    mPendingChunks.clear();
    mPendingCount = 0;
    mChunkFree = 0;
}

void ConstraintForest::SettlePending() {
    const std::size_t count = mPendingCount;
    // Sort the pairs by tree, keeping line order within each (counting sort).
    std::vector<std::uint32_t> first(mTrees.size() + 1, 0);
    std::uint32_t lastOption = 0;
    auto forEachPending = [this, count](auto&& f) {
        std::size_t seen = 0;
        for (std::size_t chunk = 0; seen < count; ++chunk) {
            const std::size_t n = std::min(ChunkSize(chunk), count - seen);
            for (std::size_t i = 0; i < n; ++i)
                f(mPendingChunks[chunk][i]);
            seen += n;
        }
    };
    forEachPending([&](const Pending& p) {
        ++first[p.tree + 1];
        lastOption = std::max(lastOption, p.option);
    });
    for (std::size_t t = 0; t < mTrees.size(); ++t)
        first[t + 1] += first[t];
    auto sorted = std::make_unique_for_overwrite<Pending[]>(count);
    {
        std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
        forEachPending([&](const Pending& p) { sorted[next[p.tree]++] = p; });
    }
    DropPending();
    // Option -> its list's number + 1 within the tree being built; all zero
    // between trees.
    std::vector<std::uint32_t> listOf(static_cast<std::size_t>(lastOption) + 1, 0);
    for (std::size_t t = 0; t < mTrees.size(); ++t) {
        const std::size_t n = first[t + 1] - first[t];
        if (n != 0)
            BuildTree(mTrees[t], sorted.get() + first[t], n, listOf);
    }
}

void ConstraintForest::BuildTree(KeyConstraintTree& tree, const Pending* pairs, std::size_t count,
                                 std::vector<std::uint32_t>& listOf) {
    auto pairOf = [](const Pending& p) { return KVPair(p.key2, p.option2); };
    if (tree.HasLists()) {
        // Lists made before (a reader came between two runs of lines): the
        // pairs join them one by one.
        for (std::size_t i = 0; i < count; ++i)
            tree.insert(pairs[i].option, pairOf(pairs[i]));
        return;
    }
    // The options of the tree with the number of their pairs, then in option
    // order.
    struct List {
        std::uint32_t option;
        std::uint32_t count;
        KVPair* fill; // the next borrowed place; null for a list of one pair
    };
    std::vector<List> lists;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t& number = listOf[pairs[i].option];
        if (number == 0) {
            lists.push_back({pairs[i].option, 0, nullptr});
            number = static_cast<std::uint32_t>(lists.size());
        }
        ++lists[number - 1].count;
    }
    std::sort(lists.begin(), lists.end(),
              [](const List& a, const List& b) { return a.option < b.option; });
    std::size_t shared = 0;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        listOf[lists[l].option] = static_cast<std::uint32_t>(l + 1);
        shared += lists[l].count > 1 ? lists[l].count : 0;
    }
    KVPair* block = tree.SharedBlock(shared);
    tree.ReserveLists(lists.size());
    for (List& list : lists) {
        ItemConstraintList& made = tree.AppendList(list.option);
        if (list.count > 1 && block != nullptr) {
            made.Borrow(block, list.count);
            list.fill = block;
            block += list.count;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t number = listOf[pairs[i].option];
        List& list = lists[number - 1];
        if (list.fill != nullptr)
            *list.fill++ = pairOf(pairs[i]);
        else
            tree.ListAt(number - 1).insert(pairOf(pairs[i]));
    }
    for (const List& list : lists)
        listOf[list.option] = 0;
}

std::unique_ptr<ItemConstraintList> ConstraintForest::GetConstraintList(long key,
                                                                        long option) const {
    Settle();
    const KeyConstraintTree* tree = GetTree(key);
    return tree ? tree->GetItemConstraintList(option) : nullptr;
}

void ConstraintForest::clear() {
    DropPending();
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
