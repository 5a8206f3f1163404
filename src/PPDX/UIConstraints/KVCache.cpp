#include "PPDX/UIConstraints/KVCache.h"

#include <algorithm>

namespace {

// Short lists are searched by walking them; the index only pays from here on.
constexpr std::size_t kIndexFrom = 16;

} // namespace

bool KeyOptionGreater(const KVPair& a, const KVPair& b) {
    return a.first > b.first || (a.first == b.first && a.second > b.second);
}

KVCache::KVCache(std::initializer_list<KVPair> pairs) : mPairs(pairs) {}

KVCache::KVCache(const KVCache& other) : mPairs(other.mPairs) {}

KVCache::KVCache(KVCache&& other) noexcept
    : mPairs(std::move(other.mPairs)), mIndex(std::move(other.mIndex)) {
    other.mPairs.clear();
}

KVCache& KVCache::operator=(const KVCache& other) {
    if (this != &other) {
        mPairs = other.mPairs;
        mIndex.reset();
    }
    return *this;
}

KVCache& KVCache::operator=(KVCache&& other) noexcept {
    if (this != &other) {
        mPairs = std::move(other.mPairs);
        mIndex = std::move(other.mIndex);
        other.mPairs.clear();
    }
    return *this;
}

KVCache::~KVCache() = default;

const KVCache::KeyIndex* KVCache::Index() const {
    if (mIndex)
        return mIndex.get();
    if (mPairs.size() < kIndexFrom)
        return nullptr;
    auto index = std::make_unique<KeyIndex>();
    index->first.reserve(mPairs.size());
    for (std::size_t i = 0; i < mPairs.size(); ++i) {
        if (!index->first.emplace(mPairs[i].first, i).second)
            index->duplicateKeys = true;
    }
    mIndex = std::move(index);
    return mIndex.get();
}

long KVCache::FirstOfKey(long key) const {
    if (const KeyIndex* index = Index()) {
        auto it = index->first.find(key);
        return it == index->first.end() ? -1 : static_cast<long>(it->second);
    }
    for (std::size_t i = 0; i < mPairs.size(); ++i) {
        if (mPairs[i].first == key)
            return static_cast<long>(i);
    }
    return -1;
}

void KVCache::Insert(long key, long option) {
    if (key < 0)
        return;
    long at = FirstOfKey(key);
    if (at >= 0) {
        mPairs[static_cast<std::size_t>(at)].second = option;
        return;
    }
    mPairs.emplace_back(key, option);
    if (mIndex)
        mIndex->first.emplace(key, mPairs.size() - 1);
}

void KVCache::add(const KVPair& pair) {
    mPairs.push_back(pair);
    if (mIndex && !mIndex->first.emplace(pair.first, mPairs.size() - 1).second) {
        mIndex->duplicateKeys = true;
    }
}

long KVCache::GetItem(long key) const {
    long at = FirstOfKey(key);
    return at < 0 ? -1 : mPairs[static_cast<std::size_t>(at)].second;
}

long KVCache::Lookup(const KVPair& pair) const {
    const KeyIndex* index = Index();
    if (index && !index->duplicateKeys) {
        long at = FirstOfKey(pair.first);
        return (at >= 0 && mPairs[static_cast<std::size_t>(at)].second == pair.second) ? at : -1;
    }
    auto it = std::find(mPairs.begin(), mPairs.end(), pair);
    return it == mPairs.end() ? -1 : static_cast<long>(it - mPairs.begin());
}

KVPair KVCache::GetKV(long i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= mPairs.size())
        return {-1, -1};
    return mPairs[static_cast<std::size_t>(i)];
}

void KVCache::clear() {
    mPairs.clear();
    mIndex.reset();
}

KVPair KVCache::pop_front() {
    if (mPairs.empty())
        return {0, 0};
    KVPair front = mPairs.front();
    mPairs.erase(mPairs.begin());
    mIndex.reset();
    return front;
}

KVPair KVCache::pop_back() {
    if (mPairs.empty())
        return {0, 0};
    KVPair back = mPairs.back();
    mPairs.pop_back();
    if (mIndex) {
        if (mIndex->duplicateKeys) {
            mIndex.reset();
        } else {
            mIndex->first.erase(back.first);
        }
    }
    return back;
}

void KVCache::merge(const KVCache& other) {
    for (const KVPair& pair : other.mPairs) {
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
    if (this == &other) {
        KVCache copy(other);
        return *this += copy;
    }
    for (const KVPair& pair : other.mPairs) {
        if (pair.first >= 0)
            add(pair);
    }
    return *this;
}

bool KVCache::operator==(const KVCache& other) const {
    if (mPairs.size() != other.mPairs.size())
        return false;
    if (mPairs == other.mPairs)
        return true;
    std::vector<KVPair> mine(mPairs);
    std::vector<KVPair> theirs(other.mPairs);
    std::sort(mine.begin(), mine.end(), KeyOptionGreater);
    std::sort(theirs.begin(), theirs.end(), KeyOptionGreater);
    return mine == theirs;
}

bool KVCache::HasKey(long key) const {
    return FirstOfKey(key) >= 0;
}

bool KVCache::LastOption(long key, long* option) const {
    const KeyIndex* index = Index();
    if (index && !index->duplicateKeys) {
        long at = FirstOfKey(key);
        if (at < 0)
            return false;
        *option = mPairs[static_cast<std::size_t>(at)].second;
        return true;
    }
    for (std::size_t i = mPairs.size(); i-- > 0;) {
        if (mPairs[i].first == key) {
            *option = mPairs[i].second;
            return true;
        }
    }
    return false;
}

bool KVCache::OccursAfterFirstOfKey(const KVPair& pair) const {
    const KeyIndex* index = Index();
    if (index && !index->duplicateKeys)
        return false;
    long first = FirstOfKey(pair.first);
    if (first < 0)
        return false;
    return std::find(mPairs.begin() + first + 1, mPairs.end(), pair) != mPairs.end();
}
