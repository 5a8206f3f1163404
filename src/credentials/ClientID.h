// The 16-byte client identifier packed into every credential record: the
// machine's Ethernet address and a time stamp that never repeats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t kClientIDLength = 16;
inline constexpr std::size_t kMACAddressLength = 6;

// Writes the identifier into `guid` (16 bytes): the Ethernet address (zeros
// when there is none), the time value of the GetSeconds stamp little-endian
// (seconds << 4, bits 24 to 27 from bits 8 to 11 of the microseconds), then
// zeros. 0, or -1 for a null buffer.
int CreateGUID(std::uint8_t* guid);

// A time of day in seconds and microseconds.
struct TimeStamp {
    std::uint64_t seconds = 0;
    std::uint32_t microseconds = 0;
    auto operator<=>(const TimeStamp&) const = default;
};

// The current time of day, always later than the result of the call before,
// so that no two calls in a process give the same stamp. Thread-safe.
TimeStamp GetSeconds();

// The stamp GetSeconds gives at time `now` after it last gave `previous`:
// `now` when later, else `previous` one microsecond on.
TimeStamp NextTimeStamp(TimeStamp previous, TimeStamp now);

// The time value of the identifier for a stamp.
std::uint32_t GUIDTimeValue(TimeStamp stamp);

// One network interface as the system lists it.
struct NetworkInterface {
    std::string name;
    unsigned flags = 0;                // IFF_* flags
    unsigned short hardwareType = 0;   // ARPHRD_* type
    std::vector<std::uint8_t> address; // hardware address
    bool hasDevice = false;            // backed by a device, not a virtual link
};

// The address of the primary Ethernet interface among `interfaces`: the first
// non-loopback Ethernet interface with a non-zero 6-byte address, those backed
// by a device first. None when there is no such interface.
std::optional<std::array<std::uint8_t, kMACAddressLength>>
SelectEthernetAddress(std::span<const NetworkInterface> interfaces);

// Copies the primary Ethernet address of this machine into `address`
// (6 bytes). 0 when one was found, else 5 and `address` is left zero.
int goGetMACAddress(std::uint8_t* address);
