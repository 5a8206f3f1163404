// Lines-to-list conversion and the allocation hooks behind it.
#include "printercomm/SDMKeyValueList.h"

#include "printercomm/SDMAllocMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts allocations and releases and fails the allocation numbered failAt.
struct HookState {
    int allocations = 0;
    int releases = 0;
    // Zero-based index of the allocate call that must fail; the default -1 never matches, because
    // the counter starts at 0 and only rises.
    int failAt = -1;
    // Records the context of the latest allocation so a test can check that the conversion passes
    // its caller's context through to the hook.
    void* lastContext = nullptr;
};
HookState gHooks;

int CountingAllocate(void* context, void** pointer, size_t size) {
    gHooks.lastContext = context;
    // The post-increment compares the zero-based index before counting it, so the failing call is
    // still counted while *pointer is left untouched; after a failure, releases should equal
    // allocations minus one.
    if (gHooks.allocations++ == gHooks.failAt)
        return 1;
    // Not zero-filled, as a module's allocator may not be.
    *pointer = std::malloc(size);
    // The 0xA5 pattern makes any string the conversion forgets to terminate, or any field it
    // leaves unset, show up as a wrong key or value in the expectations.
    std::memset(*pointer, 0xA5, size);
    return 0;
}

int CountingRelease(void** pointer) {
    ++gHooks.releases;
    std::free(*pointer);
    return 0;
}

class SDMKeyValueListLines : public ::testing::Test {
protected:
    void SetUp() override {
        // gHooks is global and shared by every test, so its counters must be reset before the
        // hooks are installed.
        gHooks = HookState();
        SetSDMMemoryHooks(CountingAllocate, CountingRelease);
    }
    // A null pair puts the default allocator back, which DefaultsAreTheCAllocator depends on.
    void TearDown() override { SetSDMMemoryHooks(nullptr, nullptr); }

    // Passes mContext's address as the context, so tests can match it against gHooks.lastContext.
    int Convert(const std::vector<const wchar_t*>& lines, SDMKeyValueList** out) {
        return SDMAllocKeyValueListFromKeyValueSetWChar(lines.data(), &mContext,
                                                        static_cast<int64_t>(lines.size()), out);
    }

    int mContext = 0;
};

TEST_F(SDMKeyValueListLines, SplitsKeyAndValue) {
    std::wstring longLine = std::wstring(600, L'k') + L"=v";
    // Each line's key ends at its first '=' and its value ends at the first newline. An empty or
    // null line still yields a pair with empty strings.
    struct {
        const wchar_t* line;
        std::wstring key;
        std::wstring value;
    } const rows[] = {
        {L"Mode=\n", L"Mode", L""},
        {L"Mode=Fast\n", L"Mode", L"Fast"},
        {L"A=b=c", L"A", L"b=c"},
        {L"Key=Val\nrest", L"Key", L"Val"},
        {L"=v", L"", L"v"},
        {L"NoEquals\n", L"NoEquals", L""}, // no "=": the whole line is the key
        {L"", L"", L""},
        {nullptr, L"", L""},
        {longLine.c_str(), std::wstring(kSDMLineLimit, L'k'), L""}, // read up to 511 characters
    };
    std::vector<const wchar_t*> lines;
    for (const auto& row : rows)
        lines.push_back(row.line);

    SDMKeyValueList* list = nullptr;
    ASSERT_EQ(Convert(lines, &list), kSDMSuccess);
    ASSERT_NE(list, nullptr);
    // Each input line gives one pair, including the empty and null ones.
    ASSERT_EQ(list->count, lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(list->pairs[i].key, rows[i].key) << i;
        EXPECT_EQ(list->pairs[i].value, rows[i].value) << i;
    }
    EXPECT_EQ(gHooks.lastContext, &mContext);
    SDMFreeKeyValueList(&list);
    // Freeing also clears the caller's pointer.
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(gHooks.allocations, gHooks.releases);
}

TEST_F(SDMKeyValueListLines, ArgumentsAndEmptyLists) {
    const wchar_t* line = L"A=1";
    EXPECT_EQ(SDMAllocKeyValueListFromKeyValueSetWChar(&line, nullptr, 1, nullptr),
              kSDMMissingOutput);

    // Starts from a non-null dummy pointer so the test can see that each failure path resets the
    // output to nullptr.
    SDMKeyValueList* list = reinterpret_cast<SDMKeyValueList*>(&mContext);
    EXPECT_EQ(SDMAllocKeyValueListFromKeyValueSetWChar(nullptr, nullptr, 1, &list), kSDMFailure);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(SDMAllocKeyValueListFromKeyValueSetWChar(&line, nullptr, -1, &list), kSDMFailure);
    EXPECT_EQ(list, nullptr);

    // A count of zero succeeds even with no line array: the head is allocated, but no pair storage
    // is allocated.
    ASSERT_EQ(SDMAllocKeyValueListFromKeyValueSetWChar(nullptr, nullptr, 0, &list), kSDMSuccess);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 0u);
    EXPECT_EQ(list->pairs, nullptr);
    SDMFreeKeyValueList(&list);
    EXPECT_EQ(gHooks.allocations, gHooks.releases);
}

TEST_F(SDMKeyValueListLines, EveryFailedAllocationReleasesWhatWasTaken) {
    std::vector<const wchar_t*> lines = {L"A=1\n", L"B=2\n", L"C=\n"};
    SDMKeyValueList* list = nullptr;
    ASSERT_EQ(Convert(lines, &list), kSDMSuccess);
    SDMFreeKeyValueList(&list);
    // For three lines: 1 head + 1 pair array + 3 keys + 3 values = 8 allocations.
    const int needed = gHooks.allocations; // head, pairs, a key and a value per line
    EXPECT_EQ(needed, 2 + 2 * static_cast<int>(lines.size()));

    // Fails each of the 8 allocations in turn, so every partial state must be rolled back and the
    // output cleared.
    for (int failAt = 0; failAt < needed; ++failAt) {
        gHooks = HookState();
        gHooks.failAt = failAt;
        list = reinterpret_cast<SDMKeyValueList*>(&mContext);
        EXPECT_EQ(Convert(lines, &list), kSDMFailure) << failAt;
        EXPECT_EQ(list, nullptr) << failAt;
        // The failed call counts as an allocation, but there is nothing to release for it.
        EXPECT_EQ(gHooks.allocations - 1, gHooks.releases) << failAt; // the failed one gave nothing
    }
}

TEST(SDMAllocMemoryHooks, DefaultsAreTheCAllocator) {
    SetSDMMemoryHooks(nullptr, nullptr);
    int* numbers = nullptr;
    // numbers is set through the call to four ints.
    ASSERT_EQ(SDMAllocArray(nullptr, numbers, 4), 0);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers[3], 0); // zero-filled
    SDMFreeArray(numbers);
    // SDMFreeArray clears the pointer it frees.
    EXPECT_EQ(numbers, nullptr);
    // With a null output pointer the call reports nonzero instead of allocating.
    EXPECT_NE(SDMAllocMemory(nullptr, nullptr, 4), 0);
    SDMFreeMemory(nullptr); // ignored
}

} // namespace
