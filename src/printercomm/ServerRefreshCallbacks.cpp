// The two-way callbacks that may ask the controller again: toners and trays
// (answered from the launch files twice, then refreshed), device-link
// profiles, free-form masters, calibration, TintGuard options and the preview
// page count.
#include "printercomm/ServerDataCallbacks.h"

#include "printercomm/CallbackSupport.h"
#include "printercomm/ReplyFileReaders.h"
#include "printercomm/ReplyFiles.h"
#include "printercomm/SDMAllocMemory.h"
#include "printercomm/SDMConversions.h"

using namespace callback_support;

// Toner and tray each keep three shared values: a flag that sends their callback to a fresh
// controller request, a flag set when the launch file was missing, and a count of launch-file
// reads. They last across calls, and in this file only ResetServerDataPollingState clears them.
bool FromUpdateButtonForToner = false;
bool FromUpdateButtonForTray = false;
bool do_not_poll_for_Toner_Info_File = false;
bool do_not_poll_for_Tray_Info_File = false;
int sdmFuncPtrGetTonerInfo_call_back_count_toner = 0;
int sdmFuncPtrGetTrayInfo_call_back_count_tray = 0;

// Puts both sides back to their first call: launch-file reads start again from a zero count, and
// polling is allowed again.
void ResetServerDataPollingState() {
    FromUpdateButtonForToner = false;
    FromUpdateButtonForTray = false;
    do_not_poll_for_Toner_Info_File = false;
    do_not_poll_for_Tray_Info_File = false;
    sdmFuncPtrGetTonerInfo_call_back_count_toner = 0;
    sdmFuncPtrGetTrayInfo_call_back_count_tray = 0;
}

namespace {

// One side of the toner/tray state machine.
struct PollingState {
    // These are references to the globals above, so what NextEntries changes through a state built
    // by TonerState or TrayState outlives the call.
    bool& refresh;
    bool& doNotPoll;
    int& counter;
    RefreshKind kind;
    // launchFile is named by the launch identifier; updatedFile is named by each refresh request's
    // own identifier.
    ReplyFile launchFile;
    ReplyFile updatedFile;
};

// Asks the controller with a new identifier and waits for the updated file.
// Nothing when the request cannot be made or the wait fails.
std::optional<std::string> RefreshedFile(PollingState& state) {
    std::optional<SessionExchange> session = CurrentExchange();
    if (!session)
        return std::nullopt;
    SentRequest request =
        session->exchange.SendRefresh(session->printer, BlockAddress(), BlockPPDPath(), state.kind);
    // The refresh request is still sent after a missing launch file; only the wait is skipped, and
    // the call then fails.
    if (state.doNotPoll)
        return std::nullopt;
    // The reply is looked for under the request's new identifier, not under
    // randomStringForBIDIFile.
    std::string path = ReplyFilePath(state.updatedFile, request.identifier);
    if (!session->exchange.WaitForFileToBeCreated(request.identifier, path))
        return std::nullopt;
    return path;
}

// The entries of the launch file for the first two requests, then of a
// refreshed one. 0 with entries, 4096 without; -1 when the launch file is
// missing (answered with 0 and no output).
template <typename Entry, typename Reader>
int NextEntries(PollingState& state, Reader read, std::vector<Entry>& entries) {
    // Once refresh is set, every call asks the controller again; a failed request or an unreadable
    // reply fails the call but leaves the state unchanged.
    if (state.refresh) {
        std::optional<std::string> path = RefreshedFile(state);
        if (!path)
            return kSDMFailure;
        auto parsed = read(*path);
        if (!parsed)
            return kSDMFailure;
        entries = std::move(*parsed);
    } else {
        auto parsed = read(ReplyFilePath(state.launchFile, randomStringForBIDIFile));
        if (!parsed) {
            // A missing launch file stops later refresh waits through doNotPoll, and -1 lets the
            // callers report success with an empty output.
            state.doNotPoll = true;
            return -1;
        }
        entries = std::move(*parsed);
        // The counter goes from 0 to 1 on the first call and to 2 on the second, which passes 1,
        // resets it to 0 and sets refresh; so the first two calls read the launch file and the
        // third onward refreshes.
        if (++state.counter > 1) {
            state.counter = 0;
            state.refresh = true;
        }
    }
    // A file that parses to no entries is a failure, not an empty success.
    return entries.empty() ? kSDMFailure : kSDMSuccess;
}

// Binds the toner globals by reference, together with the toner request kind and its two reply
// files; TrayState does the same for trays.
PollingState TonerState() {
    return {FromUpdateButtonForToner,
            do_not_poll_for_Toner_Info_File,
            sdmFuncPtrGetTonerInfo_call_back_count_toner,
            RefreshKind::TonerInfo,
            ReplyFile::TonerInfo,
            ReplyFile::UpdatedTonerInfo};
}

PollingState TrayState() {
    return {FromUpdateButtonForTray,
            do_not_poll_for_Tray_Info_File,
            sdmFuncPtrGetTrayInfo_call_back_count_tray,
            RefreshKind::TrayInfo,
            ReplyFile::TrayInfo,
            ReplyFile::UpdatedTrayInfo};
}

// Frees the names of the first count entries only, then the array itself, and sets count back to
// 0.
void FreeTonerArray(SDMTonerInfoArray& array) {
    if (array.entries)
        for (int32_t i = 0; i < array.count; ++i)
            SDMFreeArray(array.entries[i].name);
    SDMFreeArray(array.entries);
    array.count = 0;
}

// The same rule for trays: every text field of the first count entries, then the array.
void FreeTrayArray(SDMTrayInfoArray& array) {
    if (array.entries)
        for (int32_t i = 0; i < array.count; ++i)
            for (wchar_t*& field : array.entries[i].fields)
                SDMFreeArray(field);
    SDMFreeArray(array.entries);
    array.count = 0;
}

// A new identifier's request through "Command_UpdateCommands" and its reply
// file; nothing when it could not be sent or the wait failed.
std::optional<std::string> UpdateReply(std::string_view commandText, ReplyFile kind) {
    std::optional<SessionExchange> session = CurrentExchange();
    if (!session)
        return std::nullopt;
    SentRequest request = session->exchange.SendUpdateWithNewIdentifier(
        session->printer, BlockAddress(), BlockPPDPath(), commandText);
    std::string path = ReplyFilePath(kind, request.identifier);
    if (!session->exchange.WaitForFileToBeCreated(request.identifier, path))
        return std::nullopt;
    return path;
}

// Unlike RefreshedFile, no doNotPoll flag can skip this wait.
std::optional<std::string> RefreshReply(RefreshKind refresh, ReplyFile kind) {
    std::optional<SessionExchange> session = CurrentExchange();
    if (!session)
        return std::nullopt;
    SentRequest request =
        session->exchange.SendRefresh(session->printer, BlockAddress(), BlockPPDPath(), refresh);
    std::string path = ReplyFilePath(kind, request.identifier);
    if (!session->exchange.WaitForFileToBeCreated(request.identifier, path))
        return std::nullopt;
    return path;
}

} // namespace

int sdmFuncPtrGetTonerInfo(void* context, int, SDMTonerInfoArray* out) {
    if (!out)
        return kSDMMissingOutput;
    *out = {};
    PollingState state = TonerState();
    std::vector<TonerEntry> toners;
    int rc = NextEntries(state, ReadTonerInfo, toners);
    // A missing launch file (-1) is answered as success with the empty output.
    if (rc < 0)
        return kSDMSuccess;
    if (rc != kSDMSuccess)
        return rc;
    // Either an allocator error or a null array fails the call while the count is still 0.
    if (SDMAllocArray(context, out->entries, toners.size()) != 0 || !out->entries)
        return kSDMFailure;
    // The count covers only entries already set: the module's allocator need
    // not zero-fill, and a failure releases what the count covers.
    for (size_t i = 0; i < toners.size(); ++i) {
        SDMTonerInfo& entry = out->entries[i];
        entry.name = AllocWideCopy(context, toners[i].name);
        entry.level = toners[i].level;
        entry.maximum = kLevelMaximum;
        if (!entry.name) {
            FreeTonerArray(*out);
            return kSDMFailure;
        }
        // Raised only after the name is set: with three toners and the second name failing, count
        // is 1 and only the first name is freed.
        out->count = static_cast<int32_t>(i + 1);
    }
    return kSDMSuccess;
}

int sdmFuncPtrGetTrayInfo(void* context, int, SDMTrayInfoArray* out) {
    if (!out)
        return kSDMMissingOutput;
    *out = {};
    PollingState state = TrayState();
    std::vector<TrayEntry> trays;
    int rc = NextEntries(state, ReadTrayInfo, trays);
    if (rc < 0)
        return kSDMSuccess;
    if (rc != kSDMSuccess)
        return rc;
    if (SDMAllocArray(context, out->entries, trays.size()) != 0 || !out->entries)
        return kSDMFailure;
    // As for toners: the count grows with each entry whose fields are set, so
    // a failure never releases what the allocator left in later entries.
    for (size_t i = 0; i < trays.size(); ++i) {
        SDMTrayInfo& entry = out->entries[i];
        // The fields are nulled before count takes this entry in, so on a failure FreeTrayArray
        // meets only copies already made or nulls, never leftover allocator bytes.
        for (wchar_t*& field : entry.fields)
            field = nullptr;
        out->count = static_cast<int32_t>(i + 1);
        entry.level = trays[i].level;
        entry.maximum = kLevelMaximum;
        for (size_t f = 0; f < kSDMTrayTextFields; ++f) {
            entry.fields[f] = AllocWideCopy(context, trays[i].fields[f]);
            if (!entry.fields[f]) {
                FreeTrayArray(*out);
                return kSDMFailure;
            }
        }
    }
    return kSDMSuccess;
}

int sdmFuncPtrGetAllDeviceLinkProfiles(void* context, int, SDMKeyValueList** out) {
    if (!out)
        return kSDMMissingOutput;
    *out = nullptr;
    // Device-link profiles are fetched anew on every call; there is no launch-file phase as there
    // is for toners and trays.
    std::optional<std::string> path =
        RefreshReply(RefreshKind::DeviceLinkProfiles, ReplyFile::DeviceLinkProfilesList);
    if (!path)
        return kSDMFailure;
    std::optional<std::vector<std::wstring>> lines = ReadDeviceLinkProfiles(*path);
    if (!lines)
        return kSDMFailure;
    // The pointers point into lines, which stays alive until the list is built; their number is
    // passed as the list size.
    std::vector<const wchar_t*> pointers = LinePointers(*lines);
    return SDMAllocKeyValueListFromKeyValueSetWChar(pointers.data(), context,
                                                    static_cast<int64_t>(pointers.size()), out);
}

int sdmFuncPtrUpdateFreeFormMasters(void* context, wchar_t** out) {
    if (!out)
        return kSDMMissingOutput;
    *out = nullptr;
    std::optional<std::string> path =
        RefreshReply(RefreshKind::FFMasters, ReplyFile::UpdatedFFMastersList);
    if (!path)
        return kSDMFailure;
    // Reads the reply file into out and returns that call's code unchanged.
    return GetServerDataFromFileW(context, *path, out);
}

int sdmFuncPtrGetCalibration(void* context, const wchar_t* profile, wchar_t** first,
                             wchar_t** second) {
    // Both outputs are cleared before the profile check, so a null profile leaves them null.
    if (first)
        *first = nullptr;
    if (second)
        *second = nullptr;
    if (!profile)
        return kSDMFailure;
    std::string name = SDMUTF8FromWide(profile);
    // The profile name, as UTF-8, goes into the UpdateColorProfiles command text, and the reply is
    // the calibration file under the new identifier.
    std::optional<std::string> path =
        UpdateReply(ServerCommands::UpdateColorProfilesText(name), ReplyFile::Calibration);
    if (!path)
        return kSDMFailure;
    std::optional<CalibrationReply> reply = ReadCalibration(*path);
    if (!reply)
        return kSDMFailure;
    if (first && !(*first = AllocWideCopy(context, reply->first)))
        return kSDMFailure;
    // An empty last part leaves second null and still succeeds; if copying it fails, the first
    // copy is released as well.
    if (second && !reply->last.empty() && !(*second = AllocWideCopy(context, reply->last))) {
        if (first)
            SDMFreeArray(*first);
        return kSDMFailure;
    }
    return kSDMSuccess;
}

// Ignores all of its arguments and reports success without any output.
int sdmFuncPtrGetCalibrationEx(void*, void*, void*, void*) {
    return kSDMSuccess;
}

int sdmUpdateTintGuardOptions(void* context, int, wchar_t** out) {
    if (!out)
        return kSDMMissingOutput;
    *out = nullptr;
    // Takes the same route as the free-form masters, but is sent as an update request with the
    // TintGuard text.
    std::optional<std::string> path =
        UpdateReply(ServerCommands::UpdateTintGuardOptionsText(), ReplyFile::TintGuard);
    if (!path)
        return kSDMFailure;
    return GetServerDataFromFileW(context, *path, out);
}

int sdmGetPreviewPagesCount(void*, const wchar_t* argument, int64_t* count) {
    if (!count)
        return kSDMMissingOutput;
    std::string text = argument ? SDMUTF8FromWide(argument) : std::string();
    // Text under two characters, for example from an empty or null argument, succeeds and leaves
    // count as it was.
    if (text.size() < 2)
        return kSDMSuccess;
    std::optional<SessionExchange> session = CurrentExchange();
    if (!session)
        return kSDMFailure;
    // Whether the command was sent is not checked; the wait below decides the outcome.
    session->exchange.sendUpdateCommandToQDXWithCommand(
        session->printer, BlockAddress(), BlockPPDPath(),
        ServerCommands::UpdatePreviewCountText(text));
    // This reply reuses the launch identifier rather than a new one, so every preview request
    // looks for the same file name; it is deleted below once read.
    std::string path = ReplyFilePath(ReplyFile::PagesCount, randomStringForBIDIFile);
    if (!session->exchange.WaitForFileToBeCreated(randomStringForBIDIFile, path))
        return kSDMFailure;
    // An unreadable count fails and leaves count untouched, and the file is then not asked to be
    // deleted.
    std::optional<long long> pages = ReadPagesCount(path);
    if (!pages)
        return kSDMFailure;
    *count = *pages;
    // The receiver knows the file by the name the panel gives it.
    session->exchange.deleteFileCommandToQDX(
        session->printer,
        std::string(kCacheFolder) + ReplyFileName(ReplyFile::PagesCount, randomStringForBIDIFile));
    return kSDMSuccess;
}
