// Counted lists of wide key/value pairs, the form in which the job-properties
// module takes and returns settings, and the lines-to-list conversion the
// server-data callbacks use.
#pragma once

#include <cstdint>
#include <cwchar>

// The module speaks 32-bit wide characters.
static_assert(sizeof(wchar_t) == 4);

struct SDMKeyValue {
    wchar_t* key;
    wchar_t* value;
};

struct SDMKeyValueList {
    uint64_t count;
    SDMKeyValue* pairs;
};

// Results of the server-data callbacks and of the lines-to-list conversion.
inline constexpr int kSDMSuccess = 0;
inline constexpr int kSDMFailure = 4096;
inline constexpr int kSDMMissingOutput = 7100;

// Characters the lines-to-list conversion reads of each line.
inline constexpr size_t kSDMLineLimit = 511;

// Releases a list built from the block (C allocator): every key, every value
// and the pair array; the head is the caller's and is left empty. Null is ignored.
void FreeSDMList(SDMKeyValueList* list);

// Builds a list of `count` entries from lines of key, "=", value, all memory
// from SDMAllocMemory with `context`. Each line is read up to 511 characters;
// the key is the text before the first "=", the value the text after it up to
// the first new-line. A line without "=" gives its text up to the first
// new-line as key and an empty value; a null line gives an empty key and value.
// Returns 0 with *outList set; 7100 when outList is null; 4096 when lines is
// null (and count is not 0), count is negative or an allocation failed: then
// everything allocated so far is released again and *outList is null.
int SDMAllocKeyValueListFromKeyValueSetWChar(const wchar_t* const* lines, void* context,
                                             int64_t count, SDMKeyValueList** outList);

// Releases a list whose memory came from SDMAllocMemory (keys, values, pair
// array and head) through the matching free hook and clears *list.
void SDMFreeKeyValueList(SDMKeyValueList** list);
