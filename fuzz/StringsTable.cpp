// String-table parsing over any bytes: no crash, and a table that parses
// holds only valid UTF-8 keys and values.
#include "platform/pde/StringsTable.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cf/CFString.h"

namespace {

bool IsUTF8(std::string const& text) {
    cf::Ref<const cf::String> check(cf::String::CreateWithUTF8(text));
    return static_cast<bool>(check);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    platform::pde::StringsTable table;
    auto result = table.Parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!result && table.Count() != 0)
        std::abort();
    for (auto const& [key, value] : table.Entries())
        if (!IsUTF8(key) || !IsUTF8(value))
            std::abort();
    return 0;
}
