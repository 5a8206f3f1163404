// The exchange block between the panel model and the job-properties module:
// one fixed-layout record of NUL-terminated text fields (numbers as decimal
// text), the process-wide block, its snapshot and the flags that go with them.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr size_t kSharedListMaxEntries = 3000;
inline constexpr size_t kSharedListKeyWidth = 64;
inline constexpr size_t kSharedListValueWidth = 700;
inline constexpr size_t kSharedListMaxWatermarks = 20;
inline constexpr size_t kSharedListWatermarkIndexWidth = 3;
inline constexpr size_t kSharedListWatermarkWidth = 256;

// The layout is what the module and the panel model agree on: byte arrays
// only, so there is no padding and every field sits at a fixed offset.
struct SharedMemoryList {
    char keys[kSharedListMaxEntries][kSharedListKeyWidth];
    char values[kSharedListMaxEntries][kSharedListValueWidth];
    char entryCount[5];
    char watermarkIndexes[kSharedListMaxWatermarks][kSharedListWatermarkIndexWidth];
    char watermarkTexts[kSharedListMaxWatermarks][kSharedListWatermarkWidth];
    char watermarkCount[3];
    char result[4];     // "-1", "0", "1" or "2"
    char twoWayFlag[2]; // "1" when two-way communication is on for the launch
    char ppdPath[512];
    char printerAddress[128];
    char installedOptionList[64]; // decimal entry indexes, each followed by ","
    char extraEntryCount[5];
    char resetFlag[32];
    char pluginName[16];
    char pluginVersion[16];
    char driverVersion[459];
};

static_assert(sizeof(SharedMemoryList) == 2298426);
static_assert(offsetof(SharedMemoryList, values) == 192000);
static_assert(offsetof(SharedMemoryList, entryCount) == 2292000);
static_assert(offsetof(SharedMemoryList, watermarkIndexes) == 2292005);
static_assert(offsetof(SharedMemoryList, watermarkTexts) == 2292065);
static_assert(offsetof(SharedMemoryList, watermarkCount) == 2297185);
static_assert(offsetof(SharedMemoryList, result) == 2297188);
static_assert(offsetof(SharedMemoryList, twoWayFlag) == 2297192);
static_assert(offsetof(SharedMemoryList, ppdPath) == 2297194);
static_assert(offsetof(SharedMemoryList, printerAddress) == 2297706);
static_assert(offsetof(SharedMemoryList, installedOptionList) == 2297834);
static_assert(offsetof(SharedMemoryList, extraEntryCount) == 2297898);
static_assert(offsetof(SharedMemoryList, resetFlag) == 2297903);
static_assert(offsetof(SharedMemoryList, pluginName) == 2297935);
static_assert(offsetof(SharedMemoryList, pluginVersion) == 2297951);
static_assert(offsetof(SharedMemoryList, driverVersion) == 2297967);

// A zero-filled block (null when out of memory); release it with
// DeleteSharedMemoryList.
SharedMemoryList* NewSharedMemoryList();
void DeleteSharedMemoryList(SharedMemoryList* block);

struct SharedMemoryListDeleter {
    void operator()(SharedMemoryList* block) const { DeleteSharedMemoryList(block); }
};

// The panel model's block (owned by the model; null while there is none).
extern SharedMemoryList* sSharedList;
// The block as it was when the module last returned an accepted result.
extern SharedMemoryList sharedListCopyFromJP;
// A snapshot was taken into sharedListCopyFromJP.
extern bool gotSharedListFromJP;
// The accepted result carried a non-empty "PresetName".
extern bool gotServerPresetFromJP;

// The text of a field: up to its first NUL, never past its width.
std::string_view SharedListFieldText(const char* field, size_t width);
template <size_t N> std::string_view SharedListFieldText(const char (&field)[N]) {
    return SharedListFieldText(field, N);
}

// Stores text NUL-terminated, zero-filling the rest of the field. Text that
// does not fit is cut before the first UTF-8 character that would not fit
// whole. Returns false when the text was cut.
bool SetSharedListFieldText(char* field, size_t width, std::string_view text);
template <size_t N> bool SetSharedListFieldText(char (&field)[N], std::string_view text) {
    return SetSharedListFieldText(field, N, text);
}

// The decimal number at the start of a field (leading blanks and a sign
// allowed, as atol reads it); 0 when there is none.
long SharedListFieldNumber(const char* field, size_t width);
template <size_t N> long SharedListFieldNumber(const char (&field)[N]) {
    return SharedListFieldNumber(field, N);
}

// Writes a number as decimal text. A number with more digits than the field
// holds is stored as the largest (or smallest) number that fits.
void SetSharedListFieldNumber(char* field, size_t width, long value);
template <size_t N> void SetSharedListFieldNumber(char (&field)[N], long value) {
    SetSharedListFieldNumber(field, N, value);
}

// The number of job entries the block really holds: its entry count, kept
// within 0..3000 (the count text may say more than the slots can hold).
size_t SharedListStoredEntryCount(const SharedMemoryList& block);
// The number of watermark entries the block really holds (0..20).
size_t SharedListStoredWatermarkCount(const SharedMemoryList& block);
