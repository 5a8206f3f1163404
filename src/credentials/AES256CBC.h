// AES-256 in CBC mode, and the job-note encryption built on it with its own
// fill (see DoAES256Encrypt).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "credentials/CipherHandle.h"

class AES256CBC {
public:
    static constexpr std::size_t kKeyLength = 32;
    static constexpr std::size_t kBlockSize = 16;

    AES256CBC();
    virtual ~AES256CBC() = default;

    // Takes the key and the initial chaining block. Only a 32-byte key with a
    // 16-byte block is accepted; false for anything else or a null argument.
    bool MakeKey(const std::uint8_t* key, const std::uint8_t* chain, std::size_t keyLength,
                 std::size_t blockSize);

    // CBC-encrypts `length` bytes, continuing the chain of earlier calls. A
    // length that is not a multiple of the block size, a null argument or a
    // missing key does nothing (false).
    bool Encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length);

    // Encrypts `text` with its terminating zero byte and a fill of f = 16 - (n
    // mod 16) bytes (n = text length + 1), each of value f - 1. `length` gives
    // the size of `out` and receives n + f. `out` is zeroed first; when it is
    // shorter than n + f only the whole blocks that fit are written and
    // `length` says how many bytes that is. A null argument leaves `out` and
    // `length` untouched.
    static void DoAES256Encrypt(const std::uint8_t* key, const std::uint8_t* chain,
                                const char* text, std::uint8_t* out, std::size_t* length);

private:
    CipherHandle mCipher;
    bool mKeyed = false;
};
