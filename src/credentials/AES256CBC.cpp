/*
 * Encrypts with AES-256 in CBC mode through a CipherHandle: MakeKey sets key and IV and must
 * succeed before Encrypt, which takes only whole 16-byte blocks. DoAES256Encrypt keys a fresh
 * instance per call, pads the terminated text, encrypts the whole blocks that fit and wipes its
 * plaintext copy.
 */
#include "credentials/AES256CBC.h"

#include <string.h>

#include <algorithm>
#include <span>
#include <vector>

AES256CBC::AES256CBC() : mCipher(CipherHandle::Algorithm::kAES256, CipherHandle::Mode::kCBC) {}

bool AES256CBC::MakeKey(const std::uint8_t* key, const std::uint8_t* chain, std::size_t keyLength,
                        std::size_t blockSize) {
    mKeyed = false;
    if (!key || !chain || keyLength != kKeyLength || blockSize != kBlockSize)
        return false;
    mKeyed = mCipher.SetKey({key, kKeyLength}) && mCipher.SetIV({chain, kBlockSize});
    return mKeyed;
}

bool AES256CBC::Encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    if (!mKeyed || !in || !out || length % kBlockSize)
        return false;
    return mCipher.Encrypt({in, length}, {out, length});
}

void AES256CBC::DoAES256Encrypt(const std::uint8_t* key, const std::uint8_t* chain,
                                const char* text, std::uint8_t* out, std::size_t* length) {
    if (!key || !chain || !text || !out || !length)
        return;
    std::size_t n = strlen(text) + 1;
    // Example: "abc" gives n = 4 and f = 12 bytes of 11, one block; n = 16 gives f = 16, a whole
    // extra block of 15s.
    std::size_t fill = kBlockSize - n % kBlockSize;
    std::vector<std::uint8_t> plain(text, text + n);
    plain.insert(plain.end(), fill, static_cast<std::uint8_t>(fill - 1));

    std::size_t capacity = *length;
    memset(out, 0, capacity);
    // Capacity 20 with 32 bytes of plaintext writes only 16.
    std::size_t written = std::min(plain.size(), capacity / kBlockSize * kBlockSize);
    AES256CBC aes;
    if (!aes.MakeKey(key, chain, kKeyLength, kBlockSize) ||
        !aes.Encrypt(plain.data(), out, written))
        written = 0;
    *length = written;
    // explicit_bzero is not optimized away, so the plaintext copy is cleared before the vector
    // frees it.
    explicit_bzero(plain.data(), plain.size());
}
