// Settings: items, iteration, attributes, the byte-order rule, flattening and
// streams, and the string readers.
#include "core/Settings.h"

#include "KWOUtils/CString.h"
#include "core/SettingsStream.h"
#include "core/SettingsUtils.h"
#include "core/TextConverter.h"
#include "platform/cf/CFString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Packs four characters into a uint32 with the first in the top byte. For Tag("ABCD"), 'A' lands
// in bits 24 to 31 and 'D' in bits 0 to 7.
constexpr uint32_t Tag(char const (&s)[5]) {
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

int32_t AddString(Settings& s, uint32_t tag, uint32_t id, std::string const& v) {
    // Only the characters are stored, without a terminating zero, so a stored string's size is its
    // length.
    return s.Add(tag, id, v.data(), static_cast<uint32_t>(v.size()));
}

template <typename T> int32_t AddValue(Settings& s, uint32_t tag, uint32_t id, T v) {
    // The value's native bytes are stored, so byte order follows the machine running the test.
    return s.Add(tag, id, &v, sizeof v);
}

// Reverses the bytes: ByteSwapped<uint16_t>(0x0102) is 0x0201.
template <typename T> T ByteSwapped(T v) {
    T out;
    auto const* src = reinterpret_cast<uint8_t const*>(&v);
    auto* dst = reinterpret_cast<uint8_t*>(&out);
    for (size_t i = 0; i < sizeof v; ++i)
        dst[i] = src[sizeof v - 1 - i];
    return out;
}

struct ItemView {
    uint32_t tag, id, attributes;
    std::vector<uint8_t> data;
    // The defaulted equality lets two whole item lists be compared in one check.
    bool operator==(ItemView const&) const = default;
};

std::vector<ItemView> Items(Settings& s) {
    std::vector<ItemView> out;
    uint32_t tag, id, size, attrs;
    // Walks First then Next until either returns nonzero, reading each item into a buffer sized by
    // the size that call reported.
    for (int32_t r = s.First(&tag, &id, &size, &attrs); r == 0;
         r = s.Next(&tag, &id, &size, &attrs)) {
        ItemView v{tag, id, attrs, std::vector<uint8_t>(size)};
        EXPECT_EQ(s.Get(tag, id, v.data.data(), &size), 0);
        out.push_back(std::move(v));
    }
    return out;
}

// A store of many items of assorted sizes, tags and attributes.
Settings ManyItems() {
    Settings s;
    for (uint32_t i = 0; i < 3000; ++i) {
        // Values run from 0 to 96 bytes, so i = 0, 97, 194 and so on give empty values. Tags
        // spread over five neighbouring values.
        std::string value(i % 97, static_cast<char>('a' + i % 26));
        EXPECT_EQ(AddString(s, Tag("KyWd") + i % 5, 5001 + i, value), 0);
        // Every seventh item gets attribute bits with the top bit set.
        if (i % 7 == 0)
            s.SetAttribute(Tag("KyWd") + i % 5, 5001 + i, 0x80000000 | i, true);
    }
    // A 200000-byte item and one with all-ones tag and id and no data test the size and number
    // limits.
    std::vector<uint8_t> big(200000, 0xA5);
    EXPECT_EQ(s.Add(Tag("PSDt"), 1, big.data(), static_cast<uint32_t>(big.size())), 0);
    EXPECT_EQ(s.Add(0xFFFFFFFF, 0xFFFFFFFF, nullptr, 0), 0);
    return s;
}

std::string TempPath(char const* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("vexta-settings-") + std::to_string(getpid()) + "-" + name))
        .string();
}

} // namespace

TEST(Settings, AddGetSetRemove) {
    Settings s;
    ASSERT_TRUE(s.Valid());
    ASSERT_EQ(AddString(s, Tag("KyWd"), 5001, "*Duplex"), 0);
    ASSERT_EQ(AddString(s, Tag("KyWd"), 5001, "*InputSlot"), 0); // replaces
    EXPECT_EQ(s.Count(), 1u);

    uint32_t size = 999;
    // A null buffer asks only for the size: 10, the length of "*InputSlot".
    EXPECT_EQ(s.Get(Tag("KyWd"), 5001, nullptr, &size), 0);
    EXPECT_EQ(size, 10u);
    char buffer[32] = {};
    size = 4; // a short buffer takes only what fits
    EXPECT_EQ(s.Get(Tag("KyWd"), 5001, buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, size), "*Inp");

    // A missing item returns -5751 and LastError keeps that code until the next success resets it
    // to 0.
    EXPECT_EQ(s.Get(Tag("KyWd"), 5002, nullptr, &size), -5751);
    EXPECT_EQ(s.LastError(), -5751);
    EXPECT_EQ(AddString(s, Tag("KyWd"), 5002, "x"), 0);
    EXPECT_EQ(s.LastError(), 0);
    // Set changes only items that exist; it does not create one.
    EXPECT_EQ(s.Set(Tag("KyWd"), 5003, "y", 1), -5751);
    EXPECT_EQ(s.Set(Tag("KyWd"), 5002, "yz", 2), 0);
    size = sizeof buffer;
    EXPECT_EQ(s.Get(Tag("KyWd"), 5002, buffer, &size), 0);
    EXPECT_EQ(std::string(buffer, size), "yz");
    EXPECT_EQ(s.Remove(Tag("KyWd"), 5002), 0);
    EXPECT_EQ(s.Remove(Tag("KyWd"), 5002), -5751);
    // Null data with a nonzero size, and a null size pointer, both return -50.
    EXPECT_EQ(s.Add(1, 1, nullptr, 4), -50);
    EXPECT_EQ(s.Get(1, 1, buffer, nullptr), -50);
}

TEST(Settings, WithoutCollection) {
    // An empty collection pointer makes every call return 1000, and Empty reports true.
    Settings s(std::unique_ptr<platform::TaggedCollection>{});
    EXPECT_FALSE(s.Valid());
    EXPECT_EQ(s.LastError(), 1000);
    uint32_t size = 0;
    EXPECT_EQ(AddString(s, 1, 1, "a"), 1000);
    EXPECT_EQ(s.Get(1, 1, nullptr, &size), 1000);
    EXPECT_EQ(s.First(nullptr, nullptr, nullptr, nullptr), 1000);
    EXPECT_TRUE(s.Empty());
    std::vector<uint8_t> block;
    EXPECT_EQ(s.GetSettingsHandle(block), 1000);
}

TEST(Settings, IterationCodes) {
    Settings s;
    uint32_t tag = 0, id = 0, size = 0, attrs = 0;
    // On an empty store First gives 1001 and Next gives 1002. Past the last item Next keeps giving
    // 1002 and LastError records it.
    EXPECT_EQ(s.First(&tag, &id, &size, &attrs), 1001);
    EXPECT_EQ(s.Next(&tag, &id, &size, &attrs), 1002);

    AddString(s, 10, 1, "one");
    AddString(s, 20, 2, "three");
    EXPECT_EQ(s.First(&tag, &id, &size, &attrs), 0);
    EXPECT_EQ(tag, 10u);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(s.Next(&tag, &id, &size, &attrs), 0);
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(s.Next(&tag, &id, &size, &attrs), 1002);
    EXPECT_EQ(s.Next(nullptr, nullptr, nullptr, nullptr), 1002);
    EXPECT_EQ(s.LastError(), 1002);
    // First restarts the walk, and any out pointer may be null.
    EXPECT_EQ(s.First(&tag, nullptr, nullptr, nullptr), 0); // starts over
    EXPECT_EQ(tag, 10u);
}

TEST(Settings, AttributeBits) {
    Settings s;
    AddString(s, 1, 1, "v");
    uint32_t attrs = 0;
    auto read = [&] {
        s.First(nullptr, nullptr, nullptr, &attrs);
        return attrs;
    };
    // Worked trace: setting 0x105 gives 0x105, Lock adds the top bit for 0x80000105, clearing 0x4
    // gives 0x80000101, and Unlock removes only the top bit for 0x101.
    ASSERT_EQ(s.SetAttribute(1, 1, 0x00000105, true), 0);
    EXPECT_EQ(read(), 0x105u);
    ASSERT_EQ(s.Lock(1, 1), 0);
    EXPECT_EQ(read(), 0x80000105u);
    ASSERT_EQ(s.SetAttribute(1, 1, 0x00000004, false), 0);
    EXPECT_EQ(read(), 0x80000101u);
    ASSERT_EQ(s.Unlock(1, 1), 0);
    EXPECT_EQ(read(), 0x101u);
    EXPECT_EQ(s.Lock(1, 2), -5751);
}

// The property count (3000, 3002) tells a store written in the other byte order.
TEST(Settings, SwapRule) {
    struct Case {
        uint64_t count;
        bool swapped;
    };
    // 3 and 10000 read as native counts, while 10001 and above read as foreign.
    // ByteSwapped<uint64_t>(3) is 0x0300000000000000 and 200 becomes 0xC800000000000000, both far
    // above 10000.
    Case const cases[] = {
        {3, false},
        {10000, false},
        {10001, true},
        {ByteSwapped<uint64_t>(3), true},
        {ByteSwapped<uint64_t>(200), true}, // top bit set: still a count, not a sign
    };
    for (Case const& c : cases) {
        Settings s;
        AddValue<uint64_t>(s, 3000, 3002, c.count);
        AddValue<uint32_t>(s, 1, 4, 0x01020304);
        AddValue<uint16_t>(s, 1, 2, 0x0102);
        // The 70 bytes count up from 0, so any moved byte shows.
        std::vector<uint8_t> record(70);
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<uint8_t>(i);
        s.Add(1, 70, record.data(), 70);
        AddString(s, 1, 3, "abc");

        uint32_t v32 = 0, size = 4;
        uint16_t v16 = 0;
        EXPECT_EQ(s.Get(1, 4, &v32, &size, true), 0);
        // With the swap flag, 4- and 2-byte values are reversed only when the count marks the
        // store as foreign.
        EXPECT_EQ(v32, c.swapped ? 0x04030201u : 0x01020304u) << c.count;
        size = 2;
        EXPECT_EQ(s.Get(1, 2, &v16, &size, true), 0);
        EXPECT_EQ(v16, c.swapped ? 0x0201 : 0x0102) << c.count;

        std::vector<uint8_t> got(70);
        size = 70;
        EXPECT_EQ(s.Get(1, 70, got.data(), &size, true), 0);
        std::vector<uint8_t> expected = record;
        // In a 70-byte item only bytes 0 to 1 (as 16 bits) and bytes 2 to 5 (as 32 bits) are
        // reversed. The rest stay as stored.
        if (c.swapped) {
            std::swap(expected[0], expected[1]);
            std::swap(expected[2], expected[5]);
            std::swap(expected[3], expected[4]);
        }
        EXPECT_EQ(got, expected) << c.count;

        // Other sizes stay as read; in a foreign store they report 1000.
        char text[3];
        size = 3;
        EXPECT_EQ(s.Get(1, 3, text, &size, true), c.swapped ? 1000 : 0);
        EXPECT_EQ(std::string(text, 3), "abc");
        uint64_t count = 0;
        size = 8;
        // The 8-byte count item itself is not swapped and reports 1000 in a foreign store, like
        // the 3-byte string.
        EXPECT_EQ(s.Get(3000, 3002, &count, &size, true), c.swapped ? 1000 : 0);
        EXPECT_EQ(count, c.count);

        // Without the swap flag nothing changes.
        size = 4;
        EXPECT_EQ(s.Get(1, 4, &v32, &size, false), 0);
        EXPECT_EQ(v32, 0x01020304u);
    }
    Settings noCount;
    AddValue<uint32_t>(noCount, 1, 4, 7);
    uint32_t v = 0, size = 4;
    // Without a count item the store is read as native.
    EXPECT_EQ(noCount.Get(1, 4, &v, &size, true), 0);
    EXPECT_EQ(v, 7u);
}

TEST(Settings, CopyAndAssignmentAreIndependent) {
    Settings a;
    AddString(a, 1, 1, "a");
    Settings b(a);
    Settings c;
    AddString(c, 9, 9, "gone");
    // Assignment drops c's own item, and neither the copy nor the assigned store follows later
    // changes to a.
    c = a;
    AddString(a, 2, 2, "only in a");
    EXPECT_EQ(a.Count(), 2u);
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(c.Count(), 1u);
    uint32_t size = 0;
    EXPECT_EQ(c.Get(9, 9, nullptr, &size), -5751);
}

TEST(Settings, RoundTripThroughBlockAndStreams) {
    Settings original = ManyItems();
    std::vector<ItemView> items = Items(original);
    // 3002 items: the 3000 loop items plus the large item and the all-ones item.
    ASSERT_EQ(items.size(), 3002u);

    std::vector<uint8_t> block;
    ASSERT_EQ(original.GetSettingsHandle(block), 0);
    Settings fromBlock(block.data(), block.size());
    EXPECT_EQ(fromBlock.LastError(), 0);
    EXPECT_EQ(Items(fromBlock), items);

    MemorySettingsStream memory;
    ASSERT_EQ(original.Save(&memory), 0);
    // Save writes exactly the bytes GetSettingsHandle produces.
    EXPECT_EQ(memory.Bytes(), block);
    Settings fromMemory;
    ASSERT_EQ(fromMemory.Read(&memory, 0), 0);
    EXPECT_EQ(Items(fromMemory), items);

    std::string path = TempPath("roundtrip");
    {
        FileSettingsStream out(path, FileSettingsStream::Mode::Write);
        ASSERT_EQ(original.Save(&out), 0);
        ASSERT_TRUE(out.Close());
    }
    FileSettingsStream in(path, FileSettingsStream::Mode::Read);
    Settings fromFile;
    AddString(fromFile, 77, 77, "replaced by the read");
    // Read replaces what the store held: the item 77 added above is gone after the read.
    ASSERT_EQ(fromFile.Read(&in, block.size()), 0);
    EXPECT_EQ(Items(fromFile), items);
    std::filesystem::remove(path);
}

TEST(Settings, UnusableStreamsAndDamagedBlocks) {
    Settings s;
    AddString(s, 1, 1, "keep");
    // A null stream, a missing file, a folder and an unwritable path all return 201 and leave the
    // single item in place.
    EXPECT_EQ(s.Save(nullptr), 201);
    EXPECT_EQ(s.Read(nullptr, 0), 201);
    FileSettingsStream missing(TempPath("missing/none"), FileSettingsStream::Mode::Read);
    EXPECT_EQ(s.Read(&missing, 0), 201);
    FileSettingsStream folder(std::filesystem::temp_directory_path().string(),
                              FileSettingsStream::Mode::Read);
    EXPECT_EQ(s.Read(&folder, 0), 201);
    FileSettingsStream unwritable(TempPath("missing/none"), FileSettingsStream::Mode::Write);
    EXPECT_EQ(s.Save(&unwritable), 201);
    EXPECT_EQ(s.Count(), 1u);

    Settings nullBlock(nullptr, 0);
    // A null block records -50 but still leaves a usable store.
    EXPECT_EQ(nullBlock.LastError(), -50);
    EXPECT_TRUE(nullBlock.Valid());

    // A damaged block read from a stream leaves an empty store and its code.
    std::vector<uint8_t> block;
    s.GetSettingsHandle(block);
    // Dropping the last byte makes the size recorded in the block disagree with the bytes present.
    block.pop_back();
    MemorySettingsStream cut(block);
    EXPECT_EQ(s.Read(&cut, 0), platform::kFlattenedBadItemSize);
    EXPECT_TRUE(s.Empty());
    EXPECT_TRUE(s.Valid());

    // Asking for more than the stream holds reads what is there.
    block.push_back('p');
    // Putting back one byte of any value restores the block's length, and the read succeeds even
    // though the asked size is far beyond the stream.
    MemorySettingsStream whole(block);
    EXPECT_EQ(s.Read(&whole, 1u << 30), 0);
    EXPECT_EQ(s.Count(), 1u);

    // These bytes are not a flattened block, so the store reports kFlattenedBadMagic and stays
    // empty.
    std::vector<uint8_t> garbage = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0};
    Settings fromGarbage(garbage.data(), garbage.size());
    EXPECT_EQ(fromGarbage.LastError(), platform::kFlattenedBadMagic);
    EXPECT_TRUE(fromGarbage.Empty());
}

TEST(SettingsUtils, StringReaders) {
    Settings s;
    AddString(s, Tag("KyWd"), 5001, "*MediaType");
    AddString(s, Tag("KyWd"), 5002, "");
    auto name = cf::Adopt(cf::String::CreateWithUTF8("Papier glacé 紙"));
    // The name is stored in its external form under a separate tag, and GetSettingsCFString must
    // rebuild an equal string.
    std::vector<uint8_t> external = CFStringToExternal(name.get());
    s.Add(Tag("LcCF"), 5001, external.data(), static_cast<uint32_t>(external.size()));

    // The unique_ptr owns the returned CString; Size counts the 10 characters without a
    // terminator.
    std::unique_ptr<CString> keyword(GetSettingsString(&s, Tag("KyWd"), 5001));
    ASSERT_TRUE(keyword);
    EXPECT_STREQ(*keyword, "*MediaType");
    EXPECT_EQ(keyword->Size(), 10u);
    // An empty value reads back as nullptr, the same as a missing item or a null store.
    EXPECT_EQ(GetSettingsString(&s, Tag("KyWd"), 5002), nullptr);
    EXPECT_EQ(GetSettingsString(&s, Tag("KyWd"), 5003), nullptr);
    EXPECT_EQ(GetSettingsString(nullptr, Tag("KyWd"), 5001), nullptr);

    auto back = cf::Adopt(GetSettingsCFString(&s, Tag("LcCF"), 5001));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Equal(*name));
    EXPECT_EQ(GetSettingsCFString(&s, Tag("LcCF"), 5002), nullptr);
    EXPECT_EQ(GetSettingsCFString(nullptr, Tag("LcCF"), 5001), nullptr);
}
