// Reading and writing the records of one control in a Settings store: fixed
// size values (read only when the record has exactly that size), byte blocks,
// texts and one-byte markers. Values are written in host byte order; 2- and
// 4-byte values are read with the store's byte-order adjustment.
#pragma once

#include "core/Settings.h"

#include <cstdint>
#include <type_traits>

class CString;

namespace ControlRecords {

// Adds a block of bytes; a null block with size 0 adds an empty record.
std::int32_t AddBytes(Settings& settings, std::uint32_t tag, std::uint32_t id, void const* data,
                      std::uint64_t size);
// Adds the text's bytes without terminator.
std::int32_t AddText(Settings& settings, std::uint32_t tag, std::uint32_t id, char const* text);
// Adds a one-byte kind marker.
std::int32_t AddMarker(Settings& settings, std::uint32_t tag, std::uint32_t id);

template <typename T>
requires std::is_trivially_copyable_v<T> std::int32_t
AddValue(Settings& settings, std::uint32_t tag, std::uint32_t id, T const& value) {
    return AddBytes(settings, tag, id, &value, sizeof value);
}

// The record's size, or the store's error (-5751 when it is missing).
std::int32_t RecordSize(Settings& settings, std::uint32_t tag, std::uint32_t id,
                        std::uint32_t& size);

// Reads the record into value when its size is exactly sizeof(T). Returns the
// store's error when the record cannot be read, 0 otherwise; `read` tells
// whether value was set.
std::int32_t ReadExact(Settings& settings, std::uint32_t tag, std::uint32_t id, void* value,
                       std::uint32_t valueSize, bool& read);

template <typename T>
requires std::is_trivially_copyable_v<T> std::int32_t
ReadValue(Settings& settings, std::uint32_t tag, std::uint32_t id, T& value, bool& read) {
    return ReadExact(settings, tag, id, &value, sizeof value, read);
}

// True when the record exists with exactly sizeof(T) bytes and was read.
template <typename T>
requires std::is_trivially_copyable_v<T>
bool ReadValueIfPresent(Settings& settings, std::uint32_t tag, std::uint32_t id, T& value) {
    bool read = false;
    return ReadValue(settings, tag, id, value, read) == 0 && read;
}

// A new buffer (C allocator) with the record's bytes, or null when the record
// is missing, empty or cannot be read.
unsigned char* ReadBuffer(Settings& settings, std::uint32_t tag, std::uint32_t id,
                          std::int64_t& length);

// The record id of item k of the control saved under id (id * 100 + k), or 0
// when it does not fit a record id.
std::uint32_t ItemRecordId(int id, std::int64_t k);

} // namespace ControlRecords
