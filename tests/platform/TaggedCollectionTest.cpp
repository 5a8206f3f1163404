// TaggedCollection: replacement, removal, and reading damaged flattened blocks.
#include "platform/TaggedCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::TaggedCollection;

namespace {

std::vector<uint8_t> B(std::string const& s) {
    return {s.begin(), s.end()};
}

// Big-endian: 0x01020304 gives the bytes 01, 02, 03, 04.
std::vector<uint8_t> U32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (auto const& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Twelve bytes: the four-byte magic, a 16-bit version and 16-bit flags, then the 32-bit item
// count.
std::vector<uint8_t> Header(uint32_t count, uint16_t version = 1, uint16_t flags = 0) {
    return Cat({B("VXTC"),
                {uint8_t(version >> 8), uint8_t(version), uint8_t(flags >> 8), uint8_t(flags)},
                U32(count)});
}

// Each item is four 32-bit fields (tag, id, attributes and size) followed by the data. The
// declared size is separate so a case can make it disagree with the data.
std::vector<uint8_t> ItemBytes(uint32_t tag, uint32_t id, uint32_t attrs, std::string const& data,
                               uint32_t declaredSize) {
    return Cat({U32(tag), U32(id), U32(attrs), U32(declaredSize), B(data)});
}

std::vector<uint8_t> ItemBytes(uint32_t tag, uint32_t id, std::string const& data) {
    return ItemBytes(tag, id, 0, data, static_cast<uint32_t>(data.size()));
}

} // namespace

// Adding an existing tag and id replaces the data in place, keeping its index and attributes.
// IndexedItem counts from 1 and gives null outside 1 to Count.
TEST(TaggedCollection, ReplaceKeepsPlaceAndAttributesRemoveShifts) {
    TaggedCollection c;
    ASSERT_EQ(c.Add(1, 1, B("a")), 0);
    ASSERT_EQ(c.Add(1, 2, B("b")), 0);
    ASSERT_EQ(c.Add(2, 1, B("c")), 0);
    // Attributes start at zero, so mask 0xF0 with value 0x50 leaves 0x50.
    ASSERT_EQ(c.SetAttributes(1, 1, 0xF0, 0x50), 0);
    ASSERT_EQ(c.Add(1, 1, B("new")), 0);
    EXPECT_EQ(c.Count(), 3u);
    EXPECT_EQ(c.IndexedItem(1)->data, B("new"));
    EXPECT_EQ(c.IndexedItem(1)->attributes, 0x50u);

    // Removing the second item shifts the one after it down to index 2.
    ASSERT_EQ(c.Remove(1, 2), 0);
    EXPECT_EQ(c.Remove(1, 2), platform::kCollectionItemNotFound);
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_EQ(c.IndexedItem(2)->tag, 2u);
    EXPECT_EQ(c.Find(2, 1)->data, B("c"));
    EXPECT_EQ(c.IndexedItem(0), nullptr);
    EXPECT_EQ(c.IndexedItem(3), nullptr);
    // Replace does not add, so an unknown pair gives not-found.
    EXPECT_EQ(c.Replace(9, 9, B("x")), platform::kCollectionItemNotFound);
}

TEST(TaggedCollection, FlattenedLayoutIsBigEndian) {
    TaggedCollection c;
    c.Add(0x4B795764 /* KyWd */, 5001, B("Res"));
    c.SetAttributes(0x4B795764, 5001, ~0u, 0x80000001);
    std::vector<uint8_t> expected =
        Cat({Header(1), ItemBytes(0x4B795764, 5001, 0x80000001, "Res", 3)});
    EXPECT_EQ(c.Flatten(), expected);

    TaggedCollection back;
    ASSERT_EQ(back.Unflatten(expected), 0);
    EXPECT_EQ(back.Flatten(), expected);
    // An empty collection flattens to a header with a count of 0.
    EXPECT_EQ(TaggedCollection().Flatten(), Header(0));
}

// Every damaged block gives its code and leaves the collection empty.
TEST(TaggedCollection, DamagedBlocks) {
    // The block is 46 bytes: 12 of header, 16 plus 2 for the first item, and 16 for the empty
    // second. Dropping 2 bytes leaves the second item's 16-byte record short.
    std::vector<uint8_t> good = Cat({Header(2), ItemBytes(1, 1, "ab"), ItemBytes(1, 2, "")});
    struct Case {
        char const* what;
        std::vector<uint8_t> block;
        int32_t code;
    };
    // Both five-byte blocks are shorter than a header, yet only the one with the right magic
    // counts as truncated.
    Case const cases[] = {
        {"empty", {}, platform::kFlattenedTruncated},
        {"short header", B("VXTC\x00"), platform::kFlattenedTruncated},
        {"other magic", Cat({B("VXTD"), std::vector<uint8_t>(good.begin() + 4, good.end())}),
         platform::kFlattenedBadMagic},
        {"short other magic", B("PK\x03\x04\x00"), platform::kFlattenedBadMagic},
        {"version 2", Cat({Header(0, 2)}), platform::kFlattenedBadVersion},
        {"flags set", Cat({Header(0, 1, 1)}), platform::kFlattenedBadVersion},
        {"absurd count", Header(0xFFFFFFFF), platform::kFlattenedBadCount},
        {"count beyond block", Cat({Header(2), ItemBytes(1, 1, "")}), platform::kFlattenedBadCount},
        {"cut inside second header", std::vector<uint8_t>(good.begin(), good.end() - 2),
         platform::kFlattenedTruncated},
        {"size beyond block", Cat({Header(1), ItemBytes(1, 1, 0, "ab", 3)}),
         platform::kFlattenedBadItemSize},
        {"huge size", Cat({Header(1), ItemBytes(1, 1, 0, "ab", 0xFFFFFFF0)}),
         platform::kFlattenedBadItemSize},
        {"duplicate item", Cat({Header(2), ItemBytes(1, 1, "a"), ItemBytes(1, 1, "b")}),
         platform::kFlattenedDuplicateItem},
        {"trailing bytes", Cat({good, B("x")}), platform::kFlattenedTrailingBytes},
    };
    // The old item makes a Count of 0 show that a failed Unflatten clears what was there.
    for (Case const& c : cases) {
        TaggedCollection collection;
        collection.Add(7, 7, B("old"));
        EXPECT_EQ(collection.Unflatten(c.block), c.code) << c.what;
        EXPECT_EQ(collection.Count(), 0u) << c.what;
    }
    TaggedCollection collection;
    EXPECT_EQ(collection.Unflatten(good), 0);
    EXPECT_EQ(collection.Count(), 2u);
}
