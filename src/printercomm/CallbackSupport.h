// What the server-data callbacks share: the exchange they send through (the
// current print session's printer, the callbacks' clock and error dialog),
// the block fields they take the address and PPD path from, and copies into
// memory from the module's allocator.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/Printer.h"
#include "printercomm/ServerDataExchange.h"

namespace callback_support {

// The exchange over the current print session's print system and its current
// printer; nothing when there is no session or no printer.
struct SessionExchange {
    ServerDataExchange exchange;
    platform::printing::Printer printer;
};
std::optional<SessionExchange> CurrentExchange();

// The printer address and PPD path of the block (empty without a block).
std::string BlockAddress();
std::string BlockPPDPath();

// (length + 1) wide characters from SDMAllocMemory holding `text`; null when
// the allocation failed.
wchar_t* AllocWideCopy(void* context, std::wstring_view text);

// Whole-text reply: reads the wide file into a copy from SDMAllocMemory.
// 0 with *out set, else 4096 with *out null.
int GetServerDataFromFileW(void* context, const std::string& path, wchar_t** out);

// Pointers to the lines, for the lines-to-list conversion.
std::vector<const wchar_t*> LinePointers(const std::vector<std::wstring>& lines);

} // namespace callback_support
