// Launching the job-properties module: the callback table (two-way or local
// set), the module session, the job settings and watermarks of the exchange
// block handed over, the modal window, and the outcome and accepted settings
// written back into the block.
#pragma once

#include <string>
#include <string_view>

#include "printercomm/JPModuleInterface.h"

class BundleStringSource;
class WaitClock;
struct SharedMemoryList;

// The launch's view of the process-wide block (sSharedList).
extern SharedMemoryList* sharedList;
extern void* mJPHandle;  // module session
extern void* mSDMHandle; // server-data handle; no call of this system sets it
extern bool mJPLoaded;
extern bool mInsideOpenUI;
extern std::string mPrevIPAddress;
extern bool mPrevBidiEnabledState;
extern int mSubVersion;
extern bool mSpecialReload;
// The table of the current launch (owned by the launch).
extern JPFuncList* mFuncList;

inline constexpr std::string_view kJPOpenMainUI = "jpOpenMainUI";
inline constexpr std::string_view kJPOpenTintguardUI = "jpOpenTintguardUI";
inline constexpr std::string_view kJPOpenMixedMediaUI = "jpOpenMixedMediaUI";

// The window title's key (and default) in the string table "BidiStrings".
inline constexpr std::string_view kJPWindowTitleKey = "Printing Preferences";
inline constexpr std::string_view kJPWindowTitleTable = "BidiStrings";
inline constexpr size_t kJPWindowTitleLimit = 255;

// Runs one launch over sSharedList: 1 without a block, else 0 (the outcome is
// in the block's result field).
int mainJP();
// Builds the callback table for the block's two-way flag and opens the module
// once; 0.
int LoadJPModule();
// Runs the module's window for "jpOpenMainUI"; other commands name windows
// this system never opens.
void OpenUI(std::string_view command);
// Ends the module's sessions and unloads it; true when it was not loaded or
// JP1_1DllEnd returned 0.
bool UnloadJPModule();

// A table of the two-way (true) or the local set, slot 0 the interface number.
void FillJPFuncList(JPFuncList& table, bool twoWay);

// What the launch depends on, supplied by the panel (defaults otherwise): the
// bundle's string tables, the clock of the readiness polls, the module file.
void SetJPLaunchStrings(BundleStringSource* strings);
void SetJPLaunchClock(WaitClock* clock);
void SetJPModulePath(std::string path); // empty: JPModule::DefaultPath()

// Sets the process locale the callbacks' line readers decode under:
// "en_US.UTF-8", or "C.UTF-8" where that locale is not installed.
void SetJPProcessLocale();
