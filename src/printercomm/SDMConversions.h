// Conversions between the exchange block and the module's key/value lists,
// with the two rules particular to this exchange: a value that begins with the
// UTF-8 byte-order mark travels in the block with every mark spelt as the six
// letters "EFBBBF", and a server preset name is cleared when the settings sent
// back differ from those the module returned with it.
//
// Block text is UTF-8; list text is 32-bit wide characters. Text too long for
// its slot is cut before the first character that does not fit whole.
#pragma once

#include "printercomm/SDMKeyValueList.h"
#include "printercomm/SharedMemoryList.h"

#include <string>
#include <string_view>

// Status of the conversions: 0 done, -50 a null or inconsistent argument,
// -108 out of memory.
inline constexpr int kSDMConversionBadArgument = -50;
inline constexpr int kSDMConversionNoMemory = -108;

// Where a conversion's list goes to or comes from. The snapshot rule holds
// between the module and the block only: the panel model's own fills and
// reads of the block neither take the snapshot nor compare with it, so the
// settings the module returned with a preset stay the ones compared at the
// next launch.
enum class SDMListPeer { Module, Panel };

// Block → list (C allocator; release with FreeSDMList). The list holds entry
// count + extra entry count entries, at most 3000. For the module: compares
// with the snapshot when both gotSharedListFromJP and gotServerPresetFromJP
// are set and clears both. *outList is overwritten.
int Create_SDMList_From_SharedMemoryList(SDMKeyValueList* outList, const SharedMemoryList* block,
                                         SDMListPeer peer = SDMListPeer::Module);

// List → block: the count text (the list's count, even above 3000), the first
// 3000 entries, the reset rule, then, for a list from the module, the
// snapshot: sets gotServerPresetFromJP for a non-empty "PresetName" and
// gotSharedListFromJP.
int Create_SharedMemoryList_From_SDMList(SharedMemoryList* block, const SDMKeyValueList* list,
                                         SDMListPeer peer = SDMListPeer::Module);

// Block → watermark list (index text as key, watermark text as value; C
// allocator). Returns the number of entries, at most 20; 0 on failure.
int Create_SDMWatermarkList_From_SharedMemoryList(SDMKeyValueList* outList,
                                                  const SharedMemoryList* block);

// Module watermark list → block: the count (above 20 stored as "20") and at
// most 20 texts. The index texts are the panel model's and stay as they are.
int Create_SharedMemoryWatermarkList_From_SDMList(SharedMemoryList* block,
                                                  const SDMKeyValueList* list);

// A new malloc'd copy of `text` with every occurrence of `find` replaced; the
// caller frees it. Null (and a logged message) for a null argument or when
// memory runs out. An empty `find` gives an unchanged copy.
char* __replace(const char* text, const char* find, const char* replacement);

// UTF-8 ↔ wide text. Bytes that are not UTF-8 and wide values that are not
// characters become U+FFFD.
std::wstring SDMWideFromUTF8(std::string_view text);
std::string SDMUTF8FromWide(std::wstring_view text);
