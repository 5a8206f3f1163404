// FindAnyOf: the first byte of a range that is one of a few fixed bytes, as
// the line and token readers look for line ends and delimiters. Sixteen
// bytes are tested at a time where the machine has the instructions for it;
// the scan never reads outside the range.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bytescan {

// The bytes of a set as a table: the short tail of a range is tested a byte
// at a time, one load per byte whatever the set's size.
template <unsigned char... Bytes>
inline constexpr std::array<bool, 256> kByteSet = [] {
    std::array<bool, 256> set{};
    ((set[Bytes] = true), ...);
    return set;
}();

// The first byte in [p, limit) equal to one of Bytes, or limit.
template <unsigned char... Bytes>
inline char const* FindAnyOf(char const* p, char const* limit) {
#if defined(__SSE2__)
    while (limit - p >= 16) {
        __m128i const chunk = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
        __m128i hits = _mm_setzero_si128();
        ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(Bytes))))),
         ...);
        if (unsigned const mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
            return p + __builtin_ctz(mask);
        p += 16;
    }
#else
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHighs = 0x8080808080808080ull;
    while (limit - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, sizeof word);
        uint64_t found = 0;
        ((found |= ((word ^ (kOnes * Bytes)) - kOnes) & ~(word ^ (kOnes * Bytes)) & kHighs), ...);
        if (found)
            break;
        p += 8;
    }
#endif
    while (p < limit && !kByteSet<Bytes...>[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

} // namespace bytescan
