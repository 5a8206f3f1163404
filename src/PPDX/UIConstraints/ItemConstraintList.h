// ItemConstraintList: the (key, option) pairs that one option of a key excludes.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "PPDX/UIConstraints/KVCache.h"

// Kind of constraint line a pair came from; accepted, not kept.
enum ConstraintType { kConstraintExcludes = 0, kConstraintRequires = 1 };

class ItemConstraintList {
public:
    ItemConstraintList() = default;
    explicit ItemConstraintList(long option) : mOption(option) {}
    ItemConstraintList(const ItemConstraintList&) = default;
    ItemConstraintList& operator=(const ItemConstraintList&) = default;
    virtual ~ItemConstraintList();

    void insert(const KVPair& pair) { mPairs.push_back(pair); }
    void insert(long key, long option, ConstraintType) { mPairs.emplace_back(key, option); }

    // A copy of entry i for the caller to keep, or null outside the list.
    std::unique_ptr<KVPair> operator[](long i) const;
    std::size_t size() const { return mPairs.size(); }

    // Appends the other list's pairs.
    ItemConstraintList& operator+=(const ItemConstraintList& other);
    // A copy of this list with the other's pairs appended; this list is unchanged.
    ItemConstraintList operator+(const ItemConstraintList& other) const;

    long Option() const { return mOption; }
    std::span<const KVPair> Pairs() const { return mPairs; }

private:
    long mOption = -1;
    std::vector<KVPair> mPairs;
};
