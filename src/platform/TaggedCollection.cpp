// TaggedCollection: item storage and the flattened form described in the header.
#include "platform/TaggedCollection.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace platform {

namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'X', 'T', 'C'};

// Writes big-endian numbers and raw bytes into a block sized beforehand.
class Writer {
public:
    // No bounds checks: Flatten sizes the output exactly before writing.
    explicit Writer(std::uint8_t* p) : mPos(p) {}
    void U16(std::uint16_t v) {
        *mPos++ = static_cast<std::uint8_t>(v >> 8);
        *mPos++ = static_cast<std::uint8_t>(v);
    }
    void U32(std::uint32_t v) {
        U16(static_cast<std::uint16_t>(v >> 16));
        U16(static_cast<std::uint16_t>(v));
    }
    // The n > 0 test keeps memcpy from being given the data() of an empty vector, which may be
    // null.
    void Bytes(const std::uint8_t* p, std::size_t n) {
        if (n > 0)
            std::memcpy(mPos, p, n);
        mPos += n;
    }

private:
    std::uint8_t* mPos;
};

// The bytes promote to int before shifting, so p[0] << 8 loses no bits.
std::uint16_t GetU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Data longer than the 32-bit flattened size field can express is refused as a parameter error.
bool SizeFits(std::size_t size) {
    return size <= std::numeric_limits<std::uint32_t>::max();
}

} // namespace

// mIndex maps a key to a position in mItems; the pointer lasts only until mItems next changes.
TaggedCollection::Item* TaggedCollection::FindMutable(std::uint32_t tag, std::uint32_t id) {
    auto it = mIndex.find(Key(tag, id));
    return it == mIndex.end() ? nullptr : &mItems[it->second];
}

const TaggedCollection::Item* TaggedCollection::Find(std::uint32_t tag, std::uint32_t id) const {
    auto it = mIndex.find(Key(tag, id));
    return it == mIndex.end() ? nullptr : &mItems[it->second];
}

const TaggedCollection::Item* TaggedCollection::IndexedItem(std::uint32_t index) const {
    // One-based: index 0 and anything above Count() give null.
    if (index == 0 || index > mItems.size())
        return nullptr;
    return &mItems[index - 1];
}

std::int32_t TaggedCollection::Add(std::uint32_t tag, std::uint32_t id,
                                   std::span<const std::uint8_t> data) {
    if (!SizeFits(data.size()))
        return kCollectionParamError;
    try {
        // An existing key keeps its position and attributes; only the data changes.
        if (Item* item = FindMutable(tag, id)) {
            item->data.assign(data.begin(), data.end());
            return kCollectionNoError;
        }
        Item item{tag, id, 0, std::vector<std::uint8_t>(data.begin(), data.end())};
        mItems.push_back(std::move(item));
        // The item is pushed before it is indexed; if indexing throws, it is popped again so
        // mItems and mIndex stay in step.
        try {
            mIndex.emplace(Key(tag, id), mItems.size() - 1);
        } catch (...) {
            mItems.pop_back();
            throw;
        }
    } catch (const std::bad_alloc&) {
        return kCollectionOutOfMemory;
    }
    return kCollectionNoError;
}

std::int32_t TaggedCollection::Replace(std::uint32_t tag, std::uint32_t id,
                                       std::span<const std::uint8_t> data) {
    Item* item = FindMutable(tag, id);
    if (!item)
        return kCollectionItemNotFound;
    if (!SizeFits(data.size()))
        return kCollectionParamError;
    try {
        item->data.assign(data.begin(), data.end());
    } catch (const std::bad_alloc&) {
        return kCollectionOutOfMemory;
    }
    return kCollectionNoError;
}

std::int32_t TaggedCollection::Remove(std::uint32_t tag, std::uint32_t id) {
    auto it = mIndex.find(Key(tag, id));
    if (it == mIndex.end())
        return kCollectionItemNotFound;
    // pos is copied out before the index erase invalidates the iterator.
    std::size_t pos = it->second;
    mIndex.erase(it);
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(pos));
    // Items after the removed one move down by one.
    for (std::size_t i = pos; i < mItems.size(); ++i)
        mIndex[Key(mItems[i].tag, mItems[i].id)] = i;
    return kCollectionNoError;
}

std::int32_t TaggedCollection::SetAttributes(std::uint32_t tag, std::uint32_t id,
                                             std::uint32_t mask, std::uint32_t value) {
    Item* item = FindMutable(tag, id);
    if (!item)
        return kCollectionItemNotFound;
    // Example: attributes 1010, mask 0110, value 0100 (binary) give 1000 | 0100 = 1100; bits
    // outside the mask stay.
    item->attributes = (item->attributes & ~mask) | (value & mask);
    return kCollectionNoError;
}

void TaggedCollection::Clear() {
    mItems.clear();
    mIndex.clear();
}

// The size is 12 header bytes plus 16 and the data per item: items of 3 and 0 bytes make 12 + 19 +
// 16 = 47.
std::vector<std::uint8_t> TaggedCollection::Flatten() const {
    std::size_t total = kFlattenedHeaderSize;
    for (const Item& item : mItems)
        total += kFlattenedItemHeaderSize + item.data.size();
    std::vector<std::uint8_t> out(total);
    Writer w(out.data());
    w.Bytes(kMagic, sizeof kMagic);
    w.U16(kFlattenedVersion);
    // The flags word is always written as 0 because reading refuses anything else.
    w.U16(0);
    w.U32(Count());
    for (const Item& item : mItems) {
        w.U32(item.tag);
        w.U32(item.id);
        w.U32(item.attributes);
        w.U32(static_cast<std::uint32_t>(item.data.size()));
        w.Bytes(item.data.data(), item.data.size());
    }
    return out;
}

// Clearing first means a failed read never leaves old and new items mixed; a bad_alloc from
// ReadItems becomes kCollectionOutOfMemory and also ends empty.
std::int32_t TaggedCollection::Unflatten(std::span<const std::uint8_t> block) {
    Clear();
    std::int32_t result;
    try {
        result = ReadItems(block);
    } catch (const std::bad_alloc&) {
        result = kCollectionOutOfMemory;
    }
    if (result != kCollectionNoError)
        Clear();
    return result;
}

std::int32_t TaggedCollection::ReadItems(std::span<const std::uint8_t> block) {
    // A short block counts as bad magic only when its four magic bytes are present and wrong;
    // "VXTC" followed by two bytes is truncated.
    if (block.size() < kFlattenedHeaderSize)
        return block.size() >= 4 && !std::equal(kMagic, kMagic + 4, block.data())
                   ? kFlattenedBadMagic
                   : kFlattenedTruncated;
    const std::uint8_t* p = block.data();
    if (!std::equal(kMagic, kMagic + 4, p))
        return kFlattenedBadMagic;
    // Version and flags are checked together, so a nonzero flags word reports
    // kFlattenedBadVersion.
    if (GetU16(p + 4) != kFlattenedVersion || GetU16(p + 6) != 0)
        return kFlattenedBadVersion;
    std::uint32_t count = GetU32(p + 8);

    std::size_t offset = kFlattenedHeaderSize;
    std::size_t remaining = block.size() - offset;
    // Every item needs at least its header, so the count is bounded by the block.
    if (count > remaining / kFlattenedItemHeaderSize)
        return kFlattenedBadCount;
    // The count check above bounds these reservations: a 112-byte block leaves 100 bytes, room for
    // at most 6 item headers, so a count of 7 is refused before anything is reserved.
    mItems.reserve(count);
    mIndex.reserve(count);

    for (std::uint32_t i = 0; i < count; ++i) {
        remaining = block.size() - offset;
        if (remaining < kFlattenedItemHeaderSize)
            return kFlattenedTruncated;
        const std::uint8_t* h = p + offset;
        Item item{GetU32(h), GetU32(h + 4), GetU32(h + 8), {}};
        std::uint32_t size = GetU32(h + 12);
        offset += kFlattenedItemHeaderSize;
        // The size is compared against the bytes left after the header, so no sum can overflow;
        // offset never exceeds the block size here.
        if (size > block.size() - offset)
            return kFlattenedBadItemSize;
        // Duplicates are caught before the data is copied.
        if (mIndex.contains(Key(item.tag, item.id)))
            return kFlattenedDuplicateItem;
        item.data.assign(p + offset, p + offset + size);
        offset += size;
        mIndex.emplace(Key(item.tag, item.id), mItems.size());
        mItems.push_back(std::move(item));
    }
    // Every item fitted, yet unread bytes remain, so the block is refused rather than partly
    // accepted.
    if (offset != block.size())
        return kFlattenedTrailingBytes;
    return kCollectionNoError;
}

} // namespace platform
