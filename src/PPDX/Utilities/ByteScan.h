// FindAnyOf: the first byte of a range that is one of a few fixed bytes, as
// the line and token readers look for line ends and delimiters. Sixteen
// bytes are tested at a time where the machine has the instructions for it;
// the scan never reads outside the memory the caller names.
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

#if defined(__SSE2__)
// One bit per byte of the 16 at p that is one of Bytes.
template <unsigned char... Bytes>
inline unsigned MatchMask(char const* p) {
    __m128i const chunk = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(Bytes))))),
     ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// The first byte in [p, limit) equal to one of Bytes, or limit. floor, at or
// before p, is where readable memory starts: with 16 bytes between floor and
// limit the last part of the range is tested as one chunk that ends at limit
// (bytes before p are masked off), instead of a byte at a time. Tokens and
// lines are short, so most scans end in that last part.
template <unsigned char... Bytes>
inline char const* FindAnyOf(char const* p, char const* limit, char const* floor) {
#if defined(__SSE2__)
    while (limit - p >= 16) {
        if (unsigned const mask = MatchMask<Bytes...>(p))
            return p + __builtin_ctz(mask);
        p += 16;
    }
    if (p < limit && limit - floor >= 16) {
        char const* const base = limit - 16;
        unsigned const mask = MatchMask<Bytes...>(base) >> (p - base);
        return mask ? p + __builtin_ctz(mask) : limit;
    }
#else
    (void)floor;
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

// As above, with nothing readable before p.
template <unsigned char... Bytes>
inline char const* FindAnyOf(char const* p, char const* limit) {
    return FindAnyOf<Bytes...>(p, limit, p);
}

} // namespace bytescan
