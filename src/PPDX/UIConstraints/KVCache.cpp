/*
 * Holds an ordered list of (key, option) pairs in a vector whose live part starts at mFront, so
 * pop_front only advances that offset. Key queries go through FirstOfKey, which scans the live
 * pairs or, once size() reaches 16, uses a lazily built open-addressed index from each key to the
 * position of its first pair. When a key appears twice the index sets duplicateKeys, and queries
 * that need more than a first pair fall back to scans. Index positions count from the vector's
 * start, so erasing the front drops the index, to be rebuilt later.
 */
#include "PPDX/UIConstraints/KVCache.h"

#include <algorithm>

namespace {

// Short lists are searched by walking them; the index only pays from here on.
constexpr std::size_t kIndexFrom = 16;

std::size_t Home(long key, std::size_t mask) {
    // The key is multiplied, and the bits from 32 up, under the mask, give its home slot.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >>
                                    32) &
           mask;
}

} // namespace

long KVCache::KeyIndex::Find(const std::vector<KVPair>& pairs, long key) const {
    const std::size_t mask = slots.size() - 1;
    // Slots hold position + 1, or 0 when free. The probe ends at a free slot, which exists because
    // Add keeps the table at most half full. The result is a position in mPairs, not counted from
    // mFront.
    for (std::size_t at = Home(key, mask);; at = (at + 1) & mask) {
        const std::uint32_t slot = slots[at];
        if (slot == 0)
            return -1;
        if (pairs[slot - 1].first == key)
            return static_cast<long>(slot) - 1;
    }
}

bool KVCache::KeyIndex::Add(const std::vector<KVPair>& pairs, std::size_t position) {
    // The first Add makes 32 slots, since 2 * 1 > 0.
    if (2 * (count + 1) > slots.size()) {
        // Twice the room, every recorded position placed anew.
        std::vector<std::uint32_t> old(std::max<std::size_t>(32, 2 * slots.size()), 0);
        old.swap(slots);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t slot : old) {
            if (slot == 0)
                continue;
            std::size_t at = Home(pairs[slot - 1].first, mask);
            while (slots[at] != 0)
                at = (at + 1) & mask;
            slots[at] = slot;
        }
    }
    const long key = pairs[position].first;
    const std::size_t mask = slots.size() - 1;
    std::size_t at = Home(key, mask);
    // A key already present keeps its earlier position and false is returned, so the index records
    // each key's first pair only.
    for (; slots[at] != 0; at = (at + 1) & mask) {
        if (pairs[slots[at] - 1].first == key)
            return false;
    }
    slots[at] = static_cast<std::uint32_t>(position + 1);
    ++count;
    return true;
}

void KVCache::KeyIndex::Remove(const std::vector<KVPair>& pairs, std::size_t position) {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = Home(pairs[position].first, mask);
    // A position not recorded, such as a later pair of a duplicated key, is left alone.
    while (slots[at] != 0 && slots[at] != position + 1)
        at = (at + 1) & mask;
    if (slots[at] == 0)
        return;
    // Later entries of the run move back into the gap when their home allows.
    std::size_t gap = at;
    for (std::size_t next = (gap + 1) & mask; slots[next] != 0; next = (next + 1) & mask) {
        const std::size_t home = Home(pairs[slots[next] - 1].first, mask);
        // The entry may fill the gap unless its home lies after the gap and
        // up to its own place, going round the table.
        const bool stays =
            gap <= next ? (gap < home && home <= next) : (gap < home || home <= next);
        if (!stays) {
            slots[gap] = slots[next];
            gap = next;
        }
    }
    slots[gap] = 0;
    --count;
}

bool KeyOptionGreater(const KVPair& a, const KVPair& b) {
    // Orders by key, then by option, both descending. operator== sorts with it.
    return a.first > b.first || (a.first == b.first && a.second > b.second);
}

KVCache::KVCache(std::initializer_list<KVPair> pairs) : mPairs(pairs) {}

// Only the live pairs are copied, so the copy starts at front 0 with no index.
KVCache::KVCache(const KVCache& other) : mPairs(other.begin(), other.end()) {}

KVCache::KVCache(KVCache&& other) noexcept
    : mPairs(std::move(other.mPairs)), mFront(other.mFront), mIndex(std::move(other.mIndex)) {
    other.mPairs.clear();
    other.mFront = 0;
}

KVCache& KVCache::operator=(const KVCache& other) {
    if (this != &other) {
        mPairs.assign(other.begin(), other.end());
        mFront = 0;
        mIndex.reset();
    }
    return *this;
}

KVCache& KVCache::operator=(KVCache&& other) noexcept {
    if (this != &other) {
        mPairs = std::move(other.mPairs);
        mFront = other.mFront;
        mIndex = std::move(other.mIndex);
        other.mPairs.clear();
        other.mFront = 0;
    }
    return *this;
}

KVCache::~KVCache() = default;

const KVCache::KeyIndex* KVCache::Index() const {
    if (mIndex)
        return mIndex.get();
    // Short lists are walked instead. The index is built on the first query and cached, even from
    // const methods.
    if (size() < kIndexFrom)
        return nullptr;
    auto index = std::make_unique<KeyIndex>();
    for (std::size_t i = mFront; i < mPairs.size(); ++i) {
        // Add refuses a second pair of a key. The flag then tells Lookup, LastOption and
        // OccursAfterFirstOfKey that the index knows only first pairs.
        if (!index->Add(mPairs, i))
            index->duplicateKeys = true;
    }
    mIndex = std::move(index);
    return mIndex.get();
}

long KVCache::FirstOfKey(long key) const {
    if (const KeyIndex* index = Index())
        return index->Find(mPairs, key);
    for (std::size_t i = mFront; i < mPairs.size(); ++i) {
        if (mPairs[i].first == key)
            return static_cast<long>(i);
    }
    return -1;
}

void KVCache::Insert(long key, long option) {
    if (key < 0)
        return;
    // Negative keys are ignored. A key already present has its first pair's option replaced
    // instead of gaining a new pair, and the index Add below cannot refuse because the key was
    // absent.
    long at = FirstOfKey(key);
    if (at >= 0) {
        mPairs[static_cast<std::size_t>(at)].second = option;
        return;
    }
    mPairs.emplace_back(key, option);
    if (mIndex)
        mIndex->Add(mPairs, mPairs.size() - 1);
}

void KVCache::add(const KVPair& pair) {
    // Unlike Insert, add keeps a second pair of the same key and only marks the index.
    mPairs.push_back(pair);
    if (mIndex && !mIndex->Add(mPairs, mPairs.size() - 1))
        mIndex->duplicateKeys = true;
}

long KVCache::GetItem(long key) const {
    long at = FirstOfKey(key);
    return at < 0 ? -1 : mPairs[static_cast<std::size_t>(at)].second;
}

long KVCache::Lookup(const KVPair& pair) const {
    const KeyIndex* index = Index();
    if (index && !index->duplicateKeys) {
        long at = FirstOfKey(pair.first);
        // Without duplicates, only the key's first pair can match. The answer counts from the
        // front: with mFront 2 and the pair at mPairs[5], it is 3.
        return (at >= 0 && mPairs[static_cast<std::size_t>(at)].second == pair.second)
                   ? at - static_cast<long>(mFront)
                   : -1;
    }
    auto it = std::find(begin(), end(), pair);
    return it == end() ? -1 : static_cast<long>(it - begin());
}

KVPair KVCache::GetKV(long i) const {
    // i counts from the front. Out of range gives {-1, -1}, while popping an empty list gives {0,
    // 0}.
    if (i < 0 || static_cast<std::size_t>(i) >= size())
        return {-1, -1};
    return mPairs[mFront + static_cast<std::size_t>(i)];
}

void KVCache::clear() {
    mPairs.clear();
    mFront = 0;
    mIndex.reset();
}

KVPair KVCache::pop_front() {
    if (empty())
        return {0, 0};
    KVPair front = mPairs[mFront];
    if (mIndex) {
        // With duplicate keys, a later pair of the popped key is not in the index, so the index is
        // dropped to be rebuilt rather than updated.
        if (mIndex->duplicateKeys)
            mIndex.reset();
        else
            mIndex->Remove(mPairs, mFront);
    }
    ++mFront;
    if (mFront == mPairs.size()) {
        clear();
    } else if (mFront >= kIndexFrom && 2 * mFront >= mPairs.size()) {
        // Half the room is spent: the rest moves down, once per halving.
        mPairs.erase(mPairs.begin(), mPairs.begin() + static_cast<std::ptrdiff_t>(mFront));
        mFront = 0;
        // Erasing shifts every position, so the index goes. Example: after 20 pops from 40 pairs,
        // mFront 20 is at least 16 and half of 40, so 20 pairs are erased.
        mIndex.reset();
    }
    return front;
}

KVPair KVCache::pop_back() {
    if (empty())
        return {0, 0};
    KVPair back = mPairs.back();
    if (mIndex) {
        // As in pop_front, duplicate keys drop the index instead of updating it.
        if (mIndex->duplicateKeys) {
            mIndex.reset();
        } else {
            mIndex->Remove(mPairs, mPairs.size() - 1);
        }
    }
    mPairs.pop_back();
    if (empty())
        clear();
    return back;
}

void KVCache::merge(const KVCache& other) {
    for (const KVPair& pair : other) {
        // merge goes through Insert: an existing key takes the other's option instead of gaining a
        // second pair, and negative keys are skipped.
        if (pair.first >= 0)
            Insert(pair);
    }
}

KVCache KVCache::operator+(const KVCache& other) const {
    KVCache sum(*this);
    sum += other;
    return sum;
}

KVCache& KVCache::operator+=(const KVCache& other) {
    // Adding a list to itself goes through a copy, because push_back on the vector being walked
    // could reallocate it under the loop.
    if (this == &other) {
        KVCache copy(other);
        return *this += copy;
    }
    for (const KVPair& pair : other) {
        if (pair.first >= 0)
            add(pair);
    }
    return *this;
}

bool KVCache::operator==(const KVCache& other) const {
    if (size() != other.size())
        return false;
    // The same order is the quick case. Otherwise both sides are sorted, so lists holding the same
    // pairs in any order compare equal: {(1,2),(3,4)} equals {(3,4),(1,2)}.
    if (std::equal(begin(), end(), other.begin()))
        return true;
    std::vector<KVPair> mine(begin(), end());
    std::vector<KVPair> theirs(other.begin(), other.end());
    std::sort(mine.begin(), mine.end(), KeyOptionGreater);
    std::sort(theirs.begin(), theirs.end(), KeyOptionGreater);
    return mine == theirs;
}

bool KVCache::HasKey(long key) const {
    return FirstOfKey(key) >= 0;
}

bool KVCache::LastOption(long key, long* option) const {
    const KeyIndex* index = Index();
    // Without duplicates, the first pair of a key is also its last.
    if (index && !index->duplicateKeys) {
        long at = FirstOfKey(key);
        if (at < 0)
            return false;
        *option = mPairs[static_cast<std::size_t>(at)].second;
        return true;
    }
    // The loop walks back from the end and stops at mFront. The test i-- > mFront runs before
    // stepping down, so mPairs[mFront] is the last pair read.
    for (std::size_t i = mPairs.size(); i-- > mFront;) {
        if (mPairs[i].first == key) {
            *option = mPairs[i].second;
            return true;
        }
    }
    return false;
}

bool KVCache::OccursAfterFirstOfKey(const KVPair& pair) const {
    const KeyIndex* index = Index();
    // Without duplicates, no pair can share its key with an earlier one.
    if (index && !index->duplicateKeys)
        return false;
    long first = FirstOfKey(pair.first);
    if (first < 0)
        return false;
    return std::find(mPairs.begin() + first + 1, mPairs.end(), pair) != mPairs.end();
}

std::uint64_t KVCache::UnorderedHash() const {
    // A sum of well-mixed pair hashes does not depend on the order.
    std::uint64_t sum = size();
    for (const KVPair& pair : *this) {
        std::uint64_t x = static_cast<std::uint64_t>(pair.first) * 0x9E3779B97F4A7C15ull ^
                          static_cast<std::uint64_t>(pair.second);
        x ^= x >> 31;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 29;
        sum += x;
    }
    return sum;
}
