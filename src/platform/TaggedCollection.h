// TaggedCollection: the tagged item collection behind the settings store.
//
// Items are keyed by a 32-bit tag and a 32-bit id; each holds a byte block and
// 32-bit attributes. Items keep the order in which they were first added; adding
// an item whose tag and id already exist replaces its data in place (index and
// attributes stay). Indexed access counts from 1.
//
// Flattened form, version 1 (every number big-endian, no padding):
//
//   offset  size  field
//   0       4     magic "VXTC" (0x56 0x58 0x54 0x43)
//   4       2     format version, 1
//   6       2     flags, 0 (any other value is refused)
//   8       4     item count N
//   12            N items, in index order, each:
//                   0   4  tag
//                   4   4  id
//                   8   4  attributes
//                   12  4  data size S
//                   16  S  data bytes
//
// The block ends exactly after the last item. Reading refuses a block that is
// truncated, has another magic or version, announces more items than its bytes
// can hold, has an item whose size runs past the end, repeats a tag and id, or
// has bytes after the last item; the collection is then left empty. Nothing is
// allocated beyond what the block itself can fill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace platform {

// Status codes of the collection service (0 is success).
inline constexpr std::int32_t kCollectionNoError = 0;
inline constexpr std::int32_t kCollectionParamError = -50;
inline constexpr std::int32_t kCollectionOutOfMemory = -108;
inline constexpr std::int32_t kCollectionItemNotFound = -5751;
inline constexpr std::int32_t kCollectionIndexNotFound = -5752;
// Damaged flattened blocks.
inline constexpr std::int32_t kFlattenedTruncated = -5760;
inline constexpr std::int32_t kFlattenedBadMagic = -5761;
inline constexpr std::int32_t kFlattenedBadVersion = -5762;
inline constexpr std::int32_t kFlattenedBadCount = -5763;
inline constexpr std::int32_t kFlattenedBadItemSize = -5764;
inline constexpr std::int32_t kFlattenedDuplicateItem = -5765;
inline constexpr std::int32_t kFlattenedTrailingBytes = -5766;

inline constexpr std::uint16_t kFlattenedVersion = 1;
inline constexpr std::size_t kFlattenedHeaderSize = 12;
inline constexpr std::size_t kFlattenedItemHeaderSize = 16;

class TaggedCollection {
public:
    struct Item {
        std::uint32_t tag = 0;
        std::uint32_t id = 0;
        std::uint32_t attributes = 0;
        std::vector<std::uint8_t> data;
    };

    TaggedCollection() = default;
    TaggedCollection(const TaggedCollection&) = default;
    TaggedCollection& operator=(const TaggedCollection&) = default;
    TaggedCollection(TaggedCollection&&) noexcept = default;
    TaggedCollection& operator=(TaggedCollection&&) noexcept = default;

    // Adds a new item (attributes 0) or replaces the data of an existing one.
    std::int32_t Add(std::uint32_t tag, std::uint32_t id, std::span<const std::uint8_t> data);
    // Replaces the data of an existing item; kCollectionItemNotFound otherwise.
    std::int32_t Replace(std::uint32_t tag, std::uint32_t id, std::span<const std::uint8_t> data);
    std::int32_t Remove(std::uint32_t tag, std::uint32_t id);
    // Sets the bits of mask in the item's attributes to those of value.
    std::int32_t SetAttributes(std::uint32_t tag, std::uint32_t id, std::uint32_t mask,
                               std::uint32_t value);

    const Item* Find(std::uint32_t tag, std::uint32_t id) const;
    // The item at index (1 to Count()), or null.
    const Item* IndexedItem(std::uint32_t index) const;
    std::uint32_t Count() const { return static_cast<std::uint32_t>(mItems.size()); }
    void Clear();

    std::vector<std::uint8_t> Flatten() const;
    // Rebuilds the collection from a flattened block. On any error the
    // collection is left empty and the error is returned.
    std::int32_t Unflatten(std::span<const std::uint8_t> block);

private:
    static std::uint64_t Key(std::uint32_t tag, std::uint32_t id) {
        return (std::uint64_t{tag} << 32) | id;
    }
    Item* FindMutable(std::uint32_t tag, std::uint32_t id);
    std::int32_t ReadItems(std::span<const std::uint8_t> block);

    std::vector<Item> mItems;
    std::unordered_map<std::uint64_t, std::size_t> mIndex; // key -> position in mItems
};

} // namespace platform
