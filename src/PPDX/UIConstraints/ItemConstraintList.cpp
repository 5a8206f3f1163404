/*
 * Keeps one option's excluded pairs in one of three forms chosen by mCapacity: 1 holds a single
 * pair in place, above 1 owns a heap array, and 0 shows pairs borrowed from their owner. Reserve
 * moves the pairs to an owned heap array whenever more room is needed, so a borrowed or in-place
 * list becomes owned on growth. Release returns any form to the empty in-place one.
 */
#include "PPDX/UIConstraints/ItemConstraintList.h"

#include <algorithm>
#include <new>

// Members start as an empty in-place list, so the copy owns its pairs even when the source borrows
// them.
ItemConstraintList::ItemConstraintList(const ItemConstraintList& other) : mOption(other.mOption) {
    *this += other;
}

ItemConstraintList& ItemConstraintList::operator=(const ItemConstraintList& other) {
    if (this != &other) {
        mOption = other.mOption;
        if (mCapacity == kBorrowed)
            Release(); // the borrowed pairs are not this list's to overwrite
        mSize = 0;
        *this += other;
    }
    return *this;
}

ItemConstraintList::ItemConstraintList(ItemConstraintList&& other) noexcept
    : mOption(other.mOption), mSize(other.mSize), mCapacity(other.mCapacity) {
    // Heap and borrowed pointers are both taken over. The source is reset to an empty in-place
    // list, so its destructor frees nothing.
    if (mCapacity != 1)
        mHeap = other.mHeap;
    else
        new (&mSingle) KVPair(other.mSingle);
    other.mSize = 0;
    other.mCapacity = 1;
    new (&other.mSingle) KVPair();
}

ItemConstraintList& ItemConstraintList::operator=(ItemConstraintList&& other) noexcept {
    if (this != &other) {
        Release();
        mOption = other.mOption;
        mSize = other.mSize;
        mCapacity = other.mCapacity;
        if (mCapacity != 1)
            mHeap = other.mHeap;
        else
            new (&mSingle) KVPair(other.mSingle);
        other.mSize = 0;
        other.mCapacity = 1;
        new (&other.mSingle) KVPair();
    }
    return *this;
}

ItemConstraintList::~ItemConstraintList() {
    Release();
}

void ItemConstraintList::Release() {
    // Only capacity above 1 is owned, so borrowed pairs (capacity 0) are never deleted.
    if (mCapacity > 1)
        delete[] mHeap;
    mSize = 0;
    mCapacity = 1;
    new (&mSingle) KVPair();
}

void ItemConstraintList::Borrow(KVPair* pairs, std::size_t count) {
    Release();
    if (count == 0)
        return;
    mHeap = pairs;
    mSize = static_cast<std::uint32_t>(count);
    mCapacity = kBorrowed;
}

void ItemConstraintList::Reserve(std::size_t capacity) {
    if (capacity <= Room())
        return;
    // Capacity 1 means the pair in place: a heap array has room for two at least.
    capacity = std::max<std::size_t>(capacity, 2);
    auto* heap = new KVPair[capacity];
    // A borrowed list has Room equal to its size, so any growth lands here and copies its pairs
    // out, leaving the owner's block untouched.
    std::copy_n(Data(), mSize, heap);
    if (mCapacity > 1)
        delete[] mHeap;
    mHeap = heap;
    mCapacity = static_cast<std::uint32_t>(capacity);
}

void ItemConstraintList::insert(const KVPair& pair) {
    if (mSize == Room())
        Reserve(std::max<std::size_t>(2, 2 * static_cast<std::size_t>(mSize)));
    Data()[mSize++] = pair;
}

std::unique_ptr<KVPair> ItemConstraintList::operator[](long i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= mSize)
        return nullptr;
    return std::make_unique<KVPair>(Data()[i]);
}

ItemConstraintList& ItemConstraintList::operator+=(const ItemConstraintList& other) {
    // Taking the other's count first also makes adding a list to itself safe.
    const std::size_t add = other.mSize;
    Reserve(static_cast<std::size_t>(mSize) + add);
    std::copy_n(other.Data(), add, Data() + mSize);
    mSize += static_cast<std::uint32_t>(add);
    return *this;
}

ItemConstraintList ItemConstraintList::operator+(const ItemConstraintList& other) const {
    ItemConstraintList sum(*this);
    sum += other;
    return sum;
}
