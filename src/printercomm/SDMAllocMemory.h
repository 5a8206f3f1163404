// The allocator of lists handed to the job-properties module. The module
// releases what its callbacks return, so both sides must use the module's own
// pair: the launch installs the module's allocate and free calls as hooks;
// until then (and in tests) the C allocator stands in.
#pragma once

#include <cstddef>

// Allocates `size` bytes for the callback whose module context is `context`
// and stores the pointer in *pointer. 0: allocated; otherwise *pointer is null.
using SDMAllocMemoryHook = int (*)(void* context, void** pointer, size_t size);
// Releases what the allocate hook gave; the caller clears the pointer.
using SDMFreeMemoryHook = int (*)(void** pointer);

// Installs the module's pair; a null argument puts that side back to the C
// allocator. Install both or neither: the pair must match.
void SetSDMMemoryHooks(SDMAllocMemoryHook allocate, SDMFreeMemoryHook release);

// 0 with *pointer set to zero-filled memory (the stand-in zero-fills; a
// module's allocator need not), non-zero with *pointer null on failure or when
// `pointer` is null.
int SDMAllocMemory(void* context, void** pointer, size_t size);

// Releases *pointer through the hook and clears it; null pointers are ignored.
void SDMFreeMemory(void** pointer);

// Typed form of SDMAllocMemory for `count` objects of T.
template <typename T> int SDMAllocArray(void* context, T*& out, size_t count) {
    void* raw = nullptr;
    int rc = count > static_cast<size_t>(-1) / sizeof(T)
                 ? -108
                 : SDMAllocMemory(context, &raw, count * sizeof(T));
    out = static_cast<T*>(raw);
    return rc;
}

// Typed form of SDMFreeMemory.
template <typename T> void SDMFreeArray(T*& pointer) {
    void* raw = const_cast<void*>(static_cast<const void*>(pointer));
    SDMFreeMemory(&raw);
    pointer = nullptr;
}
