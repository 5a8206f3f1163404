// The byte scan of the line and token readers, against a plain loop: every
// start, end and floor of a buffer that holds the sought bytes before, at and
// after sixteen-byte boundaries. Each range is copied into a block of its own
// exact size, so that a read outside it is caught by the address sanitizer.
#include "PPDX/Utilities/ByteScan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

template <unsigned char... Bytes>
void CheckAgainstPlainLoop(std::string const& text) {
    auto plain = [](char const* p, char const* limit) {
        while (p < limit && ((static_cast<unsigned char>(*p) != Bytes) && ...))
            ++p;
        return p;
    };
    size_t const n = text.size();
    for (size_t floor = 0; floor <= n; ++floor) {
        for (size_t limit = floor; limit <= n; ++limit) {
            size_t const size = limit - floor;
            std::unique_ptr<char[]> copy(new char[size ? size : 1]);
            text.copy(copy.get(), size, floor);
            char const* const base = copy.get();
            for (size_t from = 0; from <= size; ++from) {
                char const* const expected = plain(base + from, base + size);
                ASSERT_EQ(bytescan::FindAnyOf<Bytes...>(base + from, base + size, base), expected)
                    << "floor " << floor << " from " << floor + from << " limit " << limit;
                ASSERT_EQ(bytescan::FindAnyOf<Bytes...>(base + from, base + size), expected)
                    << "from " << floor + from << " limit " << limit;
            }
        }
    }
}

TEST(ByteScan, FindsWhatAPlainLoopFinds) {
    // Sought bytes at 0, 5, 15, 16, 31, 33 and 47; 0xFF and 0x80 are not
    // line ends whatever the sign of char.
    std::string text(49, 'a');
    text[0] = '\n';
    text[5] = '\r';
    text[9] = '\xFF';
    text[15] = '\n';
    text[16] = '\r';
    text[20] = '\x80';
    text[31] = '\n';
    text[33] = '\r';
    text[47] = '\n';
    CheckAgainstPlainLoop<'\n', '\r'>(text);
    // A set with a zero byte, as the token readers use.
    text[12] = '\0';
    text[40] = ':';
    text[41] = ' ';
    CheckAgainstPlainLoop<' ', '\t', ':', '\n', '\r', '\0'>(text);
}

} // namespace
