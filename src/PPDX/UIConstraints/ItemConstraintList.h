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

private:
    const KVPair* Data() const { return mCapacity > 1 ? mHeap : &mSingle; }
    KVPair* Data() { return mCapacity > 1 ? mHeap : &mSingle; }
    void Reserve(std::size_t capacity);

    long mOption = -1;
    // Most options exclude a single pair: it is kept in place; longer lists
    // live on the heap (capacity above 1).
    std::uint32_t mSize = 0;
    std::uint32_t mCapacity = 1;
    union {
        KVPair mSingle{};
        KVPair* mHeap;
    };
};
