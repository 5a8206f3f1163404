// Icon lookup parsing over any bytes: no crash, at most 999 entries, each
// field terminated inside its slot and each path naming a PNG.
#include "panel/IconLookup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    IconLookup lookup;
    lookup.ParseLookupText(std::string_view(reinterpret_cast<char const*>(data), size));
    if (lookup.Entries().size() > IconLookup::kMaxEntries)
        std::abort();
    for (IconEntry const& entry : lookup.Entries()) {
        if (!std::memchr(entry.keyword, 0, sizeof entry.keyword) ||
            !std::memchr(entry.value, 0, sizeof entry.value) ||
            !std::memchr(entry.iconPath, 0, sizeof entry.iconPath) || !std::strstr(entry.iconPath, "png"))
            std::abort();
    }
    return 0;
}
