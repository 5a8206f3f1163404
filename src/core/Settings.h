// Settings: the tagged key/value store a document and its controls are saved
// into and rebuilt from. Items are keyed by a 32-bit tag and a 32-bit id and
// hold a byte block and 32-bit attributes; the flattened form is that of
// platform::TaggedCollection (see its header).
#pragma once

#include "platform/TaggedCollection.h"

#include <cstdint>
#include <memory>
#include <vector>

class SettingsStream;

// Status codes besides 0 and the collection's own (kSettingsItemNotFound and
// the damaged-block codes of platform/TaggedCollection.h).
inline constexpr int32_t kSettingsNoCollection = 1000;
inline constexpr int32_t kSettingsEmpty = 1001;
inline constexpr int32_t kSettingsPastLastItem = 1002;
inline constexpr int32_t kSettingsNoStream = 201;
inline constexpr int32_t kSettingsOutOfMemory = -108;
inline constexpr int32_t kSettingsBadParam = -50;
inline constexpr int32_t kSettingsItemNotFound = platform::kCollectionItemNotFound;
// Returned by FixEndianness for an item of a size it does not swap.
inline constexpr int32_t kSettingsCannotSwap = 1000;

inline constexpr uint32_t kSettingsLockAttribute = 0x80000000;

// The item whose value tells a store written in the other byte order.
inline constexpr uint32_t kSettingsPropertyCountTag = 3000;
inline constexpr uint32_t kSettingsPropertyCountId = 3002;

class Settings {
public:
    // A store with a new, empty collection.
    Settings();
    // Adopts a collection; a null one leaves the store invalid.
    explicit Settings(std::unique_ptr<platform::TaggedCollection> collection);
    Settings(Settings const& r);
    // Rebuilt from a flattened block; a null block gives -50.
    Settings(uint8_t const* block, uint64_t size);
    virtual ~Settings();

    Settings& operator=(Settings const& r);

    int32_t Add(uint32_t tag, uint32_t id, void const* data, uint32_t size);
    // With null data only *size is set to the item's size. With data, up to
    // *size bytes are copied and *size becomes the number copied; with swap,
    // FixEndianness is applied and its result returned.
    int32_t Get(uint32_t tag, uint32_t id, void* data, uint32_t* size, bool swap = false);
    // Replaces the data of an existing item.
    int32_t Set(uint32_t tag, uint32_t id, void const* data, uint32_t size);
    int32_t Remove(uint32_t tag, uint32_t id);
    // Sets (on) or clears the mask bits of the item's attributes.
    int32_t SetAttribute(uint32_t tag, uint32_t id, uint32_t mask, bool on);
    int32_t Lock(uint32_t tag, uint32_t id) {
        return SetAttribute(tag, id, kSettingsLockAttribute, true);
    }
    int32_t Unlock(uint32_t tag, uint32_t id) {
        return SetAttribute(tag, id, kSettingsLockAttribute, false);
    }

    // Iteration by index from 1; any out pointer may be null.
    int32_t First(uint32_t* tag, uint32_t* id, uint32_t* size, uint32_t* attributes);
    int32_t Next(uint32_t* tag, uint32_t* id, uint32_t* size, uint32_t* attributes);

    uint32_t Count() const;
    bool Empty() const { return Count() == 0; }
    bool Valid() const { return mValid; }
    int32_t LastError() const { return mLastError; }

    // The flattened collection.
    int32_t GetSettingsHandle(std::vector<uint8_t>& block);

    // Writes the flattened collection to the stream.
    int32_t Save(SettingsStream* stream);
    // Reads size bytes (all that is left when 0) and rebuilds the collection.
    int32_t Read(SettingsStream* stream, uint64_t size);

    // Byte-swaps numeric items of a store written in the other byte order.
    int32_t FixEndianness(void* data, uint32_t size, bool swap);

    platform::TaggedCollection const* Collection() const { return mCollection.get(); }

private:
    int32_t Result(int32_t status) { return mLastError = status; }
    int32_t Rebuild(uint8_t const* block, uint64_t size);
    int32_t ReadItemAtCursor(uint32_t* tag, uint32_t* id, uint32_t* size, uint32_t* attributes);
    bool ForeignByteOrder() const;

    int32_t mLastError = 0;
    bool mValid = false;
    std::unique_ptr<platform::TaggedCollection> mCollection;
    uint32_t mCursor = 0;
};
