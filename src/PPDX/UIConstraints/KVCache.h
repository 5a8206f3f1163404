// KVCache: an ordered list of (key, option) identifier pairs. It is the current
// setting of every key, a delta of changes to try, or a plain list of pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// A (key, option) pair of interned string identifiers; -1 means none (or any,
// where an operation says so).
using KVPair = std::pair<long, long>;

// Descending order by key, then by option.
bool KeyOptionGreater(const KVPair& a, const KVPair& b);

class KVCache {
public:
    KVCache() = default;
    KVCache(std::initializer_list<KVPair> pairs); // appends each pair, as add()
    KVCache(const KVCache& other);
    KVCache(KVCache&& other) noexcept;
    KVCache& operator=(const KVCache& other);
    KVCache& operator=(KVCache&& other) noexcept;
    ~KVCache();

    // Sets the key's option in place, or appends the pair; negative keys are ignored.
    void Insert(long key, long option);
    void Insert(const KVPair& pair) { Insert(pair.first, pair.second); }
    // Appends unconditionally.
    void add(const KVPair& pair);

    // Option of the first pair with that key, or -1.
    long GetItem(long key) const;
    // Index of the first pair equal to `pair`, or -1.
    long Lookup(const KVPair& pair) const;
    // The pair at index i; (-1, -1) outside the list.
    KVPair GetKV(long i) const;

    std::size_t size() const { return mPairs.size() - mFront; }
    bool empty() const { return mPairs.size() == mFront; }
    void clear();

    // Remove and return an end pair; (0, 0) when empty. Both take constant
    // time (the front's room is given back once half the list is spent).
    KVPair pop_front();
    KVPair pop_back();

    // Insert() of every pair of `other` with a key >= 0, in order.
    void merge(const KVCache& other);
    // A copy with every pair of `other` whose key is >= 0 appended.
    KVCache operator+(const KVCache& other) const;
    KVCache& operator+=(const KVCache& other);

    // Equality of the pairs held, whatever their order.
    bool operator==(const KVCache& other) const;

    // True when some pair has that key.
    bool HasKey(long key) const;
    // Option of the last pair with that key; false when there is none.
    bool LastOption(long key, long* option) const;
    // True when `pair` occurs later than the first pair with its key (only
    // possible when a key was added twice).
    bool OccursAfterFirstOfKey(const KVPair& pair) const;

    std::span<const KVPair> Pairs() const {
        return std::span<const KVPair>(mPairs).subspan(mFront);
    }
    std::vector<KVPair>::const_iterator begin() const {
        return mPairs.begin() + static_cast<std::ptrdiff_t>(mFront);
    }
    std::vector<KVPair>::const_iterator end() const { return mPairs.end(); }
    // The same for equal pairs in any order; differs (almost always) otherwise.
    std::uint64_t UnorderedHash() const;

private:
    // Position of the first pair of every key, kept for long lists (the current
    // setting holds every key of the PPD and is searched on every menu redraw).
    // An open-addressed table of positions; the keys are read from the pairs.
    struct KeyIndex {
        // The key's first position, or -1.
        long Find(const std::vector<KVPair>& pairs, long key) const;
        // Records the position of a key not yet indexed; false, and nothing
        // recorded, when the key has one.
        bool Add(const std::vector<KVPair>& pairs, std::size_t position);
        // Forgets the key of the pair at position (still in pairs).
        void Remove(const std::vector<KVPair>& pairs, std::size_t position);

        std::vector<std::uint32_t> slots; // position + 1; 0 is free
        std::size_t count = 0;
        bool duplicateKeys = false;
    };

    const KeyIndex* Index() const;
    long FirstOfKey(long key) const;

    // The pairs are mPairs[mFront..]; positions in the index are positions
    // in mPairs.
    std::vector<KVPair> mPairs;
    std::size_t mFront = 0;
    mutable std::unique_ptr<KeyIndex> mIndex;
};
