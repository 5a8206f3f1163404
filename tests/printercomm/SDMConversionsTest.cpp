// Block ↔ list conversions: byte-order mark, server preset, caps, reset flag,
// whole-character cuts, __replace.
#include "printercomm/SDMConversions.h"

#include "platform/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using BlockPtr = std::unique_ptr<SharedMemoryList, SharedMemoryListDeleter>;
using Entries = std::vector<std::pair<std::wstring, std::wstring>>;

// A list as the module returns it: the module owns the text, so this one
// points into strings the test keeps.
class ModuleList {
public:
    // The entries are moved in first and the pairs are then taken from each string's buffer, so
    // every pair points at text this object keeps; mEntries is never changed afterwards, which
    // keeps those pointers valid.
    explicit ModuleList(Entries entries) : mEntries(std::move(entries)) {
        for (auto& [key, value] : mEntries)
            mPairs.push_back({key.data(), value.data()});
        // This is set only after the loop, because a push_back can move mPairs' buffer and an
        // address taken earlier would no longer be the data.
        mList = {mPairs.size(), mPairs.data()};
    }
    // Declaring the copy constructor also removes the implicit move, so the object never leaves
    // the place where its pointers were built.
    ModuleList(const ModuleList&) = delete; // the pairs point into mEntries
    ModuleList& operator=(const ModuleList&) = delete;
    // The pointer is to a member, so it is usable only while this ModuleList is in scope.
    const SDMKeyValueList* get() const { return &mList; }

private:
    Entries mEntries;
    std::vector<SDMKeyValue> mPairs;
    SDMKeyValueList mList{};
};

// A list built for the module (C allocator), released at scope end.
struct BuiltList {
    // The list starts zeroed, so the destructor is handed a count of 0 and null pairs when an
    // ASSERT ends the test before any conversion fills it.
    SDMKeyValueList list{};
    ~BuiltList() { FreeSDMList(&list); }
    // The text is copied into a std::wstring that outlives the list; i is not checked, so it must
    // be below list.count.
    std::wstring Key(size_t i) const { return list.pairs[i].key; }
    std::wstring Value(size_t i) const { return list.pairs[i].value; }
};

class SDMConversions : public ::testing::Test {
protected:
    // Each test gets a fresh block, which the deleter releases. The two global flags are set by
    // the module-to-block conversion and read by the reverse one, so they are cleared here to keep
    // one test's state out of the next.
    void SetUp() override {
        block.reset(NewSharedMemoryList());
        ASSERT_NE(block, nullptr);
        gotSharedListFromJP = false;
        gotServerPresetFromJP = false;
    }
    void TearDown() override {
        gotSharedListFromJP = false;
        gotServerPresetFromJP = false;
    }

    // The count is written first, then keys and values into slots 0 to n-1, as the panel side
    // would. Nothing checks n against the slot count, so callers keep their lists short.
    void Fill(const std::vector<std::pair<std::string, std::string>>& entries) {
        SetSharedListFieldNumber(block->entryCount, static_cast<long>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            SetSharedListFieldText(block->keys[i], entries[i].first);
            SetSharedListFieldText(block->values[i], entries[i].second);
        }
    }

    // A linear search that returns the first entry with the key. A missing key records a non-fatal
    // failure and returns empty, so the test goes on to its remaining checks.
    std::wstring ValueOf(const BuiltList& built, const std::wstring& key) {
        for (size_t i = 0; i < built.list.count; ++i)
            if (built.Key(i) == key)
                return built.Value(i);
        ADD_FAILURE() << "no entry for the key";
        return {};
    }

    BlockPtr block;
};

// When a mark leads the value, every mark in it is stored as the six letters (row one). Without a
// leading mark, the raw bytes EF BB BF are kept (row two).
TEST_F(SDMConversions, ByteOrderMarkTravelsAsLettersOnlyWhenItLeads) {
    struct {
        std::wstring fromModule;
        std::string inBlock;
    } const rows[] = {
        {L"\uFEFFabc\uFEFFdef", "EFBBBFabcEFBBBFdef"}, // at the start and in the middle
        {L"abc\uFEFFdef", "abc\xEF\xBB\xBF"
                          "def"},          // only in the middle: unchanged
        {L"abcEFBBBFdef", "abcEFBBBFdef"}, // letters in the middle stay letters
        {L"\uFEFF", "EFBBBF"},
        {L"", ""},
    };
    // Each row converts to the block and back, and must return the module's exact string, so the
    // two directions stay inverse for all five inputs, including the empty one.
    for (const auto& row : rows) {
        ModuleList returned({{L"Key", row.fromModule}});
        ASSERT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), returned.get()), 0);
        EXPECT_EQ(SharedListFieldText(block->values[0]), row.inBlock);

        BuiltList sent;
        ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&sent.list, block.get()), 0);
        ASSERT_EQ(sent.list.count, 1u);
        EXPECT_EQ(sent.Value(0), row.fromModule) << row.inBlock;
    }
}

// Leading letters make the conversion rewrite every occurrence, including A's trailing one. B has
// no leading letters, so its trailing "EFBBBF" is sent as plain text.
TEST_F(SDMConversions, MarkLettersAtTheStartBecomeMarksForTheModule) {
    Fill({{"A", "EFBBBFxEFBBBF"}, {"B", "xEFBBBF"}});
    BuiltList sent;
    ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&sent.list, block.get()), 0);
    EXPECT_EQ(sent.Value(0), L"\uFEFFx\uFEFF");
    EXPECT_EQ(sent.Value(1), L"xEFBBBF");
}

// The module-to-block conversion takes a snapshot and sets gotSharedListFromJP, and also
// gotServerPresetFromJP when PresetName is non-empty. The next build sends an empty PresetName
// only if some value differs from the snapshot, and it clears both flags either way.
TEST_F(SDMConversions, ServerPresetNameIsClearedOnlyAfterAChange) {
    struct {
        const char* name;
        std::wstring returnedPreset;
        bool changeB;
        std::wstring sentPreset;
    } const rows[] = {
        {"same values keep the preset", L"Fast", false, L"Fast"},
        {"a changed value clears it", L"Fast", true, L""},
        {"no preset was returned", L"", true, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ModuleList returned({{L"A", L"1"}, {L"PresetName", row.returnedPreset}, {L"B", L"2"}});
        ASSERT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), returned.get()), 0);
        EXPECT_TRUE(gotSharedListFromJP);
        EXPECT_EQ(gotServerPresetFromJP, !row.returnedPreset.empty());

        // Slot 2 is B because the block keeps the module's order: A, PresetName, B.
        if (row.changeB)
            SetSharedListFieldText(block->values[2], "3");
        BuiltList sent;
        ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&sent.list, block.get()), 0);
        EXPECT_EQ(ValueOf(sent, L"PresetName"), row.sentPreset);
        EXPECT_EQ(ValueOf(sent, L"B"), row.changeB ? L"3" : L"2");
        EXPECT_FALSE(gotSharedListFromJP);
        EXPECT_FALSE(gotServerPresetFromJP);

        // The flags are spent: the next launch sends the name unchanged.
        BuiltList again;
        // Row two shows the effect: B is still "3", against the snapshot's "2", yet "Fast" is sent
        // again.
        ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&again.list, block.get()), 0);
        EXPECT_EQ(ValueOf(again, L"PresetName"), row.returnedPreset);
    }
}

// The comparison goes by key, not by slot. The block's A="2" matches one snapshot entry for A but
// not the other, and a mismatch with any entry of the key counts as a change.
TEST_F(SDMConversions, ChangeIsSeenAgainstEverySnapshotEntryOfTheKey) {
    // Entries move: the block's order differs from the snapshot's, and a key
    // appears twice in the snapshot with different values.
    ModuleList returned({{L"PresetName", L"P"}, {L"A", L"1"}, {L"A", L"2"}});
    ASSERT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), returned.get()), 0);
    Fill({{"A", "2"}, {"PresetName", "P"}});
    BuiltList sent;
    ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&sent.list, block.get()), 0);
    EXPECT_EQ(ValueOf(sent, L"PresetName"), L""); // "2" differs from the snapshot's "1"
}

// The count stored is the module's 3500, even though only slots 0 to 2999 exist. The snapshot copy
// in sharedListCopyFromJP gets the same count.
TEST_F(SDMConversions, ModuleListAboveTheSlotsKeepsItsCount) {
    Entries entries;
    for (int i = 0; i < 3500; ++i)
        entries.emplace_back(L"K" + std::to_wstring(i), L"V" + std::to_wstring(i));
    ModuleList returned(std::move(entries));
    ASSERT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), returned.get()), 0);
    EXPECT_EQ(SharedListFieldText(block->entryCount), "3500");
    EXPECT_EQ(SharedListFieldText(block->keys[2999]), "K2999");
    EXPECT_EQ(SharedListFieldText(block->values[2999]), "V2999");
    EXPECT_EQ(SharedListFieldText(block->entryCount),
              SharedListFieldText(sharedListCopyFromJP.entryCount));

    // Building from such a block never reads past the last slot.
    BuiltList sent;
    ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&sent.list, block.get()), 0);
    // The reverse build clamps the stored 3500 to the 3000 slots.
    EXPECT_EQ(sent.list.count, 3000u);
    EXPECT_EQ(sent.Key(2999), L"K2999");
}

// Only the first 20 of 25 watermarks are stored and counted. The index slots stay empty until
// filled in, as this test does next.
TEST_F(SDMConversions, WatermarksAreCappedAtTwenty) {
    Entries entries;
    for (int i = 0; i < 25; ++i)
        entries.emplace_back(std::to_wstring(i),
                             L"0,0,0,0,0,x,1,y,0,a,b,48,Helvetica,W" + std::to_wstring(i));
    ModuleList returned(std::move(entries));
    ASSERT_EQ(Create_SharedMemoryWatermarkList_From_SDMList(block.get(), returned.get()), 0);
    EXPECT_EQ(SharedListFieldText(block->watermarkCount), "20");
    EXPECT_EQ(SharedListFieldText(block->watermarkTexts[19]),
              "0,0,0,0,0,x,1,y,0,a,b,48,Helvetica,W19");
    EXPECT_EQ(SharedListFieldText(block->watermarkIndexes[0]), ""); // the panel model's to write

    for (int i = 0; i < 20; ++i)
        SetSharedListFieldNumber(block->watermarkIndexes[i], i);
    BuiltList sent;
    // The watermark build returns the number of entries it made, 20 here. Each key is that
    // watermark's index slot as text, so index 19 gives key "19".
    EXPECT_EQ(Create_SDMWatermarkList_From_SharedMemoryList(&sent.list, block.get()), 20);
    ASSERT_EQ(sent.list.count, 20u);
    EXPECT_EQ(sent.Key(19), L"19");
    EXPECT_EQ(sent.Value(19), L"0,0,0,0,0,x,1,y,0,a,b,48,Helvetica,W19");

    // With a count of 0 the build returns 0 and allocates nothing, so pairs stays null.
    SetSharedListFieldText(block->watermarkCount, "0");
    BuiltList none;
    EXPECT_EQ(Create_SDMWatermarkList_From_SharedMemoryList(&none.list, block.get()), 0);
    EXPECT_EQ(none.list.pairs, nullptr);
}

// A reset of "5" turns into "0" and zeroes the extra count, so only A is sent (1 entry). A reset
// of "0" or empty is left as it is, and the extra entry in slot 1 is sent too (2 entries).
TEST_F(SDMConversions, ResetFlagClearsTheExtraCount) {
    struct {
        const char* reset;
        const char* resetAfter;
        const char* extraAfter;
        uint64_t sentCount;
    } const rows[] = {
        {"5", "0", "0", 1},
        {"0", "0", "1", 2},
        {"", "", "1", 2},
    };
    ModuleList returned(Entries{{L"A", L"1"}});
    for (const auto& row : rows) {
        // These are rewritten for each row because the previous row's conversion may have cleared
        // them. Slot 1 follows the single module entry.
        SetSharedListFieldText(block->keys[1], "Extra");
        SetSharedListFieldText(block->resetFlag, row.reset);
        SetSharedListFieldText(block->extraEntryCount, "1");
        ASSERT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), returned.get()), 0);
        EXPECT_EQ(SharedListFieldText(block->resetFlag), row.resetAfter) << row.reset;
        EXPECT_EQ(SharedListFieldText(block->extraEntryCount), row.extraAfter) << row.reset;

        BuiltList sent;
        ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&sent.list, block.get()), 0);
        EXPECT_EQ(sent.list.count, row.sentCount) << row.reset;
    }
}

// For é, the key is width minus 2 'k's plus 2 bytes, which is exactly the width: one byte more
// than the room before the terminator. So é is dropped whole rather than split.
TEST_F(SDMConversions, LongTextIsCutAtWholeCharacters) {
    // Each row fills a slot up to one byte short of the character's end.
    struct {
        const wchar_t* character;
        size_t bytes;
    } const characters[] = {{L"\u00E9", 2}, {L"\u20AC", 3}, {L"\U0001F600", 4}};
    for (const auto& c : characters) {
        SCOPED_TRACE(c.bytes);
        std::wstring key(kSharedListKeyWidth - c.bytes, L'k');
        std::wstring value(kSharedListValueWidth - c.bytes, L'v');
        // This gives width minus 1 minus the character's bytes, plus those bytes, which is exactly
        // the width less one, so the character fits with nothing cut.
        std::wstring fits = std::wstring(kSharedListKeyWidth - 1 - c.bytes, L'k') + c.character;
        ModuleList returned({{key + c.character, value + c.character}, {fits, L"x"}});
        ASSERT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), returned.get()), 0);
        EXPECT_EQ(SharedListFieldText(block->keys[0]), std::string(key.size(), 'k'));
        EXPECT_EQ(SharedListFieldText(block->values[0]), std::string(value.size(), 'v'));
        // The last byte of each slot must remain the terminator after the cut.
        EXPECT_EQ(block->keys[0][kSharedListKeyWidth - 1], '\0');
        EXPECT_EQ(block->values[0][kSharedListValueWidth - 1], '\0');

        BuiltList sent;
        ASSERT_EQ(Create_SDMList_From_SharedMemoryList(&sent.list, block.get()), 0);
        EXPECT_EQ(sent.Key(1), fits); // exactly 63 bytes: kept whole
    }
}

// The cut is measured on the text after the mark has become letters, so the stored value fills the
// slot to width minus 1 and still begins with all six letters.
TEST_F(SDMConversions, MarkedValueIsCutAfterExpansion) {
    // 698 characters after the mark: the letters take three bytes more than
    // the mark, so the stored value is cut, yet it still begins with the letters.
    std::wstring value = L"\uFEFF" + std::wstring(698, L'v');
    ModuleList returned({{L"A", value}});
    ASSERT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), returned.get()), 0);
    std::string_view stored = SharedListFieldText(block->values[0]);
    EXPECT_EQ(stored.size(), kSharedListValueWidth - 1);
    EXPECT_TRUE(stored.starts_with("EFBBBFvvv"));
}

// A null block, a null list, or a list with a count but null pairs each fail before anything is
// written: entryCount stays empty and the flag stays false.
TEST_F(SDMConversions, NullArgumentsLeaveEverythingAlone) {
    ModuleList returned(Entries{{L"A", L"1"}});
    SDMKeyValueList broken{3, nullptr};
    EXPECT_EQ(Create_SharedMemoryList_From_SDMList(nullptr, returned.get()),
              kSDMConversionBadArgument);
    EXPECT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), nullptr),
              kSDMConversionBadArgument);
    EXPECT_EQ(Create_SharedMemoryList_From_SDMList(block.get(), &broken),
              kSDMConversionBadArgument);
    EXPECT_EQ(Create_SharedMemoryWatermarkList_From_SDMList(block.get(), &broken),
              kSDMConversionBadArgument);
    EXPECT_EQ(SharedListFieldText(block->entryCount), "");
    EXPECT_FALSE(gotSharedListFromJP);

    // On a bad argument the output list is left as it was, so its count is still 7.
    SDMKeyValueList out{7, nullptr};
    EXPECT_EQ(Create_SDMList_From_SharedMemoryList(&out, nullptr), kSDMConversionBadArgument);
    EXPECT_EQ(out.count, 7u);
    EXPECT_EQ(Create_SDMList_From_SharedMemoryList(nullptr, block.get()),
              kSDMConversionBadArgument);
    // The watermark build answers a null output with 0, an entry count, not
    // kSDMConversionBadArgument.
    EXPECT_EQ(Create_SDMWatermarkList_From_SharedMemoryList(nullptr, block.get()), 0);
}

// Each invalid unit decodes to U+FFFD: one for the lone 0xFF, one for the cut-short C3 at the end,
// and two for the overlong C0 AF, one per byte.
TEST(SDMText, InvalidTextBecomesReplacementCharacters) {
    struct {
        std::string utf8;
        std::wstring wide;
    } const decode[] = {
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", L"caf\u00E9 \u20AC \U0001F600"},
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
        {"a\xC3", L"a\uFFFD"},         // sequence cut short at the end
        {"\xC0\xAF", L"\uFFFD\uFFFD"}, // overlong form
    };
    for (const auto& row : decode)
        EXPECT_EQ(SDMWideFromUTF8(row.utf8), row.wide) << row.utf8;

    // On encoding, a lone surrogate and a value above the Unicode range each become EF BF BD.
    std::wstring surrogate = L"a";
    surrogate += static_cast<wchar_t>(0xD800);
    surrogate += static_cast<wchar_t>(0x110000);
    surrogate += L"b";
    EXPECT_EQ(SDMUTF8FromWide(surrogate), "a\xEF\xBF\xBD\xEF\xBF\xBD"
                                          "b");
    EXPECT_EQ(SDMUTF8FromWide(L"caf\u00E9 \U0001F600"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
}

// An empty find string returns the text unchanged. Growth and removal both work: "aaa" with "bb"
// gives six letters, and "abab" with "" gives an empty string.
TEST(Replace, ReplacesEveryOccurrence) {
    struct {
        const char* text;
        const char* find;
        const char* replacement;
        const char* expected;
    } const rows[] = {
        {"EFBBBFaEFBBBF", "EFBBBF", "\xEF\xBB\xBF",
         "\xEF\xBB\xBF"
         "a\xEF\xBB\xBF"},
        {"aaa", "a", "bb", "bbbbbb"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"", "a", "b", ""},
        {"abab", "ab", "", ""},
    };
    for (const auto& row : rows) {
        // The result is heap memory that the caller owns, released here with std::free.
        std::unique_ptr<char, decltype(&std::free)> out(
            __replace(row.text, row.find, row.replacement), &std::free);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out.get(), row.expected) << row.text;
    }
}

// Stdout is captured to show that nothing is printed. Each null argument yields nullptr and one
// log line, three in all.
TEST(Replace, NullArgumentIsLoggedNotPrinted) {
    platform::LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(__replace(nullptr, "a", "b"), nullptr);
    EXPECT_EQ(__replace("a", nullptr, "b"), nullptr);
    EXPECT_EQ(__replace("a", "a", nullptr), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.Lines(), std::vector<std::string>(3, "Not enough arguments"));
}

} // namespace
