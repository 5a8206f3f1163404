/*
 * Builds the 16-byte client identifier from an Ethernet address of the machine and a
 * process-unique time stamp. ListInterfaces reads the link-layer entries of getifaddrs into
 * NetworkInterface records, and SelectEthernetAddress picks one, preferring an interface backed by
 * a device. goGetMACAddress copies that address out and answers 0 or kNotFound. GetSeconds keeps
 * the last stamp under a mutex and moves it on with NextTimeStamp, and GUIDTimeValue folds the
 * stamp into the 32-bit word that CreateGUID stores after the address.
 */
#include "credentials/ClientID.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

// The status goGetMACAddress returns when the buffer is null or no address qualifies.
constexpr int kNotFound = 5;
constexpr std::uint32_t kMicrosecondsPerSecond = 1'000'000;

std::vector<NetworkInterface> ListInterfaces() {
    std::vector<NetworkInterface> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (const ifaddrs* entry = all; entry; entry = entry->ifa_next) {
        // Only AF_PACKET entries carry a sockaddr_ll with the hardware address and type; entries
        // of other families for the same interface are skipped.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetworkInterface item;
        item.name = entry->ifa_name;
        item.flags = entry->ifa_flags;
        item.hardwareType = link->sll_hatype;
        // sll_halen is clamped to the eight bytes of sll_addr, so a larger stated length cannot
        // read past it.
        std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
        item.address.assign(link->sll_addr, link->sll_addr + length);
        std::error_code error;
        // The error_code overload does not throw; a failed check leaves hasDevice false, so the
        // interface counts as virtual.
        item.hasDevice = std::filesystem::exists("/sys/class/net/" + item.name + "/device", error);
        list.push_back(std::move(item));
    }
    freeifaddrs(all);
    return list;
}

} // namespace

TimeStamp NextTimeStamp(TimeStamp previous, TimeStamp now) {
    if (now > previous)
        return now;
    // A clock that stands still or steps back must still give a new stamp.
    TimeStamp next = previous;
    // Example: previous {5, 999999} and a clock that stood still give {6, 0}.
    if (++next.microseconds >= kMicrosecondsPerSecond) {
        next.microseconds = 0;
        ++next.seconds;
    }
    return next;
}

TimeStamp GetSeconds() {
    static std::mutex mutex;
    static TimeStamp last;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    TimeStamp now{static_cast<std::uint64_t>(tv.tv_sec), static_cast<std::uint32_t>(tv.tv_usec)};
    std::lock_guard lock(mutex);
    last = NextTimeStamp(last, now);
    return last;
}

std::uint32_t GUIDTimeValue(TimeStamp stamp) {
    // Example: seconds 1 and microseconds 768 (0x300) give 0x10 from the shift; bits 8 to 11 of
    // 768 are 3, which go into bits 24 to 27, so the result is 0x03000010. The cast keeps only the
    // low 32 bits of seconds << 4.
    std::uint32_t value = static_cast<std::uint32_t>(stamp.seconds << 4);
    return (value & ~(0xFu << 24)) | ((stamp.microseconds >> 8) & 0xFu) << 24;
}

std::optional<std::array<std::uint8_t, kMACAddressLength>>
SelectEthernetAddress(std::span<const NetworkInterface> interfaces) {
    auto usable = [](const NetworkInterface& item) {
        return item.hardwareType == ARPHRD_ETHER && !(item.flags & IFF_LOOPBACK) &&
               item.address.size() == kMACAddressLength &&
               std::any_of(item.address.begin(), item.address.end(),
                           [](std::uint8_t b) { return b != 0; });
    };
    const NetworkInterface* chosen = nullptr;
    // A device-backed usable interface ends the search at once; otherwise the first usable one is
    // kept, so for a virtual link listed before a physical card, the card wins.
    for (const NetworkInterface& item : interfaces) {
        if (!usable(item))
            continue;
        if (item.hasDevice) {
            chosen = &item;
            break;
        }
        if (!chosen)
            chosen = &item;
    }
    if (!chosen)
        return std::nullopt;
    std::array<std::uint8_t, kMACAddressLength> address;
    std::copy(chosen->address.begin(), chosen->address.end(), address.begin());
    return address;
}

int goGetMACAddress(std::uint8_t* address) {
    if (!address)
        return kNotFound;
    memset(address, 0, kMACAddressLength);
    auto found = SelectEthernetAddress(ListInterfaces());
    if (!found)
        return kNotFound;
    std::copy(found->begin(), found->end(), address);
    return 0;
}

int CreateGUID(std::uint8_t* guid) {
    if (!guid)
        return -1;
    memset(guid, 0, kClientIDLength);
    goGetMACAddress(guid); // zeros stay when there is no interface
    std::uint32_t value = GUIDTimeValue(GetSeconds());
    // Bytes 6 to 9 get the time value, least significant byte first; bytes 10 to 15 stay zero from
    // the memset.
    for (int i = 0; i < 4; ++i)
        guid[kMACAddressLength + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return 0;
}
