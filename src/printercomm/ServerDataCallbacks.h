// The server-data callbacks the job-properties module calls while its window
// is open: the two-way set reads the reply files of the launch request or asks
// the controller again through the queue; the local set stands in when
// two-way communication is off. Every list handed out comes from
// SDMAllocMemory (the module's allocator once the launch installed it), except
// where noted; results are 0, 4096 (failure) or 7100 (an output argument is
// missing), or a truth value where noted.
#pragma once

#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

#include "printercomm/JPModuleInterface.h"

class WaitClock;
class BiDiErrorDialog;
class ReplyWaitRunner;
struct SharedMemoryList;

// --- where the callbacks send and how they wait ---

// The clock of the callbacks' waits (a real one unless a test set another);
// null puts the real one back.
void SetServerDataCallbackClock(WaitClock* clock);
// The panel's two-way error dialog, shown when a wait times out; may be null.
void SetServerDataCallbackErrorDialog(BiDiErrorDialog* dialog);
// Where the callbacks' waits run (the panel's view keeps its window alive
// meanwhile); null waits in place.
void SetServerDataCallbackWaitRunner(ReplyWaitRunner* runner);

// --- the toner/tray state machine ---

// The next request asks the controller for fresh data.
extern bool FromUpdateButtonForToner;
extern bool FromUpdateButtonForTray;
// The launch file was missing: every refresh fails at once until the next launch.
extern bool do_not_poll_for_Toner_Info_File;
extern bool do_not_poll_for_Tray_Info_File;
extern int sdmFuncPtrGetTonerInfo_call_back_count_toner;
extern int sdmFuncPtrGetTrayInfo_call_back_count_tray;

// Called by the full-properties launch before its request: clears the four
// flags and the two counters, so the first two requests after a launch are
// answered from its files again.
void ResetServerDataPollingState();

// --- two-way set ---

int sdmFuncPtrGetServerData(void* context, wchar_t** out);
// 1 when the item has a value (copied to *out), else 0.
int sdmFuncPtrGetServerInfo(void* context, int item, wchar_t** out);
// 1 when the feature's value is "yes", else 0.
int sdmFuncPtrIsServerFeatureSupported(void* context, const wchar_t* feature);
// 1 when the feature was found (its value copied to *out), else 0.
int sdmFuncPtrGetServerFeatureValue(void* context, const wchar_t* feature, wchar_t** out);
// The help lines as read (new-lines kept); *count is the number handed out.
int sdmFuncPtrGetLoclHelpStrings(void* context, void* ignored1, void* ignored2, void* ignored3,
                                 wchar_t*** out, int64_t* count);
// The array and every name come from calloc, not from the module's allocator.
int sdmFuncPtrGetServerPresetNamesList(void* context, wchar_t*** out, int* count);
int sdmFuncPtrGetServerPresetDataByName(void* context, const wchar_t* name, SDMKeyValueList** job,
                                        SDMKeyValueList** impose, SDMKeyValueList** preset);
// Replaces the value of every entry whose key has a PPD default in the reply.
int sdmGetPPDDefaults(void* context, int ignored, SDMKeyValueList* list);
int sdmFuncPtrGetTonerInfo(void* context, int ignored, SDMTonerInfoArray* out);
int sdmFuncPtrGetTrayInfo(void* context, int ignored, SDMTrayInfoArray* out);
int sdmFuncPtrGetAllDeviceLinkProfiles(void* context, int ignored, SDMKeyValueList** out);
int sdmFuncPtrUpdateFreeFormMasters(void* context, wchar_t** out);
int sdmFuncPtrGetCalibration(void* context, const wchar_t* profile, wchar_t** first,
                             wchar_t** second);
int sdmFuncPtrGetCalibrationEx(void* context, void* a, void* b, void* c);
int sdmUpdateTintGuardOptions(void* context, int ignored, wchar_t** out);
int sdmGetPreviewPagesCount(void* context, const wchar_t* argument, int64_t* count);
// Both sets. A buffer of 2048 wide characters from calloc.
int sdmFuncPtrGetDriverVersion(void* context, int kind, wchar_t** out);
// Releases through the module's JP1_1Free and clears *pointer.
int sdmFuncPtrFree(void* context, void** pointer);

// --- local set (two-way off) ---

// The XML that stands in for the controller's data, as a buffer of 2048 wide
// characters from calloc.
int sdmFuncPtrGetServerDataNonBidi(void* context, wchar_t** out);
// Releases with free and clears *pointer.
int sdmFuncPtrFreeNonBidi(void* context, void** pointer);
int pGetCalibration(void* context, const wchar_t* profile, wchar_t** first, wchar_t** second);
int pGetCalibrationEx(void* context, void* a, void* b, void* c);
int pGetNonVextaCalibrationInfo(void* context, void* a, void* b, void* c);
int pUpdateOutsidePPDOptions(void* context, void* a, void* b, void* c);
int pGetFontList(void* context, void* a, void* b, void* c);
int pGetFonts(void* context, void* a, void* b, void* c);
int pGetServerFeatureValue(void* context, const wchar_t* feature, wchar_t** out);
int pGetPreviewPageThumbnailPNG(void* context, void* a, void* b, void* c);
int pGetPreviewPagesCount(void* context, const wchar_t* argument, int64_t* count);
int pPerformJobAction(void* context, void* a, void* b, void* c);
int pUpdateTintGuardOptions(void* context, int ignored, wchar_t** out);
// Returns 4096.
int pGetDeviceLinkProfile(void* context, void* a, void* b, void* c);

// The local XML for the block (UTF-8 bytes, at most 2047): installed options
// that no longer fit are left out.
std::string LocalServerDataXML(const SharedMemoryList& block, std::string_view locale);
