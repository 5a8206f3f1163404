// ItemConstraintList: the (key, option) pairs that one option of a key excludes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "PPDX/UIConstraints/KVCache.h"

// Kind of constraint line a pair came from; accepted, not kept.
enum ConstraintType { kConstraintExcludes = 0, kConstraintRequires = 1 };

class ItemConstraintList {
public:
    ItemConstraintList() = default;
    explicit ItemConstraintList(long option) : mOption(option) {}
    ItemConstraintList(const ItemConstraintList& other);
    ItemConstraintList& operator=(const ItemConstraintList& other);
    ItemConstraintList(ItemConstraintList&& other) noexcept;
    ItemConstraintList& operator=(ItemConstraintList&& other) noexcept;
    virtual ~ItemConstraintList();

    void insert(const KVPair& pair);
    void insert(long key, long option, ConstraintType) { insert(KVPair(key, option)); }

    // A copy of entry i for the caller to keep, or null outside the list.
    std::unique_ptr<KVPair> operator[](long i) const;
    std::size_t size() const { return mSize; }

    // Appends the other list's pairs.
    ItemConstraintList& operator+=(const ItemConstraintList& other);
    // A copy of this list with the other's pairs appended; this list is unchanged.
    ItemConstraintList operator+(const ItemConstraintList& other) const;

    long Option() const { return mOption; }
    std::span<const KVPair> Pairs() const { return {Data(), mSize}; }
    // Drops every pair and the room they took.
    void Release();
    // Makes the list show the count pairs at `pairs` without owning them:
    // their owner (a tree building its lists at once) keeps them for the
    // list's life, and for the life of any list moved from it. A copy owns
    // its pairs, and a later insert moves them to a heap array of the list's
    // own.
    void Borrow(KVPair* pairs, std::size_t count);

private:
    const KVPair* Data() const { return mCapacity == 1 ? &mSingle : mHeap; }
    KVPair* Data() { return mCapacity == 1 ? &mSingle : mHeap; }
    // Pairs that fit before the list must move.
    std::size_t Room() const { return mCapacity == kBorrowed ? mSize : mCapacity; }
    void Reserve(std::size_t capacity);

    static constexpr std::uint32_t kBorrowed = 0;

    long mOption = -1;
    // Most options exclude a single pair: it is kept in place; longer lists
    // live on the heap (capacity above 1) or in their tree's block (borrowed).
    std::uint32_t mSize = 0;
    std::uint32_t mCapacity = 1;
    union {
        KVPair mSingle{};
        KVPair* mHeap;
    };
};
