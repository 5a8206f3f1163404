// Reading a flattened settings block: any bytes either give a store that
// flattens back to the same bytes, or an error and an empty store.
#include "core/Settings.h"
#include "core/SettingsStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// A store built from any bytes must be valid. If it reports an error, it must also be empty.
extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    Settings store(data, size);
    if (!store.Valid())
        std::abort();
    if (store.LastError() != 0) {
        if (!store.Empty())
            std::abort();
        return 0;
    }

    uint32_t tag, id, itemSize, attributes;
    uint32_t visited = 0;
    std::vector<uint8_t> buffer;
    // First and Next return 0 while there is an item. For each item, a size query with a null
    // buffer must match itemSize before the item is read into the buffer.
    for (int32_t r = store.First(&tag, &id, &itemSize, &attributes); r == 0;
         r = store.Next(&tag, &id, &itemSize, &attributes)) {
        ++visited;
        uint32_t n = 0;
        if (store.Get(tag, id, nullptr, &n) != 0 || n != itemSize)
            std::abort();
        buffer.resize(n);
        store.Get(tag, id, buffer.data(), &n, true);
    }
    // The walk must visit exactly Count items, no more and no fewer.
    if (visited != store.Count())
        std::abort();

    std::vector<uint8_t> block;
    if (store.GetSettingsHandle(block) != 0)
        std::abort();
    // The flattened block must equal the input byte for byte.
    if (block.size() != size || !std::equal(block.begin(), block.end(), data))
        std::abort();

    // Reading the block back through a stream must succeed and give the same number of items.
    MemorySettingsStream stream(block);
    Settings again;
    if (again.Read(&stream, 0) != 0 || again.Count() != store.Count())
        std::abort();
    return 0;
}
