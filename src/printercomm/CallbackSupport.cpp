/*
 * Supplies what the server-data callbacks share: a wait clock, error dialog and wait runner set
 * process-wide, an exchange with the current session's printer, fields of the shared block, and
 * copies of wide text into memory taken from the callback context. CurrentExchange passes the
 * clock, dialog and runner set at the time of the call to each exchange it builds, so the setters
 * take effect from the next call on.
 */
#include "printercomm/CallbackSupport.h"

#include <cstring>
#include <filesystem>

#include "platform/Log.h"
#include "platform/printing/PrintSession.h"
#include "printercomm/ReplyFileReaders.h"
#include "printercomm/SDMAllocMemory.h"
#include "printercomm/ServerDataCallbacks.h"
#include "printercomm/SharedMemoryList.h"

namespace {

SystemWaitClock sSystemClock;
// Never null: setting a null clock goes back to the system clock.
WaitClock* sClock = &sSystemClock;
BiDiErrorDialog* sErrorDialog = nullptr;
ReplyWaitRunner* sWaitRunner = nullptr;

} // namespace

void SetServerDataCallbackClock(WaitClock* clock) {
    sClock = clock ? clock : &sSystemClock;
}

void SetServerDataCallbackErrorDialog(BiDiErrorDialog* dialog) {
    sErrorDialog = dialog;
}

void SetServerDataCallbackWaitRunner(ReplyWaitRunner* runner) {
    sWaitRunner = runner;
}

namespace callback_support {

std::optional<SessionExchange> CurrentExchange() {
    platform::printing::PrintSession* session = platform::printing::CurrentPrintSession();
    // No exchange without a session that has a current printer.
    if (!session || !session->CurrentPrinter())
        return std::nullopt;
    return SessionExchange{ServerDataExchange(session->System(), *sClock, sErrorDialog, sWaitRunner),
                           *session->CurrentPrinter()};
}

std::string BlockAddress() {
    // Empty while no shared block is attached.
    return sSharedList ? std::string(SharedListFieldText(sSharedList->printerAddress))
                       : std::string();
}

std::string BlockPPDPath() {
    return sSharedList ? std::string(SharedListFieldText(sSharedList->ppdPath)) : std::string();
}

wchar_t* AllocWideCopy(void* context, std::wstring_view text) {
    wchar_t* copy = nullptr;
    // One extra element for the terminator; a failed or null allocation answers null.
    if (SDMAllocArray(context, copy, text.size() + 1) != 0 || !copy)
        return nullptr;
    std::wmemcpy(copy, text.data(), text.size());
    copy[text.size()] = L'\0';
    return copy;
}

int GetServerDataFromFileW(void* context, const std::string& path, wchar_t** out) {
    *out = nullptr;
    std::error_code error;
    // The size serves only the log: when it cannot be read, 0 is logged and the read still goes
    // ahead.
    auto size = std::filesystem::file_size(path, error);
    std::optional<std::wstring> text = ReadWideFile(path);
    if (!text)
        return kSDMFailure;
    platform::Log("Bytes read from file %s = %ld", path.c_str(),
                  error ? 0L : static_cast<long>(size));
    *out = AllocWideCopy(context, *text);
    return *out ? kSDMSuccess : kSDMFailure;
}

// The pointers borrow from `lines` and stay valid only while it lives unchanged.
std::vector<const wchar_t*> LinePointers(const std::vector<std::wstring>& lines) {
    std::vector<const wchar_t*> pointers;
    pointers.reserve(lines.size());
    for (const std::wstring& line : lines)
        pointers.push_back(line.c_str());
    return pointers;
}

} // namespace callback_support
