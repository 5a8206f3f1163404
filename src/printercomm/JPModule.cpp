/*
 * Finds the job-properties module library, opens it and resolves its entry points into a
 * JPModuleCalls table. A load either leaves every required call set or leaves nothing held.
 */
#include "printercomm/JPModule.h"

#include <cstdlib>
#include <type_traits>

std::string JPModule::PathBeside(std::string_view pluginLibraryFolder) {
    std::string path(pluginLibraryFolder);
    // A folder given with or without a trailing slash gives the same path.
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + std::string(kJPModuleRelativePath);
}

std::string JPModule::DefaultPath() {
    if (const char* path = std::getenv("VEXTA_JP_MODULE"); path && *path)
        return path;
    // The folder is that of the library holding this function's code.
    return PathBeside(platform::DynamicLibrary::FolderContaining(
        reinterpret_cast<const void*>(&JPModule::DefaultPath)));
}

bool JPModule::Load(const std::string& path) {
    // Any library already open is closed first, which also clears the calls and the error.
    Unload();
    // Kept mapped after unloading: its window leaves Qt type data behind that
    // the application refers to until it ends.
    if (!mLibrary.Open(path, platform::DynamicLibrary::Binding::Now,
                       platform::DynamicLibrary::Scope::Local,
                       platform::DynamicLibrary::Lifetime::Resident)) {
        mError = mLibrary.LastError();
        return false;
    }
    bool complete = true;
    auto need = [&](auto& call, const char* name) {
        call = mLibrary.Get<std::remove_reference_t<decltype(call)>>(name);
        if (!call) {
            mError = std::string("the module lacks ") + name;
            complete = false;
        }
    };
    need(mCalls.BeginSession, "JP1_1BeginSession");
    need(mCalls.IsServerReady, "JP1_1IsServerReady");
    need(mCalls.SetJobKeyValues, "JP1_1SetJobKeyValues");
    need(mCalls.SetWatermarks, "JP1_1SetWatermarks");
    need(mCalls.OpenUI, "JP1_1OpenUI");
    need(mCalls.GetJobKeyValues, "JP1_1GetJobKeyValues");
    need(mCalls.GetWatermarks, "JP1_1GetWatermarks");
    need(mCalls.Free, "JP1_1Free");
    need(mCalls.EndSession, "JP1_1EndSession");
    need(mCalls.DllEnd, "JP1_1DllEnd");
    need(mCalls.AllocMemory, "SDMAllocMemory");
    // Terminate and SDMDllEnd are optional: when they are missing the load still counts as
    // complete.
    mCalls.Terminate = mLibrary.Get<SDMTerminateFn>("SDMTerminate");
    mCalls.SDMDllEnd = mLibrary.Get<SDMDllEndFn>("SDMDllEnd");
    if (!complete) {
        // Unload clears mError, so the message naming the missing call is saved across it.
        std::string error = mError;
        Unload();
        mError = error;
    }
    return complete;
}

void JPModule::Unload() {
    mLibrary.Close();
    mCalls = {};
    mError.clear();
}
