// Allocation hooks for module-bound lists.
#include "printercomm/SDMAllocMemory.h"

#include <cstdlib>

namespace {

int CAllocate(void*, void** pointer, size_t size) {
    *pointer = std::calloc(1, size ? size : 1);
    return *pointer ? 0 : -108;
}

int CRelease(void** pointer) {
    std::free(*pointer);
    return 0;
}

SDMAllocMemoryHook sAllocate = CAllocate;
SDMFreeMemoryHook sRelease = CRelease;

} // namespace

void SetSDMMemoryHooks(SDMAllocMemoryHook allocate, SDMFreeMemoryHook release) {
    sAllocate = allocate ? allocate : CAllocate;
    sRelease = release ? release : CRelease;
}

int SDMAllocMemory(void* context, void** pointer, size_t size) {
    if (!pointer)
        return -50;
    *pointer = nullptr;
    // A hook that reports 0 but leaves the pointer null is treated as failing with -108.
    int rc = sAllocate(context, pointer, size);
    if (rc != 0 || !*pointer) {
        *pointer = nullptr;
        return rc != 0 ? rc : -108;
    }
    return 0;
}

void SDMFreeMemory(void** pointer) {
    if (!pointer || !*pointer)
        return;
    sRelease(pointer);
    *pointer = nullptr;
}
