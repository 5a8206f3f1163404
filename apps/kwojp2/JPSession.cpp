/*
 * Drives one module session: it calls the panel's callback table to fetch the server data,
 * presets, toners and trays the window shows, and it holds the job settings and watermarks handed
 * in. Each private call looks up its slot, answers -1 when the table lacks it, records what came
 * back in the transcript and releases returned memory through Release or ReleaseList.
 * IsServerReady triggers FetchWindowData once. SetJobKeyValues must come before PPDDefaults is
 * useful, because that call builds its list from mSettings. OpenUI runs the window, which uses
 * Call, ChoosePreset and RefreshPrinterStatus.
 */
#include "JPSession.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "JPWindow.h"
#include "WideText.h"

namespace {

// The server-information items and features the window shows.
constexpr int kServerInfoItems[] = {JPServerName,   JPServerVersion, JPDiskAvailable, JPDiskTotal,
                                    JPMemAvailable, JPProductFamily, JPServerOS,      JPPCLSupport,
                                    JPPSSupport,    JPTintGuard,     JPMemSize};
constexpr const char* kFeatures[] = {"Duplex",  "Stapling",  "Booklet",
                                     "Mailbox", "TintGuard", "PresetsVersion"};

// A null text becomes an empty string.
std::string Text(const wchar_t* text) {
    return text ? UTF8FromWide(text) : std::string();
}

// Entries are written as key=value, one to a line, with no trailing new-line.
std::string ListText(const SDMKeyValueList* list) {
    std::string text;
    for (const KeyValue& entry : EntriesOf(list)) {
        if (!text.empty())
            text += '\n';
        text += UTF8FromWide(entry.key) + "=" + UTF8FromWide(entry.value);
    }
    return text;
}

} // namespace

JPSession::JPSession(JPFuncList* callbacks, JPScript script)
    : mCallbacks(callbacks), mScript(std::move(script)), mWindow(CreateJPWindow()) {
    // Script lines that could not be parsed are recorded first, each with result -1.
    mTranscript.SetPath(mScript.transcript);
    for (const std::string& error : mScript.errors)
        mTranscript.Record("script-error", -1, error);
}

JPSession::~JPSession() = default;

bool JPSession::TwoWay() const {
    // Two-way communication hinges only on the presence of the server-information slot.
    return Slot<void*>(kSlotGetServerInfo) != nullptr;
}

// Const is dropped so pointers to const data can be passed too. The free callback gets the session
// and the address of a local copy, and the caller's pointer is cleared here whatever the callback
// does. Without a free slot, the pointer is only cleared.
template <typename T> void JPSession::Release(T*& pointer) {
    if (!pointer)
        return;
    void* raw = const_cast<void*>(static_cast<const void*>(pointer));
    if (auto release = Slot<SDMFreeFn>(kSlotFree))
        release(this, &raw);
    pointer = nullptr;
}

void JPSession::ReleaseList(SDMKeyValueList*& list) {
    if (!list)
        return;
    // Keys and values are released before the pairs array, and the array before the list, since
    // each step reads memory the next one frees.
    if (list->pairs)
        for (uint64_t i = 0; i < list->count; ++i) {
            Release(list->pairs[i].key);
            Release(list->pairs[i].value);
        }
    Release(list->pairs);
    Release(list);
}

// --- the module calls ---

bool JPSession::IsServerReady() {
    // The fetch runs on the first poll even when that poll answers false. With ready-after 2, the
    // first two polls return false and the third returns true.
    if (!mFetched) {
        mFetched = true;
        FetchWindowData();
    }
    if (mReadyPolls < mScript.readyAfter) {
        ++mReadyPolls;
        return false;
    }
    return true;
}

void JPSession::FetchWindowData() {
    // Server data and both driver versions are asked for even without two-way; missing slots only
    // return -1.
    WideTextCall("server-data", kSlotGetServerData);
    DriverVersion(kVersionDriver);
    DriverVersion(kVersionPlugin);
    if (!TwoWay())
        return;
    for (int item : kServerInfoItems)
        ServerInfo(item);
    for (const char* feature : kFeatures)
        Feature(feature);
    HelpStrings();
    PresetNames();
    Toners();
    Trays();
}

void JPSession::SetJobKeyValues(const SDMKeyValueList* list) {
    mSettings = EntriesOf(list);
    mTranscript.Record("SetJobKeyValues", 0, ListText(list));
    // The defaults come with the keys the job uses.
    if (TwoWay())
        PPDDefaults();
}

void JPSession::SetWatermarks(const SDMKeyValueList* list) {
    mWatermarks = EntriesOf(list);
    mTranscript.Record("SetWatermarks", 0, ListText(list));
}

int JPSession::OpenUI(const char* title) {
    mTranscript.Record("OpenUI", 0, title ? title : "");
    // A null title reaches the window and the transcript as "".
    int result = mWindow->Run(*this, title ? title : "");
    mTranscript.Record("WindowResult", result, "");
    return result;
}

// --- the callbacks ---

bool JPSession::Call(const std::string& name, const std::string& argument) {
    // Each name is true whenever the slot exists and the callback returns anything but -1, failure
    // codes included; unknown names return false.
    if (name == "server-data")
        return WideTextCall("server-data", kSlotGetServerData) != -1;
    if (name == "server-info")
        return ServerInfo(std::atoi(argument.c_str())) != -1;
    if (name == "feature")
        return Feature(argument) != -1;
    if (name == "help")
        return HelpStrings() != -1;
    if (name == "preset-names")
        return PresetNames() != -1;
    if (name == "preset")
        return PresetData(argument, nullptr) != -1;
    if (name == "ppd-defaults")
        return PPDDefaults() != -1;
    if (name == "toner")
        return Toners() != -1;
    if (name == "tray")
        return Trays() != -1;
    if (name == "device-links")
        return DeviceLinkProfiles() != -1;
    if (name == "ff-masters")
        return WideTextCall("ff-masters", kSlotUpdateFreeFormMasters) != -1;
    if (name == "calibration")
        return Calibration(argument) != -1;
    if (name == "calibration-ex") {
        // The calibration-ex call is made with null arguments; its result is only recorded.
        auto call = Slot<SDMUnusedCallbackFn>(kSlotGetCalibrationEx);
        if (!call)
            return false;
        mTranscript.Record("calibration-ex", call(this, nullptr, nullptr, nullptr), "");
        return true;
    }
    if (name == "tintguard")
        return TintGuard() != -1;
    if (name == "preview-count")
        return PreviewCount(argument) != -1;
    if (name == "driver-version")
        return DriverVersion(std::atoi(argument.c_str())) != -1;
    return false;
}

bool JPSession::ChoosePreset(const std::string& name) {
    std::vector<KeyValue> jobList;
    // Any result but kSDMSuccess fails, including -1 for a missing slot, and leaves the settings
    // untouched.
    if (PresetData(name, &jobList) != kSDMSuccess)
        return false;
    // Preset keys overwrite matching settings and new keys are appended; PresetName is then set to
    // the chosen name the same way.
    for (KeyValue& entry : jobList) {
        auto hit = std::find_if(mSettings.begin(), mSettings.end(),
                                [&](const KeyValue& e) { return e.key == entry.key; });
        if (hit != mSettings.end())
            hit->value = entry.value;
        else
            mSettings.push_back(entry);
    }
    KeyValue preset{L"PresetName", WideFromUTF8(name)};
    auto hit = std::find_if(mSettings.begin(), mSettings.end(),
                            [&](const KeyValue& e) { return e.key == preset.key; });
    if (hit != mSettings.end())
        hit->value = preset.value;
    else
        mSettings.push_back(preset);
    return true;
}

bool JPSession::RefreshPrinterStatus() {
    // Both calls are made before the test, so trays are refreshed even when toners succeed.
    int toners = Toners();
    int trays = Trays();
    return toners == kSDMSuccess || trays == kSDMSuccess;
}

// Each call below answers -1 when the table lacks it, else the callback's result.

int JPSession::WideTextCall(const char* name, size_t slot) {
    auto call = Slot<SDMGetWideTextFn>(slot);
    if (!call)
        return -1;
    wchar_t* text = nullptr;
    int rc = call(this, &text);
    mTranscript.Record(name, rc, Text(text));
    Release(text);
    return rc;
}

int JPSession::ServerInfo(int item) {
    auto call = Slot<SDMGetServerInfoFn>(kSlotGetServerInfo);
    if (!call)
        return -1;
    wchar_t* value = nullptr;
    int rc = call(this, item, &value);
    mTranscript.Record("server-info", rc, std::to_string(item) + "=" + Text(value));
    // The callback answers 1 when it found the item.
    if (value && *value) {
        std::erase_if(mServerInfo, [item](const auto& entry) { return entry.first == item; });
        mServerInfo.emplace_back(item, Text(value));
    }
    Release(value);
    return rc;
}

int JPSession::Feature(const std::string& name) {
    auto supported = Slot<SDMIsServerFeatureSupportedFn>(kSlotIsServerFeatureSupported);
    auto valueOf = Slot<SDMGetServerFeatureValueFn>(kSlotGetServerFeatureValue);
    if (!supported && !valueOf)
        return -1;
    std::wstring wide = WideFromUTF8(name);
    // The result is the value call's when that slot exists, else the supported call's; both
    // answers are recorded.
    int rc = 0;
    if (supported) {
        rc = supported(this, wide.c_str());
        mTranscript.Record("feature-supported", rc, name);
    }
    if (valueOf) {
        wchar_t* value = nullptr;
        rc = valueOf(this, wide.c_str(), &value);
        mTranscript.Record("feature-value", rc, name + "=" + Text(value));
        Release(value);
    }
    return rc;
}

int JPSession::HelpStrings() {
    auto call = Slot<SDMGetLoclHelpStringsFn>(kSlotGetLoclHelpStrings);
    if (!call)
        return -1;
    wchar_t** lines = nullptr;
    int64_t count = 0;
    int rc = call(this, nullptr, nullptr, nullptr, &lines, &count);
    std::string text;
    // The help lines are joined with no separator, and each line is released before the array.
    for (int64_t i = 0; lines && i < count; ++i) {
        text += Text(lines[i]);
        Release(lines[i]);
    }
    Release(lines);
    mTranscript.Record("help", rc, text);
    return rc;
}

int JPSession::PresetNames() {
    auto call = Slot<SDMGetServerPresetNamesListFn>(kSlotGetServerPresetNamesList);
    if (!call)
        return -1;
    wchar_t** names = nullptr;
    int count = 0;
    int rc = call(this, &names, &count);
    std::string text;
    // The name list is replaced only on success; a failed call keeps the previous names but still
    // records what came back.
    if (rc == kSDMSuccess)
        mPresetNames.clear();
    for (int i = 0; names && i < count; ++i) {
        if (rc == kSDMSuccess)
            mPresetNames.push_back(Text(names[i]));
        text += (i ? "\n" : "") + Text(names[i]);
        Release(names[i]);
    }
    Release(names);
    mTranscript.Record("preset-names", rc, text);
    return rc;
}

int JPSession::PresetData(const std::string& name, std::vector<KeyValue>* jobList) {
    auto call = Slot<SDMGetServerPresetDataByNameFn>(kSlotGetServerPresetDataByName);
    if (!call)
        return -1;
    SDMKeyValueList* job = nullptr;
    SDMKeyValueList* impose = nullptr;
    SDMKeyValueList* preset = nullptr;
    std::wstring wide = WideFromUTF8(name);
    int rc = call(this, wide.c_str(), &job, &impose, &preset);
    mTranscript.Record("preset", rc,
                       name + "\njob:\n" + ListText(job) + "\nimpose:\n" + ListText(impose) +
                           "\npreset:\n" + ListText(preset));
    // The job list is copied out before all three lists are released, and they are released
    // whatever the result.
    if (jobList)
        *jobList = EntriesOf(job);
    ReleaseList(job);
    ReleaseList(impose);
    ReleaseList(preset);
    return rc;
}

int JPSession::PPDDefaults() {
    auto call = Slot<SDMGetPPDDefaultsFn>(kSlotGetPPDDefaults);
    if (!call)
        return -1;
    // A list of the job's keys in the module's own memory; the callback
    // replaces the values it has defaults for.
    SDMKeyValueList list{mSettings.size(), nullptr};
    list.pairs =
        static_cast<SDMKeyValue*>(ModuleAllocate(sizeof(SDMKeyValue) * (mSettings.size() + 1)));
    // before keeps each original value pointer, so a value the callback replaced can be detected
    // and its original copy freed here, since the list no longer points at it.
    std::vector<wchar_t*> before(mSettings.size(), nullptr);
    auto copy = [](const std::wstring& text) {
        auto* out = static_cast<wchar_t*>(ModuleAllocate((text.size() + 1) * sizeof(wchar_t)));
        std::wmemcpy(out, text.data(), text.size());
        return out;
    };
    for (size_t i = 0; list.pairs && i < mSettings.size(); ++i) {
        list.pairs[i].key = copy(mSettings[i].key);
        list.pairs[i].value = before[i] = copy(mSettings[i].value);
    }
    // If the pairs array could not be allocated, the callback is skipped and the result is
    // kSDMFailure.
    int rc = list.pairs ? call(this, 0, &list) : kSDMFailure;
    std::string text;
    // Only replaced entries reach the transcript; mSettings itself is left unchanged.
    for (size_t i = 0; list.pairs && i < mSettings.size(); ++i) {
        SDMKeyValue& entry = list.pairs[i];
        if (entry.value != before[i]) {
            text += (text.empty() ? "" : "\n") + Text(entry.key) + "=" + Text(entry.value);
            ModuleRelease(before[i]);
        }
        ModuleRelease(entry.key);
        ModuleRelease(entry.value);
    }
    ModuleRelease(list.pairs);
    mTranscript.Record("ppd-defaults", rc, text);
    return rc;
}

int JPSession::Toners() {
    auto call = Slot<SDMGetTonerInfoFn>(kSlotGetTonerInfo);
    if (!call)
        return -1;
    SDMTonerInfoArray toners{};
    int rc = call(this, 0, &toners);
    std::string text;
    // Toner levels are replaced only on success. The transcript gets one line per toner,
    // "name,level,maximum".
    if (rc == kSDMSuccess)
        mToners.clear();
    for (int32_t i = 0; toners.entries && i < toners.count; ++i) {
        SDMTonerInfo& toner = toners.entries[i];
        if (rc == kSDMSuccess)
            mToners.push_back({Text(toner.name), toner.level, toner.maximum});
        text += (i ? "\n" : "") + Text(toner.name) + "," + std::to_string(toner.level) + "," +
                std::to_string(toner.maximum);
        Release(toner.name);
    }
    Release(toners.entries);
    mTranscript.Record("toner", rc, text);
    return rc;
}

int JPSession::Trays() {
    auto call = Slot<SDMGetTrayInfoFn>(kSlotGetTrayInfo);
    if (!call)
        return -1;
    SDMTrayInfoArray trays{};
    int rc = call(this, 0, &trays);
    std::string text;
    if (rc == kSDMSuccess)
        mTrays.clear();
    // Each tray becomes one line "field|field|...|level|maximum"; the fields are copied into
    // mTrays only on success, and released afterwards either way.
    for (int32_t i = 0; trays.entries && i < trays.count; ++i) {
        SDMTrayInfo& tray = trays.entries[i];
        if (i)
            text += '\n';
        if (rc == kSDMSuccess) {
            JPTray state;
            for (wchar_t* field : tray.fields)
                state.fields.push_back(Text(field));
            state.level = tray.level;
            state.maximum = tray.maximum;
            mTrays.push_back(std::move(state));
        }
        for (wchar_t*& field : tray.fields) {
            text += Text(field) + "|";
            Release(field);
        }
        text += std::to_string(tray.level) + "|" + std::to_string(tray.maximum);
    }
    Release(trays.entries);
    mTranscript.Record("tray", rc, text);
    return rc;
}

int JPSession::DeviceLinkProfiles() {
    auto call = Slot<SDMGetAllDeviceLinkProfilesFn>(kSlotGetAllDeviceLinkProfiles);
    if (!call)
        return -1;
    SDMKeyValueList* list = nullptr;
    int rc = call(this, 0, &list);
    mTranscript.Record("device-links", rc, ListText(list));
    ReleaseList(list);
    return rc;
}

int JPSession::Calibration(const std::string& profile) {
    auto call = Slot<SDMGetCalibrationFn>(kSlotGetCalibration);
    if (!call)
        return -1;
    wchar_t* first = nullptr;
    wchar_t* second = nullptr;
    std::wstring wide = WideFromUTF8(profile);
    int rc = call(this, wide.c_str(), &first, &second);
    mTranscript.Record("calibration", rc, Text(first) + "\n" + Text(second));
    Release(first);
    Release(second);
    return rc;
}

int JPSession::TintGuard() {
    auto call = Slot<SDMUpdateTintGuardOptionsFn>(kSlotUpdateTintGuardOptions);
    if (!call)
        return -1;
    wchar_t* text = nullptr;
    int rc = call(this, 0, &text);
    mTranscript.Record("tintguard", rc, Text(text));
    Release(text);
    return rc;
}

int JPSession::PreviewCount(const std::string& argument) {
    auto call = Slot<SDMGetPreviewPagesCountFn>(kSlotGetPreviewPagesCount);
    if (!call)
        return -1;
    // The count starts at -1, so the transcript shows -1 when the callback leaves it unset.
    int64_t count = -1;
    std::wstring wide = WideFromUTF8(argument);
    int rc = call(this, wide.c_str(), &count);
    mTranscript.Record("preview-count", rc, std::to_string(count));
    return rc;
}

int JPSession::DriverVersion(int kind) {
    auto call = Slot<SDMGetDriverVersionFn>(kSlotGetDriverVersion);
    if (!call)
        return -1;
    wchar_t* text = nullptr;
    int rc = call(this, kind, &text);
    mTranscript.Record("driver-version", rc, std::to_string(kind) + "=" + Text(text));
    Release(text);
    return rc;
}
