// The client identifier: choice of the Ethernet interface, the time value and
// its never-repeating stamp; and the bundle identifier texts.
#include "credentials/ClientID.h"
#include "credentials/BundleID.h"

#include <net/if.h>
#include <net/if_arp.h>
#include <sys/time.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ClientIDTest, NextTimeStampNeverRepeats) {
    struct Case {
        TimeStamp previous, now, expected;
    };
    // NextTimeStamp returns now when it is later than previous. Otherwise it returns previous plus
    // one microsecond, carrying into seconds after 999999.
    const Case cases[] = {
        {{100, 5}, {100, 6}, {100, 6}}, // later: the clock's own time
        {{100, 5}, {101, 0}, {101, 0}},
        {{100, 5}, {100, 5}, {100, 6}}, // same: one microsecond on
        {{100, 999999}, {100, 999999}, {101, 0}},
        {{100, 7}, {100, 5}, {100, 8}}, // earlier (stamps bumped ahead, clock set back)
        {{100, 7}, {99, 0}, {100, 8}},
    };
    for (const Case& c : cases) {
        TimeStamp next = NextTimeStamp(c.previous, c.now);
        EXPECT_EQ(next.seconds, c.expected.seconds);
        EXPECT_EQ(next.microseconds, c.expected.microseconds);
    }

    // Across 20000 quick calls, each stamp must be strictly greater than the last, even when the
    // clock has not moved.
    TimeStamp last = GetSeconds();
    for (int i = 0; i < 20000; ++i) {
        TimeStamp next = GetSeconds();
        ASSERT_GT(next, last);
        last = next;
    }
}

TEST(ClientIDTest, TimeValueTakesBits8To11OfMicroseconds) {
    // The value is seconds << 4, with bits 8 to 11 of the microseconds in bits 24 to 27. Seconds
    // 0x01234567 give 0x12345670, and 0x0A00 supplies the A in 0x1A345670. For 0xF0000001 the top
    // bits shift out, leaving 0x10.
    EXPECT_EQ(GUIDTimeValue({1, 0}), 0x10u);
    EXPECT_EQ(GUIDTimeValue({0x01234567, 0x0A00}), 0x1A345670u);
    EXPECT_EQ(GUIDTimeValue({0xF0000001, 0x00FF}), 0x00000010u); // high bits shift out
}

TEST(ClientIDTest, CreateGUIDLayout) {
    timeval before{};
    gettimeofday(&before, nullptr);
    std::uint8_t guid[16];
    // The 0xEE fill shows that CreateGUID itself writes the zeros checked in bytes 10 to 15.
    std::memset(guid, 0xEE, sizeof guid);
    ASSERT_EQ(CreateGUID(guid), 0);
    timeval after{};
    gettimeofday(&after, nullptr);

    std::uint8_t mac[6];
    goGetMACAddress(mac);
    // Bytes 0 to 5 equal the interface address that goGetMACAddress reports.
    EXPECT_EQ(std::memcmp(guid, mac, 6), 0);
    // Bytes 6 to 9 are read as a 32-bit value, lowest byte first.
    std::uint32_t value = guid[6] | guid[7] << 8 | guid[8] << 16 | std::uint32_t{guid[9]} << 24;
    // Apart from bits 24 to 27 and the low four, the value is the seconds << 4.
    const std::uint32_t mask = ~(0xFu << 24) & ~0xFu;
    bool matches = false;
    // Any second from before the call to one second after it is accepted, since the clock moves on
    // and GetSeconds can bump the stamp ahead.
    for (auto sec = before.tv_sec; sec <= after.tv_sec + 1; ++sec)
        matches |= (value & mask) == (static_cast<std::uint32_t>(sec << 4) & mask);
    EXPECT_TRUE(matches) << std::hex << value;
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(guid[i], 0) << i;
    EXPECT_EQ(CreateGUID(nullptr), -1);
}

TEST(ClientIDTest, SelectsFirstNonLoopbackEthernetInterface) {
    auto iface = [](const char* name, unsigned flags, unsigned short type,
                    std::vector<std::uint8_t> address, bool device) {
        return NetworkInterface{name, flags, type, std::move(address), device};
    };
    const std::vector<std::uint8_t> a = {0x02, 0x42, 0xAC, 0x11, 0, 2};
    const std::vector<std::uint8_t> b = {0x00, 0x1B, 0x21, 0x3C, 0x4D, 0x5E};
    const std::vector<std::uint8_t> zero(6, 0);
    using List = std::vector<NetworkInterface>;
    struct Case {
        const char* what;
        List interfaces;
        std::optional<std::vector<std::uint8_t>> expected;
    };
    // The cases skip loopback interfaces, ARPHRD_NONE links, all-zero addresses and addresses that
    // are not exactly six bytes. Among the rest, the first with device set wins over earlier
    // virtual ones; with none set, the first in the list wins.
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"loopback only", {iface("lo", IFF_LOOPBACK, ARPHRD_LOOPBACK, zero, false)}, std::nullopt},
        {"skips loopback, tunnels and zero addresses",
         {iface("lo", IFF_LOOPBACK, ARPHRD_LOOPBACK, zero, false),
          iface("tun0", 0, ARPHRD_NONE, {}, false), iface("dummy0", 0, ARPHRD_ETHER, zero, false),
          iface("eth0", IFF_UP, ARPHRD_ETHER, a, false)},
         a},
        {"first of the virtual ones",
         {iface("veth1", 0, ARPHRD_ETHER, a, false), iface("veth2", 0, ARPHRD_ETHER, b, false)},
         a},
        {"a device before virtual links",
         {iface("docker0", 0, ARPHRD_ETHER, a, false), iface("enp3s0", 0, ARPHRD_ETHER, b, true)},
         b},
        {"six bytes only",
         {iface("ib0", 0, ARPHRD_ETHER, std::vector<std::uint8_t>(20, 1), true)},
         std::nullopt},
    };
    for (const Case& c : cases) {
        auto found = SelectEthernetAddress(c.interfaces);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.what;
        if (found) {
            EXPECT_TRUE(std::equal(found->begin(), found->end(), c.expected->begin())) << c.what;
        }
    }
}

TEST(ClientIDTest, BundleIdentifierTexts) {
    // GetBundleID gives the same pointer on every call and is not adopted.
    // CreatePostscriptDataFileKey returns a new string, adopted here, that consists of the bundle
    // identifier with a fixed prefix.
    const cf::String* id = GetBundleID();
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id, GetBundleID());
    EXPECT_TRUE(id->EqualsUTF8("com.vexta.print.VextaFeaturesPDE"));
    auto key = cf::Adopt(CreatePostscriptDataFileKey());
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->EqualsUTF8("KWO.PSData.com.vexta.print.VextaFeaturesPDE"));
}

} // namespace
