#include "platform/ZeroedPages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex sLock;
void* sSpare = nullptr;
size_t sSpareSize = 0;

constexpr size_t kFewPages = 64;

bool IsZero(const unsigned char* bytes, size_t size) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + sizeof any <= size; i += sizeof any) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        any |= word;
    }
    for (; i < size; ++i)
        any |= bytes[i];
    return any == 0;
}

// Pages never touched are still the kernel's zeroed ones. A written page is
// cleared and kept, as the next dialog likely writes it again; a touched page
// that holds only zeros (read, or cleared last time and unused since) goes
// back to the kernel, so the pages looked at shrink to those in use.
bool ClearWrittenPages(void* block, size_t size) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (size + page - 1) / page;
    std::unique_ptr<unsigned char[]> resident(new (std::nothrow) unsigned char[pages]);
    if (!resident || mincore(block, size, resident.get()) != 0)
        return false;
    // A few pages only read stay mapped: dropping them would cost a fault on
    // every dialog that reads them again.
    size_t touched = 0;
    for (size_t i = 0; i < pages; ++i)
        touched += resident[i] & 1;
    const bool drop = touched > kFewPages;
    auto* bytes = static_cast<unsigned char*>(block);
    size_t idleStart = pages;
    auto dropIdle = [&](size_t end) {
        if (drop && idleStart < end)
            madvise(bytes + idleStart * page, (end - idleStart) * page, MADV_DONTNEED);
        idleStart = pages;
    };
    for (size_t i = 0; i < pages; ++i) {
        if (!(resident[i] & 1)) {
            dropIdle(i);
            continue;
        }
        const size_t length = std::min(page, size - i * page);
        if (!IsZero(bytes + i * page, length)) {
            dropIdle(i);
            std::memset(bytes + i * page, 0, length);
        } else if (idleStart == pages && length == page) {
            idleStart = i;
        }
    }
    dropIdle(pages);
    return true;
}

} // namespace

void* AllocateZeroedPages(size_t size) {
    if (size == 0)
        size = 1;
    {
        std::lock_guard<std::mutex> lock(sLock);
        if (sSpare && sSpareSize == size) {
            void* block = sSpare;
            sSpare = nullptr;
            return block;
        }
    }
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreeZeroedPages(void* block, size_t size) {
    if (!block)
        return;
    if (size == 0)
        size = 1;
    {
        std::lock_guard<std::mutex> lock(sLock);
        if (!sSpare && ClearWrittenPages(block, size)) {
            sSpare = block;
            sSpareSize = size;
            return;
        }
    }
    ::munmap(block, size);
}

} // namespace platform
