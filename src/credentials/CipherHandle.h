// One block cipher of the cipher library, keyed and ready, owned for its life.
// The ciphers of this folder are built on it; none of their math is ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct gcry_cipher_handle;

class CipherHandle {
public:
    enum class Algorithm { kTwofish, kAES256, kDES };
    enum class Mode { kECB, kCBC };

    CipherHandle(Algorithm algorithm, Mode mode);
    ~CipherHandle();
    CipherHandle(const CipherHandle&) = delete;
    CipherHandle& operator=(const CipherHandle&) = delete;

    // False when the library could not be set up or the cipher opened.
    bool IsOpen() const { return mHandle != nullptr; }

    // Schedules the key (DES weak keys are accepted, as the classic code did).
    bool SetKey(std::span<const std::uint8_t> key);
    // Sets the chaining block of CBC.
    bool SetIV(std::span<const std::uint8_t> iv);
    // Whole blocks only; `in` and `out` have the same length and may be the same.
    bool Encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);
    bool Decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out);

private:
    gcry_cipher_handle* mHandle = nullptr;
    bool mKeyed = false;
};
