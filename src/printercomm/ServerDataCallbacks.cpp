// The two-way callbacks that answer from the reply files of the launch
// request, plus the driver version and the free callback.
#include "printercomm/ServerDataCallbacks.h"

#include <cstdlib>

#include "printercomm/CallbackSupport.h"
#include "printercomm/ReplyFileReaders.h"
#include "printercomm/ReplyFiles.h"
#include "printercomm/SDMAllocMemory.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/SharedMemoryList.h"

using namespace callback_support;

namespace {

// Reply files are located through randomStringForBIDIFile, which only RequestFullServerData sets.
// The identifiers made by SendRefresh and SendUpdateWithNewIdentifier are never used here.
std::string LaunchFile(ReplyFile kind) {
    return ReplyFilePath(kind, randomStringForBIDIFile);
}

// Waits for a launch reply file; false on time-out, connection error or when
// there is no printer to ask.
bool WaitForLaunchFile(ReplyFile kind) {
    // Without a current exchange, the function returns false at once instead of waiting.
    std::optional<SessionExchange> session = CurrentExchange();
    if (!session)
        return false;
    return session->exchange.WaitForFileToBeCreated(randomStringForBIDIFile, LaunchFile(kind));
}

// Releases a pointer array and the pointers it holds (all from SDMAllocMemory).
void FreeWideArray(wchar_t**& array, size_t count) {
    // count is the number of entries already filled. The caller passes i, so only pointers that
    // were actually allocated are released.
    if (!array)
        return;
    for (size_t i = 0; i < count; ++i)
        SDMFreeArray(array[i]);
    SDMFreeArray(array);
}

} // namespace

int sdmFuncPtrGetServerData(void* context, wchar_t** out) {
    if (!out)
        return kSDMMissingOutput;
    *out = nullptr;
    // Any wait failure gives 4096 with *out still null; the file is read only after it exists.
    if (!WaitForLaunchFile(ReplyFile::BidiData))
        return kSDMFailure;
    return GetServerDataFromFileW(context, LaunchFile(ReplyFile::BidiData), out);
}

int sdmFuncPtrGetServerInfo(void* context, int item, wchar_t** out) {
    // This callback answers with a truth value, so a missing out pointer gives 0 rather than 7100.
    if (!out)
        return 0;
    *out = nullptr;
    // An item without a key can never be found: no need to wait for the file.
    if (!ServerInfoKey(item) || !WaitForLaunchFile(ReplyFile::ServerInfo))
        return 0;
    std::optional<std::wstring> value = ReadServerInfo(LaunchFile(ReplyFile::ServerInfo), item);
    if (!value)
        return 0;
    *out = AllocWideCopy(context, *value);
    return *out ? 1 : 0;
}

int sdmFuncPtrIsServerFeatureSupported(void*, const wchar_t* feature) {
    if (!feature)
        return 0;
    // Unlike the other lookups, there is no wait here or in the feature-value callback below. Both
    // read whatever the launch has already left.
    return IsServerFeatureSupported(LaunchFile(ReplyFile::ServerFeatureSupport), feature) ? 1 : 0;
}

int sdmFuncPtrGetServerFeatureValue(void* context, const wchar_t* feature, wchar_t** out) {
    if (!out)
        return 0;
    *out = nullptr;
    if (!feature)
        return 0;
    std::optional<std::wstring> value =
        ReadServerFeatureValue(LaunchFile(ReplyFile::ServerFeatureSupport), feature);
    if (!value)
        return 0;
    *out = AllocWideCopy(context, *value);
    return *out ? 1 : 0;
}

int sdmFuncPtrGetLoclHelpStrings(void* context, void*, void*, void*, wchar_t*** out,
                                 int64_t* count) {
    if (!out || !count)
        return kSDMMissingOutput;
    *out = nullptr;
    std::optional<std::vector<std::wstring>> lines =
        ReadHelpStrings(LaunchFile(ReplyFile::CDIHelpStrings));
    // An empty help file also fails, so a success always hands out at least one line.
    if (!lines || lines->empty())
        return kSDMFailure;
    wchar_t** array = nullptr;
    // The null check also covers an allocator that reports success but yields no pointer.
    if (SDMAllocArray(context, array, lines->size()) != 0 || !array)
        return kSDMFailure;
    for (size_t i = 0; i < lines->size(); ++i) {
        array[i] = AllocWideCopy(context, (*lines)[i]);
        if (!array[i]) {
            // When entry i fails, exactly i entries are filled, so only those and the array are
            // released, and *out stays null.
            FreeWideArray(array, i);
            return kSDMFailure;
        }
    }
    // The count handed out is the number of lines the array really holds.
    *count = static_cast<int64_t>(lines->size());
    *out = array;
    return kSDMSuccess;
}

int sdmFuncPtrGetServerPresetNamesList(void*, wchar_t*** out, int* count) {
    if (!out || !count)
        return kSDMMissingOutput;
    *out = nullptr;
    std::optional<std::vector<std::wstring>> names =
        ReadPresetNames(LaunchFile(ReplyFile::PresetsList));
    if (!names)
        return kSDMFailure;
    // calloc, as the module expects of this one list; never a zero-byte request.
    auto** array = static_cast<wchar_t**>(std::calloc(names->size() + 1, sizeof(wchar_t*)));
    if (!array)
        return kSDMFailure;
    for (size_t i = 0; i < names->size(); ++i) {
        const std::wstring& name = (*names)[i];
        // calloc zeroes the buffer, so copying name.size() characters leaves the terminator in
        // place.
        array[i] = static_cast<wchar_t*>(std::calloc(name.size() + 1, sizeof(wchar_t)));
        if (!array[i]) {
            for (size_t j = 0; j < i; ++j)
                std::free(array[j]);
            std::free(array);
            return kSDMFailure;
        }
        std::wmemcpy(array[i], name.data(), name.size());
    }
    *count = static_cast<int>(names->size());
    *out = array;
    return kSDMSuccess;
}

int sdmFuncPtrGetServerPresetDataByName(void* context, const wchar_t* name, SDMKeyValueList** job,
                                        SDMKeyValueList** impose, SDMKeyValueList** preset) {
    // Every given output is cleared first, so every failure return leaves them null.
    if (job)
        *job = nullptr;
    if (impose)
        *impose = nullptr;
    if (preset)
        *preset = nullptr;
    // Only job is required. A null impose or preset pointer is skipped in the loop below.
    if (!job)
        return kSDMMissingOutput;
    if (!name || !WaitForLaunchFile(ReplyFile::PresetsData))
        return kSDMFailure;
    std::optional<PresetData> data = ReadPresetData(LaunchFile(ReplyFile::PresetsData), name);
    if (!data || !data->Found())
        return kSDMFailure;

    const std::optional<std::vector<std::wstring>>* lists[] = {&data->jobList, &data->imposeList,
                                                               &data->presetList};
    SDMKeyValueList** outputs[] = {job, impose, preset};
    // Example: a preset with job and preset lists but no impose list fills *job and *preset and
    // leaves *impose null.
    for (size_t i = 0; i < 3; ++i) {
        if (!*lists[i] || !outputs[i])
            continue;
        std::vector<const wchar_t*> lines = LinePointers(**lists[i]);
        int rc = SDMAllocKeyValueListFromKeyValueSetWChar(
            lines.data(), context, static_cast<int64_t>(lines.size()), outputs[i]);
        // A list that could not be made fails the whole request: the module
        // must not apply half a preset.
        if (rc != kSDMSuccess) {
            // Lists made in earlier rounds are released. SDMFreeKeyValueList ignores a null *list,
            // so outputs not yet filled are passed over.
            for (SDMKeyValueList** made : outputs)
                if (made)
                    SDMFreeKeyValueList(made);
            return kSDMFailure;
        }
    }
    return kSDMSuccess;
}

int sdmGetPPDDefaults(void* context, int, SDMKeyValueList* list) {
    if (!list)
        return kSDMMissingOutput;
    std::string path = LaunchFile(ReplyFile::PpdDefaults);
    std::optional<std::wstring> text = ReadWideFile(path);
    // When the file yields no text, the list stays as it is and the call reports success.
    if (!text)
        return kSDMSuccess;
    std::optional<KeyValuePairs> defaults = ParsePpdDefaults(*text);
    if (!defaults)
        return kSDMFailure;
    for (uint64_t i = 0; i < list->count && list->pairs; ++i) {
        SDMKeyValue& entry = list->pairs[i];
        if (!entry.key)
            continue;
        // When the defaults hold the same key more than once, the first match wins because of the
        // break.
        for (const auto& [key, value] : *defaults) {
            if (key != entry.key)
                continue;
            wchar_t* copy = AllocWideCopy(context, value);
            if (!copy)
                return kSDMFailure;
            // A failure on a later entry returns 4096 with the earlier entries already replaced.
            entry.value = copy;
            break;
        }
    }
    return kSDMSuccess;
}

int sdmFuncPtrGetDriverVersion(void*, int kind, wchar_t** out) {
    constexpr size_t kBufferCharacters = 2048;
    if (!out)
        return kSDMMissingOutput;
    *out = static_cast<wchar_t*>(std::calloc(kBufferCharacters, sizeof(wchar_t)));
    if (!*out)
        return kSDMFailure;
    std::string_view text;
    if (sSharedList && kind == kVersionDriver)
        text = SharedListFieldText(sSharedList->driverVersion);
    else if (sSharedList && kind == kVersionPlugin)
        text = SharedListFieldText(sSharedList->pluginVersion);
    // The text is cut to 2047 characters, so the last zeroed element of the buffer stays the
    // terminator.
    std::wstring wide = SDMWideFromUTF8(text).substr(0, kBufferCharacters - 1);
    std::wmemcpy(*out, wide.data(), wide.size());
    return kSDMSuccess;
}

int sdmFuncPtrFree(void*, void** pointer) {
    // A null pointer, or a null *pointer, gives 7100 and nothing is released.
    if (!pointer || !*pointer)
        return kSDMMissingOutput;
    SDMFreeMemory(pointer);
    return kSDMSuccess;
}
