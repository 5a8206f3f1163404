// What the panel and the job-properties module agree on: the module's C calls,
// the table of server-data callbacks handed to it, the callback signatures and
// the record arrays of toners and trays. Header only: the module includes it
// without linking anything of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "printercomm/SDMKeyValueList.h"

// --- records the callbacks hand to the module ---

struct SDMTonerInfo {
    wchar_t* name;
    int32_t level;
    int32_t maximum; // always 100
};

struct SDMTonerInfoArray {
    SDMTonerInfo* entries;
    int32_t count;
};

inline constexpr size_t kSDMTrayTextFields = 8;

struct SDMTrayInfo {
    wchar_t* fields[kSDMTrayTextFields]; // in reply-file order
    int32_t level;
    int32_t maximum; // always 100
};

struct SDMTrayInfoArray {
    SDMTrayInfo* entries;
    int32_t count;
};

// Items of the server-information request.
enum JPSERVERINFO : int {
    JPServerName = 0,
    JPServerVersion = 1,
    JPDiskAvailable = 5,
    JPDiskTotal = 6,
    JPMemAvailable = 7,
    JPProductFamily = 11,
    JPServerOS = 12,
    JPPCLSupport = 13,
    JPPSSupport = 14,
    JPTintGuard = 15,
    JPMemSize = 16,
};

// Kinds of the driver-version request.
enum enumVersionInfo : int { kVersionDriver = 0, kVersionPlugin = 1 };

// --- the callback table ---

// 56 pointer-sized slots; slot 0 holds the 32-bit interface number.
inline constexpr size_t kJPFuncListSlots = 56;
inline constexpr int32_t kJPInterfaceNumber = 13;

struct JPFuncList {
    void* slots[kJPFuncListSlots];
};

enum JPFuncSlot : size_t {
    kSlotGetServerData = 4,
    kSlotGetPPDDefaults = 5,
    kSlotUpdateOutsidePPDOptions = 6,
    kSlotGetFontList = 8,
    kSlotGetFonts = 9,
    kSlotGetDeviceLinkProfile = 10,
    kSlotIsServerFeatureSupported = 11,
    kSlotGetServerFeatureValue = 12,
    kSlotGetPreviewPageThumbnailPNG = 13,
    kSlotGetPreviewPagesCount = 14,
    kSlotPerformJobAction = 15,
    kSlotFree = 19,
    kSlotGetTrayInfo = 22,
    kSlotGetTonerInfo = 23,
    kSlotUpdateFreeFormMasters = 25,
    kSlotUpdateTintGuardOptions = 26,
    kSlotGetServerInfo = 36,
    kSlotGetCalibration = 41,
    kSlotGetDriverVersion = 45,
    kSlotGetServerPresetNamesList = 46,
    kSlotGetServerPresetDataByName = 47,
    kSlotGetCalibrationEx = 51,
    kSlotGetLoclHelpStrings = 53,
    kSlotGetNonVextaCalibrationInfo = 54,
    kSlotGetAllDeviceLinkProfiles = 55,
};

inline int32_t JPFuncListInterfaceNumber(const JPFuncList& table) {
    int32_t number = 0;
    std::memcpy(&number, &table.slots[0], sizeof number);
    return number;
}

inline void SetJPFuncListInterfaceNumber(JPFuncList& table, int32_t number) {
    std::memcpy(&table.slots[0], &number, sizeof number);
}

template <typename Function> void SetJPFuncListSlot(JPFuncList& table, size_t slot, Function fn) {
    table.slots[slot] = reinterpret_cast<void*>(fn);
}

template <typename Function> Function JPFuncListSlot(const JPFuncList& table, size_t slot) {
    return reinterpret_cast<Function>(table.slots[slot]);
}

// --- callback signatures (context first: the module's own pointer) ---

using SDMGetWideTextFn = int (*)(void* context, wchar_t** out);
using SDMGetServerInfoFn = int (*)(void* context, int item, wchar_t** out);
using SDMIsServerFeatureSupportedFn = int (*)(void* context, const wchar_t* feature);
using SDMGetServerFeatureValueFn = int (*)(void* context, const wchar_t* feature, wchar_t** out);
using SDMGetLoclHelpStringsFn = int (*)(void* context, void* ignored1, void* ignored2,
                                        void* ignored3, wchar_t*** out, int64_t* count);
using SDMGetServerPresetNamesListFn = int (*)(void* context, wchar_t*** out, int* count);
using SDMGetServerPresetDataByNameFn = int (*)(void* context, const wchar_t* name,
                                               SDMKeyValueList** job, SDMKeyValueList** impose,
                                               SDMKeyValueList** preset);
using SDMGetPPDDefaultsFn = int (*)(void* context, int ignored, SDMKeyValueList* list);
using SDMGetTonerInfoFn = int (*)(void* context, int ignored, SDMTonerInfoArray* out);
using SDMGetTrayInfoFn = int (*)(void* context, int ignored, SDMTrayInfoArray* out);
using SDMGetAllDeviceLinkProfilesFn = int (*)(void* context, int ignored, SDMKeyValueList** out);
using SDMGetCalibrationFn = int (*)(void* context, const wchar_t* profile, wchar_t** first,
                                    wchar_t** second);
using SDMUpdateTintGuardOptionsFn = int (*)(void* context, int ignored, wchar_t** out);
using SDMGetPreviewPagesCountFn = int (*)(void* context, const wchar_t* argument, int64_t* count);
using SDMGetDriverVersionFn = int (*)(void* context, int kind, wchar_t** out);
using SDMFreeFn = int (*)(void* context, void** pointer);
// The slots whose calls this system never makes use of take whatever the
// module passes and answer without output.
using SDMUnusedCallbackFn = int (*)(void* context, void* a, void* b, void* c);

// --- the module's own calls ---

using JP1_1BeginSessionFn = int (*)(JPFuncList* callbacks, void** handle);
using JP1_1IsServerReadyFn = int (*)(void* handle);
using JP1_1SetJobKeyValuesFn = int (*)(void* handle, SDMKeyValueList* list);
using JP1_1SetWatermarksFn = int (*)(void* handle, SDMKeyValueList* list);
using JP1_1OpenUIFn = int (*)(void* handle, const char* title, int kind, int flags, int* result);
using JP1_1GetJobKeyValuesFn = int (*)(void* handle, int flags, SDMKeyValueList** unused,
                                       SDMKeyValueList** jobList);
using JP1_1GetWatermarksFn = int (*)(void* handle, SDMKeyValueList** list);
using JP1_1FreeFn = int (*)(void** pointer);
using JP1_1EndSessionFn = int (*)(void* handle);
using JP1_1DllEndFn = int (*)();
using SDMAllocMemoryFn = int (*)(void* context, void** pointer, size_t size);
using SDMTerminateFn = int (*)(void* handle);
using SDMDllEndFn = int (*)();

// The environment variable through which the launch tells the module where
// the queue's PPD is (the exchange block's PPD path, resolved): the module's
// window reads the options from it.
inline constexpr const char* kJPPPDPathVariable = "VEXTA_JP_PPD";

// The window kind of the main job-properties window.
inline constexpr int kJPMainWindowKind = 3;
