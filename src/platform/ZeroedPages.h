// Large blocks that start zeroed without being written: pages straight from
// the kernel, which arrive zeroed and cost nothing until touched. (The C
// allocator's calloc zero-fills again once it serves such sizes from its heap,
// as it does after the first one was freed.) One released block is kept for
// the next request of its size, with only the pages that were written zeroed
// again: a page fault costs more than clearing a page.
#pragma once

#include <cstddef>

namespace platform {

// Null when out of memory. Safe from any thread.
void* AllocateZeroedPages(size_t size);
// Releases a block of AllocateZeroedPages with the same size; null is ignored.
void FreeZeroedPages(void* block, size_t size);

} // namespace platform
