// Exchange block allocation and field access.
#include "printercomm/SharedMemoryList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using BlockPtr = std::unique_ptr<SharedMemoryList, SharedMemoryListDeleter>;

// Every byte of the block, padding included, must start at zero.
TEST(SharedMemoryList, NewBlockIsZeroFilled) {
    BlockPtr block(NewSharedMemoryList());
    ASSERT_NE(block, nullptr);
    auto* bytes = reinterpret_cast<const unsigned char*>(block.get());
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(SharedMemoryList),
                            [](unsigned char b) { return b == 0; }));
}

TEST(SharedMemoryList, FieldTextStopsAtWidthWithoutNul) {
    char field[4] = {'a', 'b', 'c', 'd'};
    // Reading stops at the array's width when no nul is found, and a null field reads as empty.
    EXPECT_EQ(SharedListFieldText(field), "abcd");
    EXPECT_EQ(SharedListFieldText(nullptr, 4), "");
}

// An 8-byte field stores at most 7 bytes of text and keeps a nul. The setter returns true only
// when the whole text fits. It cuts only at a character boundary and zeroes every byte after the
// stored text.
TEST(SharedMemoryList, SetFieldTextCutsAtWholeCharactersAndZeroFills) {
    struct {
        std::string text;
        std::string stored;
        bool whole;
    } const rows[] = {
        {"abc", "abc", true},
        {"abcdefg", "abcdefg", true},
        {"abcdefgh", "abcdefg", false},
        {"abcdef\xC3\xA9", "abcdef", false},            // 2-byte character across the end
        {"abcd\xE2\x82\xAC", "abcd\xE2\x82\xAC", true}, // 3-byte character fills it exactly
        {"abcde\xE2\x82\xAC", "abcde", false},
        {"abcd\xF0\x9F\x98\x80", "abcd", false}, // 4-byte character
        {"abc\xF0\x9F\x98\x80", "abc\xF0\x9F\x98\x80", true},
        {"a\x80\x80\x80\x80\x80\x80\x80", "a\x80\x80\x80\x80\x80\x80",
         false}, // not UTF-8: plain cut
    };
    for (const auto& row : rows) {
        char field[8];
        // Prefilling with 'x' makes it visible whether the setter zeroes the tail.
        std::fill(std::begin(field), std::end(field), 'x');
        EXPECT_EQ(SetSharedListFieldText(field, row.text), row.whole) << row.text;
        EXPECT_EQ(SharedListFieldText(field), row.stored) << row.text;
        EXPECT_TRUE(std::all_of(field + row.stored.size(), std::end(field), [](char c) {
            return c == 0;
        })) << row.text;
    }
}

TEST(SharedMemoryList, FieldNumbers) {
    struct {
        const char* text;
        long value;
    } const reads[] = {{"3500", 3500}, {"", 0}, {" 12x", 12}, {"-1", -1}, {"+7", 7}, {"abc", 0}};
    for (const auto& row : reads) {
        char field[5] = {};
        SetSharedListFieldText(field, row.text);
        EXPECT_EQ(SharedListFieldNumber(field), row.value) << row.text;
    }

    struct {
        long value;
        const char* text; // in a 5-byte field
    } const writes[] = {{3500, "3500"}, {0, "0"}, {-1, "-1"}, {100000, "9999"}, {-50000, "-999"}};
    for (const auto& row : writes) {
        char field[5];
        SetSharedListFieldNumber(field, row.value);
        EXPECT_EQ(SharedListFieldText(field), row.text) << row.value;
    }
}

TEST(SharedMemoryList, StoredCountsStayWithinTheSlots) {
    BlockPtr block(NewSharedMemoryList());
    SetSharedListFieldText(block->entryCount, "3500");
    SetSharedListFieldText(block->watermarkCount, "99");
    // The stored counts are clamped: 3500 reads as 3000, 99 as 20, and a negative count as 0.
    EXPECT_EQ(SharedListStoredEntryCount(*block), 3000u);
    EXPECT_EQ(SharedListStoredWatermarkCount(*block), 20u);
    SetSharedListFieldText(block->entryCount, "-4");
    EXPECT_EQ(SharedListStoredEntryCount(*block), 0u);
}

} // namespace
