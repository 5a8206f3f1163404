/*
 * Adapts CipherHandle to Twofish in ECB mode: it turns the eight key words into the 32-byte key
 * and checks block alignment before each call.
 */
#include "credentials/Twofish.h"

#include <string.h>

#include <array>

Twofish::Twofish() : mCipher(CipherHandle::Algorithm::kTwofish, CipherHandle::Mode::kECB) {}

bool Twofish::reKey(std::span<const std::uint32_t, kKeyWords> keyWords) {
    std::array<std::uint8_t, kKeyWords * 4> key;
    for (std::size_t i = 0; i < kKeyWords; ++i)
        for (std::size_t b = 0; b < 4; ++b)
            key[4 * i + b] = static_cast<std::uint8_t>(keyWords[i] >> (8 * b));
    bool keyed = mCipher.SetKey(key);
    // The byte copy of the key is wiped whether or not keying worked.
    explicit_bzero(key.data(), key.size());
    return keyed;
}

bool Twofish::blockEncrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    return in.size() % kBlockSize == 0 && mCipher.Encrypt(in, out);
}

bool Twofish::blockDecrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    return in.size() % kBlockSize == 0 && mCipher.Decrypt(in, out);
}
