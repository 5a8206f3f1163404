// The module's C calls. A handle is a JPSession; every session the module
// began is known here, so a handle it did not give out is refused.
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "JPSession.h"

// Gives the C entry points default visibility, so they are exported even when the rest is hidden.
#define JP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kRefused = 1;

// A function-local static, built on first use. It owns each session, keyed by the handle given
// out, and the handle is the session's own address.
std::unordered_map<void*, std::unique_ptr<JPSession>>& Sessions() {
    static std::unordered_map<void*, std::unique_ptr<JPSession>> sessions;
    return sessions;
}

JPSession* Find(void* handle) {
    auto hit = Sessions().find(handle);
    return hit == Sessions().end() ? nullptr : hit->second.get();
}

} // namespace

JP_EXPORT int JP1_1BeginSession(JPFuncList* callbacks, void** handle) {
    // A table with another interface number is refused before any session exists.
    if (!callbacks || !handle || JPFuncListInterfaceNumber(*callbacks) != kJPInterfaceNumber)
        return kRefused;
    auto session = std::make_unique<JPSession>(callbacks, JPScript::FromEnvironment());
    std::string slots;
    // Lists the indices, from 1 up, of every non-null slot, for example "slots=2,5".
    for (size_t i = 1; i < kJPFuncListSlots; ++i)
        if (callbacks->slots[i])
            slots += (slots.empty() ? "" : ",") + std::to_string(i);
    session->Transcript().Record(
        "BeginSession", 0, "interface=" + std::to_string(kJPInterfaceNumber) + " slots=" + slots);
    *handle = session.get();
    Sessions().emplace(*handle, std::move(session));
    return 0;
}

JP_EXPORT int JP1_1IsServerReady(void* handle) {
    JPSession* session = Find(handle);
    // An unknown handle answers 0, the same as "not ready".
    return session && session->IsServerReady() ? 1 : 0;
}

JP_EXPORT int JP1_1SetJobKeyValues(void* handle, SDMKeyValueList* list) {
    JPSession* session = Find(handle);
    if (!session)
        return kRefused;
    session->SetJobKeyValues(list);
    return 0;
}

JP_EXPORT int JP1_1SetWatermarks(void* handle, SDMKeyValueList* list) {
    JPSession* session = Find(handle);
    if (!session)
        return kRefused;
    session->SetWatermarks(list);
    return 0;
}

JP_EXPORT int JP1_1OpenUI(void* handle, const char* title, int, int, int* result) {
    JPSession* session = Find(handle);
    if (!session || !result)
        return kRefused;
    *result = session->OpenUI(title);
    return 0;
}

JP_EXPORT int JP1_1GetJobKeyValues(void* handle, int, SDMKeyValueList** unused,
                                   SDMKeyValueList** jobList) {
    // The unused list is cleared before the handle check, so it is null even when the call is
    // refused.
    if (unused)
        *unused = nullptr;
    JPSession* session = Find(handle);
    if (!session || !jobList)
        return kRefused;
    *jobList = NewReturnedList(session->Settings());
    return *jobList ? 0 : kRefused;
}

JP_EXPORT int JP1_1GetWatermarks(void* handle, SDMKeyValueList** list) {
    JPSession* session = Find(handle);
    if (!session || !list)
        return kRefused;
    *list = NewReturnedList(session->Watermarks());
    return *list ? 0 : kRefused;
}

JP_EXPORT int JP1_1Free(void** pointer) {
    if (!pointer || !*pointer)
        return kRefused;
    // The pointer must come from the module's allocator; on success the caller's pointer is
    // nulled.
    ModuleRelease(*pointer);
    *pointer = nullptr;
    return 0;
}

JP_EXPORT int SDMAllocMemory(void*, void** pointer, size_t size) {
    if (!pointer)
        return kRefused;
    *pointer = ModuleAllocate(size);
    return *pointer ? 0 : kRefused;
}

JP_EXPORT int JP1_1EndSession(void* handle) {
    JPSession* session = Find(handle);
    if (!session)
        return kRefused;
    // Recorded before the erase, because erasing destroys the session along with its transcript
    // and window.
    session->Transcript().Record("EndSession", 0, "");
    Sessions().erase(handle);
    return 0;
}

JP_EXPORT int JP1_1DllEnd() {
    // Each open session records DllEnd, then all of them are destroyed.
    for (auto& [handle, session] : Sessions())
        session->Transcript().Record("DllEnd", 0, "");
    Sessions().clear();
    return 0;
}

// This module keeps no server-data handle of its own.
JP_EXPORT int SDMTerminate(void*) {
    return 0;
}
// Answers 0 and does nothing else.
JP_EXPORT int SDMDllEnd() {
    return 0;
}
