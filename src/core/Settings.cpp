// Settings: store operations over the tagged collection.
#include "core/Settings.h"

#include "core/SettingsStream.h"

#include <algorithm>
#include <cstring>
#include <new>

using platform::TaggedCollection;

namespace {

// Read grows its buffer by at most this many bytes per stream read.
constexpr uint64_t kReadChunk = 64 * 1024;
// A property count above this can only be a count written in the other byte order.
constexpr uint64_t kForeignCountThreshold = 10000;

std::span<const uint8_t> Bytes(void const* data, uint32_t size) {
    // A null pointer gives an empty span whatever the size. Add and Set have already refused null
    // with a non-zero size.
    return {static_cast<uint8_t const*>(data), data ? size : 0};
}

void Swap16(uint8_t* p) {
    std::swap(p[0], p[1]);
}

void Swap32(uint8_t* p) {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

} // namespace

// On bad_alloc, mCollection stays null and mValid false. Every later store operation then returns
// kSettingsNoCollection.
Settings::Settings() {
    try {
        mCollection = std::make_unique<TaggedCollection>();
        mValid = true;
    } catch (std::bad_alloc const&) {
        mLastError = kSettingsOutOfMemory;
    }
}

Settings::Settings(std::unique_ptr<TaggedCollection> collection)
    : mCollection(std::move(collection)) {
    mValid = mCollection != nullptr;
    mLastError = mValid ? 0 : kSettingsNoCollection;
}

// Only the collection is copied. mCursor starts at 0, so an iteration in progress is not carried
// over.
Settings::Settings(Settings const& r) : mLastError(0) {
    try {
        if (r.mCollection) {
            mCollection = std::make_unique<TaggedCollection>(*r.mCollection);
            mValid = true;
        } else {
            mLastError = kSettingsNoCollection;
        }
    } catch (std::bad_alloc const&) {
        mLastError = kSettingsOutOfMemory;
    }
}

Settings::Settings(uint8_t const* block, uint64_t size) : Settings() {
    if (!mValid)
        return;
    if (!block) {
        mLastError = kSettingsBadParam;
        return;
    }
    // The unflatten status is left in LastError.
    Rebuild(block, size);
}

Settings::~Settings() = default;

Settings& Settings::operator=(Settings const& r) {
    if (this == &r)
        return *this;
    try {
        // If make_unique throws, mCollection is never assigned, so the old collection and mValid
        // survive. The cursor is reset in either case.
        mCollection = r.mCollection ? std::make_unique<TaggedCollection>(*r.mCollection) : nullptr;
        mValid = mCollection != nullptr;
        mLastError = mValid ? 0 : kSettingsNoCollection;
    } catch (std::bad_alloc const&) {
        mLastError = kSettingsOutOfMemory;
    }
    mCursor = 0;
    return *this;
}

// Only called with a collection present. The cursor is reset because the item order may change.
int32_t Settings::Rebuild(uint8_t const* block, uint64_t size) {
    mCursor = 0;
    return Result(mCollection->Unflatten({block, static_cast<size_t>(size)}));
}

int32_t Settings::Add(uint32_t tag, uint32_t id, void const* data, uint32_t size) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    if (!data && size != 0)
        return Result(kSettingsBadParam);
    return Result(mCollection->Add(tag, id, Bytes(data, size)));
}

int32_t Settings::Get(uint32_t tag, uint32_t id, void* data, uint32_t* size, bool swap) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    if (!size)
        return Result(kSettingsBadParam);
    TaggedCollection::Item const* item = mCollection->Find(tag, id);
    if (!item)
        return Result(kSettingsItemNotFound);
    uint32_t itemSize = static_cast<uint32_t>(item->data.size());
    if (!data) {
        *size = itemSize;
        return Result(0);
    }
    // Example: an 8-byte item with *size 4 copies 4 bytes and returns 0. Truncation is not an
    // error, and swapping then sees only the 4 copied bytes.
    uint32_t n = std::min(*size, itemSize);
    if (n > 0)
        std::memcpy(data, item->data.data(), n);
    *size = n;
    if (!swap)
        return Result(0);
    return Result(FixEndianness(data, n, swap));
}

int32_t Settings::Set(uint32_t tag, uint32_t id, void const* data, uint32_t size) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    if (!data && size != 0)
        return Result(kSettingsBadParam);
    return Result(mCollection->Replace(tag, id, Bytes(data, size)));
}

int32_t Settings::Remove(uint32_t tag, uint32_t id) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    return Result(mCollection->Remove(tag, id));
}

int32_t Settings::SetAttribute(uint32_t tag, uint32_t id, uint32_t mask, bool on) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    // The mask selects which attribute bits change, and the value is either all of them or none.
    return Result(mCollection->SetAttributes(tag, id, mask, on ? mask : 0));
}

int32_t Settings::ReadItemAtCursor(uint32_t* tag, uint32_t* id, uint32_t* size,
                                   uint32_t* attributes) {
    // Callers check mCollection before calling this. An index past the last item gives null,
    // reported as kSettingsPastLastItem.
    TaggedCollection::Item const* item = mCollection->IndexedItem(mCursor);
    if (!item)
        return Result(kSettingsPastLastItem);
    if (tag)
        *tag = item->tag;
    if (id)
        *id = item->id;
    if (size)
        *size = static_cast<uint32_t>(item->data.size());
    if (attributes)
        *attributes = item->attributes;
    return Result(0);
}

int32_t Settings::First(uint32_t* tag, uint32_t* id, uint32_t* size, uint32_t* attributes) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    // The cursor is set even for an empty store. With 0 items, a following Next leaves it at 1 and
    // reports kSettingsPastLastItem.
    mCursor = 1;
    if (mCollection->Count() == 0)
        return Result(kSettingsEmpty);
    return ReadItemAtCursor(tag, id, size, attributes);
}

int32_t Settings::Next(uint32_t* tag, uint32_t* id, uint32_t* size, uint32_t* attributes) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    // Stay one past the end so that every further Next keeps reporting it.
    if (mCursor <= mCollection->Count())
        ++mCursor;
    return ReadItemAtCursor(tag, id, size, attributes);
}

uint32_t Settings::Count() const {
    return mCollection ? mCollection->Count() : 0;
}

int32_t Settings::GetSettingsHandle(std::vector<uint8_t>& block) {
    if (!mCollection)
        return Result(kSettingsNoCollection);
    try {
        block = mCollection->Flatten();
    } catch (std::bad_alloc const&) {
        return Result(kSettingsOutOfMemory);
    }
    return Result(0);
}

int32_t Settings::Save(SettingsStream* stream) {
    if (!stream || !stream->Usable())
        return Result(kSettingsNoStream);
    if (!mCollection)
        return Result(kSettingsNoCollection);
    std::vector<uint8_t> block;
    // GetSettingsHandle has already recorded its error in mLastError. A failed stream write is
    // reported as kSettingsNoStream.
    if (GetSettingsHandle(block) != 0)
        return mLastError;
    return Result(stream->Write(block) ? 0 : kSettingsNoStream);
}

int32_t Settings::Read(SettingsStream* stream, uint64_t size) {
    if (!stream || !stream->Usable())
        return Result(kSettingsNoStream);
    if (!mCollection)
        return Result(kSettingsNoCollection);
    if (size == 0)
        size = stream->Remaining();
    // Grow with what the stream really yields, never by the size asked for alone.
    std::vector<uint8_t> block;
    try {
        while (block.size() < size) {
            // Example: a size of 150000 reads chunks of 65536, 65536 and 18928. If the first read
            // yields only 10 bytes, the block shrinks to 10 and the loop stops, so a false size
            // costs at most one chunk.
            uint64_t want = std::min<uint64_t>(kReadChunk, size - block.size());
            size_t old = block.size();
            block.resize(old + want);
            uint64_t got = stream->Read(block.data() + old, want);
            block.resize(old + got);
            if (got < want)
                break;
        }
    } catch (std::bad_alloc const&) {
        // Out of memory empties the existing collection rather than leaving old items in place.
        mCollection->Clear();
        return Result(kSettingsOutOfMemory);
    }
    // A short read still rebuilds from the bytes actually read.
    return Rebuild(block.data(), block.size());
}

bool Settings::ForeignByteOrder() const {
    TaggedCollection::Item const* count =
        mCollection ? mCollection->Find(kSettingsPropertyCountTag, kSettingsPropertyCountId)
                    : nullptr;
    // Only an 8-byte count item is considered. Any other size, or no such item, means native
    // order.
    if (!count || count->data.size() != 8)
        return false;
    uint64_t value;
    std::memcpy(&value, count->data.data(), sizeof value);
    // The count is read in host order. A modest count written in the other byte order reads back
    // as a huge value, hence the threshold.
    return value > kForeignCountThreshold;
}

int32_t Settings::FixEndianness(void* data, uint32_t size, bool swap) {
    // Nothing is swapped unless swap is asked for, data is present and the store is foreign. In
    // all other cases the result is 0 for any size.
    if (!swap || !data || !ForeignByteOrder())
        return 0;
    uint8_t* p = static_cast<uint8_t*>(data);
    switch (size) {
    case 4:
        Swap32(p);
        return 0;
    case 2:
        Swap16(p);
        return 0;
    // A 70-byte item has its first 2 bytes and the 4 at offset 2 swapped; the other 64 bytes are
    // left unchanged.
    case 70:
        Swap16(p);
        Swap32(p + 2);
        return 0;
    default:
        return kSettingsCannotSwap;
    }
}
