// Twofish with a 256-bit key given as eight 32-bit words, in ECB mode on
// whole 16-byte blocks: the form the credential record is sealed with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "credentials/CipherHandle.h"

class Twofish {
public:
    static constexpr std::size_t kBlockSize = 16;
    static constexpr std::size_t kKeyWords = 8;

    Twofish();

    // Schedules the key. The words are the key material as the algorithm
    // defines it: word i holds key bytes 4i to 4i+3, least significant first.
    bool reKey(std::span<const std::uint32_t, kKeyWords> keyWords);

    // Whole blocks only; `in` and `out` have the same length and may be the same.
    bool blockEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
    bool blockDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

private:
    CipherHandle mCipher;
};
