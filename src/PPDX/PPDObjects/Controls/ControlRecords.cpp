// Control records in a Settings store.
#include "PPDX/PPDObjects/Controls/ControlRecords.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace ControlRecords {

std::int32_t AddBytes(Settings& settings, std::uint32_t tag, std::uint32_t id, void const* data,
                      std::uint64_t size) {
    // Store sizes are 32-bit, so a larger block is refused before the store is touched.
    if (size > std::numeric_limits<std::uint32_t>::max())
        return kSettingsBadParam;
    // A null block always writes an empty record, whatever size was passed.
    if (!data)
        size = 0;
    return settings.Add(tag, id, data, static_cast<std::uint32_t>(size));
}

std::int32_t AddText(Settings& settings, std::uint32_t tag, std::uint32_t id, char const* text) {
    return AddBytes(settings, tag, id, text, text ? std::strlen(text) : 0);
}

std::int32_t AddMarker(Settings& settings, std::uint32_t tag, std::uint32_t id) {
    return AddValue(settings, tag, id, kControlMarkerByte);
}

std::int32_t RecordSize(Settings& settings, std::uint32_t tag, std::uint32_t id,
                        std::uint32_t& size) {
    size = 0;
    return settings.Get(tag, id, nullptr, &size);
}

std::int32_t ReadExact(Settings& settings, std::uint32_t tag, std::uint32_t id, void* value,
                       std::uint32_t valueSize, bool& read) {
    read = false;
    std::uint32_t size = 0;
    std::int32_t result = RecordSize(settings, tag, id, size);
    // On a size mismatch the result is 0 while read stays false, so the caller's value is left
    // unchanged.
    if (result != 0 || size != valueSize)
        return result;
    // Counts of 8 bytes are used as read; smaller numbers follow the store's byte order.
    bool swap = valueSize == 2 || valueSize == 4;
    unsigned char buffer[sizeof(std::int64_t)] = {};
    // The local buffer holds at most 8 bytes, so a larger value is refused.
    if (valueSize > sizeof buffer)
        return kSettingsBadParam;
    // Reading into the local buffer first means value changes only when the whole record was read.
    result = settings.Get(tag, id, buffer, &size, swap);
    if (result != 0 || size != valueSize)
        return result;
    std::memcpy(value, buffer, valueSize);
    read = true;
    return 0;
}

unsigned char* ReadBuffer(Settings& settings, std::uint32_t tag, std::uint32_t id,
                          std::int64_t& length) {
    length = 0;
    std::uint32_t size = 0;
    if (RecordSize(settings, tag, id, size) != 0 || size == 0)
        return nullptr;
    // The buffer comes from malloc, so whoever takes it releases it with free.
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    if (!buffer)
        return nullptr;
    std::uint32_t got = size;
    // A failed or short read frees the buffer and returns null, with length still 0.
    if (settings.Get(tag, id, buffer, &got) != 0 || got != size) {
        std::free(buffer);
        return nullptr;
    }
    length = size;
    return buffer;
}

std::uint32_t ItemRecordId(int id, std::int64_t k) {
    // Keeping k within 0..99 keeps the item ids of different controls apart. For example, id 7
    // with item 3 gives 703, while id 0 or k 100 gives 0.
    if (id <= 0 || k < 0 || k > 99)
        return 0;
    std::int64_t itemId = static_cast<std::int64_t>(id) * 100 + k;
    // Ids above 42949672 overflow the record id. Id 42949672 with k 95 still fits, but with k 96
    // it gives 0.
    if (itemId > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return static_cast<std::uint32_t>(itemId);
}

} // namespace ControlRecords
