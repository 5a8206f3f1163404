// The job-properties module as the launch sees it: where its library lies
// (three folders above the plug-in's library, as "@loader_path/../../../
// libkwojp2.dylib" says; VEXTA_JP_MODULE names another file), and its calls
// looked up once it is open.
#pragma once

#include <string>
#include <string_view>

#include "platform/DynamicLibrary.h"
#include "printercomm/JPModuleInterface.h"

inline constexpr std::string_view kJPModuleFileName = "libkwojp2.dylib";
inline constexpr std::string_view kJPModuleRelativePath = "../../../libkwojp2.dylib";

struct JPModuleCalls {
    JP1_1BeginSessionFn BeginSession = nullptr;
    JP1_1IsServerReadyFn IsServerReady = nullptr;
    JP1_1SetJobKeyValuesFn SetJobKeyValues = nullptr;
    JP1_1SetWatermarksFn SetWatermarks = nullptr;
    JP1_1OpenUIFn OpenUI = nullptr;
    JP1_1GetJobKeyValuesFn GetJobKeyValues = nullptr;
    JP1_1GetWatermarksFn GetWatermarks = nullptr;
    JP1_1FreeFn Free = nullptr;
    JP1_1EndSessionFn EndSession = nullptr;
    JP1_1DllEndFn DllEnd = nullptr;
    SDMAllocMemoryFn AllocMemory = nullptr;
    SDMTerminateFn Terminate = nullptr; // optional
    SDMDllEndFn SDMDllEnd = nullptr;    // optional
};

class JPModule {
public:
    // "<folder>/../../../libkwojp2.dylib" for the folder of the plug-in's library.
    static std::string PathBeside(std::string_view pluginLibraryFolder);
    // VEXTA_JP_MODULE when set, else the path beside the library this code
    // was loaded from.
    static std::string DefaultPath();

    // Opens the library and looks up its calls; false (and nothing held) when
    // it cannot be opened or lacks a required call.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return mLibrary.IsOpen(); }
    const JPModuleCalls& Calls() const { return mCalls; }
    const std::string& LastError() const { return mError; }

private:
    platform::DynamicLibrary mLibrary;
    JPModuleCalls mCalls;
    std::string mError;
};
