/*
 * Drives one launch of the job-properties module over the process-wide exchange block. mainJP
 * resets the launch state and records the block's address and two-way flag, then calls
 * LoadJPModule and OpenUI in that order. LoadJPModule builds the callback table for the two-way
 * flag and opens the module library once per process. OpenUI begins a module session on that
 * table, hands over the job settings and watermarks, runs the modal window, and writes the outcome
 * and accepted settings back. UnloadJPModule ends the sessions and releases the library and table.
 */
#include "printercomm/JPLaunch.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <unistd.h>
#include <memory>

#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "printercomm/BundleStrings.h"
#include "printercomm/JPModule.h"
#include "printercomm/LocaleCode.h"
#include "printercomm/SDMAllocMemory.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/ServerDataCallbacks.h"
#include "printercomm/SharedMemoryList.h"
#include "printercomm/WaitClock.h"

SharedMemoryList* sharedList = nullptr;
void* mJPHandle = nullptr;
void* mSDMHandle = nullptr;
bool mJPLoaded = false;
bool mInsideOpenUI = false;
std::string mPrevIPAddress;
bool mPrevBidiEnabledState = false;
int mSubVersion = 0;
bool mSpecialReload = false;
JPFuncList* mFuncList = nullptr;

namespace {

constexpr std::chrono::milliseconds kReadyPollStep{100};

JPModule sModule;
std::unique_ptr<JPFuncList> sFuncListOwner;
DefaultBundleStrings sDefaultStrings;
BundleStringSource* sStrings = &sDefaultStrings;
SystemWaitClock sSystemClock;
WaitClock* sClock = &sSystemClock;
std::string sModulePath;

// UTF-8 text of at most `limit` bytes, cut before a character that does not fit whole.
std::string CutUTF8(std::string text, size_t limit) {
    if (text.size() <= limit)
        return text;
    size_t cut = limit;
    // Continuation bytes have the form 10xxxxxx; backing up over them puts the cut at the start of
    // the character that would straddle the limit. Example: "abcé" with limit 4, where é takes
    // bytes 3 and 4: byte 4 is a continuation, so the cut moves to 3 and "abc" stays.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

// A module session still open from an earlier launch is ended before its
// table is replaced: the module may read the table until its session ends.
void EndPreviousSession() {
    // The session is ended through the module only while the module is loaded; the handle is
    // cleared either way.
    if (mJPHandle && sModule.IsLoaded())
        sModule.Calls().EndSession(mJPHandle);
    mJPHandle = nullptr;
}

template <typename List> void ReleaseModuleList(List*& list) {
    if (!list)
        return;
    // Free is given the address of a void* holding the list, and the caller's typed pointer is
    // nulled afterwards.
    void* pointer = list;
    sModule.Calls().Free(&pointer);
    list = nullptr;
}

} // namespace

void SetJPLaunchStrings(BundleStringSource* strings) {
    sStrings = strings ? strings : &sDefaultStrings;
}

void SetJPLaunchClock(WaitClock* clock) {
    sClock = clock ? clock : &sSystemClock;
}

void SetJPModulePath(std::string path) {
    sModulePath = std::move(path);
}

void SetJPProcessLocale() {
    if (!std::setlocale(LC_ALL, "en_US.UTF-8"))
        std::setlocale(LC_ALL, "C.UTF-8");
}

void FillJPFuncList(JPFuncList& table, bool twoWay) {
    // The table is zeroed first, so every slot the chosen set does not name stays null.
    table = {};
    SetJPFuncListInterfaceNumber(table, kJPInterfaceNumber);
    auto set = [&](size_t slot, auto fn) { SetJPFuncListSlot(table, slot, fn); };
    if (twoWay) {
        set(kSlotGetServerData, &sdmFuncPtrGetServerData);
        set(kSlotGetPPDDefaults, &sdmGetPPDDefaults);
        set(kSlotIsServerFeatureSupported, &sdmFuncPtrIsServerFeatureSupported);
        set(kSlotGetServerFeatureValue, &sdmFuncPtrGetServerFeatureValue);
        set(kSlotGetPreviewPagesCount, &sdmGetPreviewPagesCount);
        set(kSlotFree, &sdmFuncPtrFree);
        set(kSlotGetTrayInfo, &sdmFuncPtrGetTrayInfo);
        set(kSlotGetTonerInfo, &sdmFuncPtrGetTonerInfo);
        set(kSlotUpdateFreeFormMasters, &sdmFuncPtrUpdateFreeFormMasters);
        set(kSlotUpdateTintGuardOptions, &sdmUpdateTintGuardOptions);
        set(kSlotGetServerInfo, &sdmFuncPtrGetServerInfo);
        set(kSlotGetCalibration, &sdmFuncPtrGetCalibration);
        set(kSlotGetDriverVersion, &sdmFuncPtrGetDriverVersion);
        set(kSlotGetServerPresetNamesList, &sdmFuncPtrGetServerPresetNamesList);
        set(kSlotGetServerPresetDataByName, &sdmFuncPtrGetServerPresetDataByName);
        set(kSlotGetCalibrationEx, &sdmFuncPtrGetCalibrationEx);
        set(kSlotGetLoclHelpStrings, &sdmFuncPtrGetLoclHelpStrings);
        set(kSlotGetAllDeviceLinkProfiles, &sdmFuncPtrGetAllDeviceLinkProfiles);
    } else {
        set(kSlotGetServerData, &sdmFuncPtrGetServerDataNonBidi);
        set(kSlotUpdateOutsidePPDOptions, &pUpdateOutsidePPDOptions);
        set(kSlotGetFontList, &pGetFontList);
        set(kSlotGetFonts, &pGetFonts);
        set(kSlotGetDeviceLinkProfile, &pGetDeviceLinkProfile);
        set(kSlotGetServerFeatureValue, &pGetServerFeatureValue);
        set(kSlotGetPreviewPageThumbnailPNG, &pGetPreviewPageThumbnailPNG);
        set(kSlotGetPreviewPagesCount, &pGetPreviewPagesCount);
        set(kSlotPerformJobAction, &pPerformJobAction);
        set(kSlotFree, &sdmFuncPtrFreeNonBidi);
        set(kSlotUpdateTintGuardOptions, &pUpdateTintGuardOptions);
        set(kSlotGetCalibration, &pGetCalibration);
        set(kSlotGetDriverVersion, &sdmFuncPtrGetDriverVersion);
        set(kSlotGetCalibrationEx, &pGetCalibrationEx);
        set(kSlotGetNonVextaCalibrationInfo, &pGetNonVextaCalibrationInfo);
    }
}

int mainJP() {
    sharedList = nullptr;
    mSpecialReload = false;
    mInsideOpenUI = false;
    // The snapshot of the last accepted result stays: the block-to-list
    // conversion of this launch compares with it (and then clears it).
    SetJPProcessLocale();
    mSubVersion = 2;
    // Without the process-wide block nothing is launched: 1 is returned and no result is written.
    sharedList = sSharedList;
    if (!sharedList) {
        platform::Log("Could not get Shared Memory access ");
        return 1;
    }
    getCurrentLocaleCode();
    // The toner and tray answers start again from this launch's files (the
    // full request clears the same state; a launch without one must too).
    ResetServerDataPollingState();
    mPrevIPAddress = std::string(SharedListFieldText(sharedList->printerAddress));
    mPrevBidiEnabledState = SharedListFieldText(sharedList->twoWayFlag) == "1";
    LoadJPModule();
    // The result reads "0" until OpenUI overwrites it, with "-1" when no session begins and the
    // window's outcome otherwise.
    SetSharedListFieldText(sharedList->result, "0");
    OpenUI(kJPOpenMainUI);
    return 0;
}

int LoadJPModule() {
    bool twoWay = sharedList && SharedListFieldText(sharedList->twoWayFlag) == "1";
    if (!twoWay)
        mSDMHandle = nullptr;
    EndPreviousSession();
    auto table = std::make_unique<JPFuncList>();
    FillJPFuncList(*table, twoWay);
    // The old table is released only here, after its session was ended above.
    sFuncListOwner = std::move(table);
    mFuncList = sFuncListOwner.get();

    // The library is opened on the first call only; later launches reuse it and only swap the
    // table. On success the SDM memory hooks are pointed at the module's SDMAllocMemory and
    // JP1_1Free.
    if (!sModule.IsLoaded()) {
        std::string path = sModulePath.empty() ? JPModule::DefaultPath() : sModulePath;
        if (sModule.Load(path))
            SetSDMMemoryHooks(sModule.Calls().AllocMemory, sModule.Calls().Free);
        else
            platform::Log("Could not load the job properties module %s: %s", path.c_str(),
                          sModule.LastError().c_str());
    }
    // The return stays 0 even when the load failed; that failure shows up in OpenUI, which writes
    // "-1".
    mJPLoaded = sModule.IsLoaded();
    return 0;
}

void OpenUI(std::string_view command) {
    if (!sharedList)
        return;
    mInsideOpenUI = true;
    // The lists handed over are ours: the module keeps copies of what it needs.
    SDMKeyValueList jobList{};
    SDMKeyValueList watermarks{};
    auto finish = [&] {
        FreeSDMList(&jobList);
        FreeSDMList(&watermarks);
        mInsideOpenUI = false;
    };
    Create_SDMList_From_SharedMemoryList(&jobList, sharedList);

    // The module's window reads the options from the queue's PPD: the copy
    // the block names when it was made, else what the caller named before.
    if (std::string_view ppd = SharedListFieldText(sharedList->ppdPath); !ppd.empty()) {
        std::string path = platform::ResolvePath(ppd);
        // The variable is set only for a readable file; a missing or unreadable copy leaves its
        // earlier value in place.
        if (access(path.c_str(), R_OK) == 0)
            setenv(kJPPPDPathVariable, path.c_str(), 1);
    }

    const JPModuleCalls& calls = sModule.Calls();
    // No library, no table or a failed BeginSession writes "-1" and returns after freeing the
    // lists built above.
    if (!mJPLoaded || !mFuncList || calls.BeginSession(mFuncList, &mJPHandle) != 0) {
        mJPHandle = nullptr;
        SetSharedListFieldText(sharedList->result, "-1");
        finish();
        return;
    }

    std::string title = CutUTF8(
        sStrings->LocalizedString(kJPWindowTitleKey, kJPWindowTitleTable, kJPWindowTitleKey),
        kJPWindowTitleLimit);

    // Readiness is polled every 100 ms with no limit on how long; the sleeps go through sClock.
    while (!calls.IsServerReady(mJPHandle))
        sClock->Sleep(kReadyPollStep);

    calls.SetJobKeyValues(mJPHandle, &jobList);
    if (SharedListFieldNumber(sharedList->watermarkCount) != 0) {
        Create_SDMWatermarkList_From_SharedMemoryList(&watermarks, sharedList);
        calls.SetWatermarks(mJPHandle, &watermarks);
    }

    // Other commands stop after handing the settings over, leaving the block's result as it was.
    if (command != kJPOpenMainUI) {
        finish();
        return;
    }
    // 2 stays the outcome if the window never writes it. After clamping, 0 and 1 pass through, 5
    // becomes 2, and -3 becomes 2.
    int result = 2;
    calls.OpenUI(mJPHandle, title.c_str(), kJPMainWindowKind, 0, &result);
    // "-1" means no session could be begun; a negative answer of the window
    // is one more "other outcome".
    SetSharedListFieldNumber(sharedList->result, result < 0 ? 2 : std::min(result, 2));

    // Only an outcome of 0 brings the accepted settings back. The watermarks are written into the
    // block before the job list, and each list only when the module returned one.
    if (result == 0) {
        SDMKeyValueList* unused = nullptr;
        SDMKeyValueList* accepted = nullptr;
        SDMKeyValueList* acceptedWatermarks = nullptr;
        calls.GetJobKeyValues(mJPHandle, 0, &unused, &accepted);
        calls.GetWatermarks(mJPHandle, &acceptedWatermarks);
        if (acceptedWatermarks)
            Create_SharedMemoryWatermarkList_From_SDMList(sharedList, acceptedWatermarks);
        if (accepted)
            Create_SharedMemoryList_From_SDMList(sharedList, accepted);
        ReleaseModuleList(unused);
        ReleaseModuleList(accepted);
        ReleaseModuleList(acceptedWatermarks);
    }
    finish();
}

bool UnloadJPModule() {
    bool ended = true;
    if (mJPLoaded && sModule.IsLoaded()) {
        const JPModuleCalls& calls = sModule.Calls();
        // The server-data handle is ended before the module session and the module's own end call.
        // Terminate and SDMDllEnd are called only when the module exports them.
        if (mSDMHandle) {
            if (calls.Terminate)
                calls.Terminate(mSDMHandle);
            mSDMHandle = nullptr;
            if (calls.SDMDllEnd)
                calls.SDMDllEnd();
        }
        EndPreviousSession();
        ended = calls.DllEnd() == 0;
    }
    mJPLoaded = false;
    mJPHandle = nullptr;
    // The memory hooks are dropped before the module is unloaded. The table is released only after
    // the module's end, since the module may read it until its session ends.
    SetSDMMemoryHooks(nullptr, nullptr);
    sModule.Unload();
    sFuncListOwner.reset();
    mFuncList = nullptr;
    return ended;
}
