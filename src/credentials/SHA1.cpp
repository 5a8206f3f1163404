/*
 * Wraps a libgcrypt SHA-1 handle with a byte count and two flags. Input writes bytes while nothing
 * has gone wrong, Result finalizes once and caches the five words, and Reset clears the count and
 * both flags for a new digest. Any bad input marks the state corrupted, and Result then fails
 * until Reset.
 */
#include "credentials/SHA1.h"

#include <gcrypt.h>

#include "platform/crypto/CryptoLibrary.h"

namespace {

// The message length of SHA-1 is a 64-bit count of bits.
constexpr std::uint64_t kMaxBytes = UINT64_MAX / 8;

} // namespace

SHA1::SHA1() {
    // A failed library setup leaves the handle null; Input still counts bytes, but Result then
    // returns false.
    if (!platform::InitCryptoLibrary() || gcry_md_open(&mHandle, GCRY_MD_SHA1, 0) != 0)
        mHandle = nullptr;
}

SHA1::~SHA1() {
    if (mHandle)
        gcry_md_close(mHandle);
}

void SHA1::Reset() {
    if (mHandle)
        gcry_md_reset(mHandle);
    mLength = 0;
    mComputed = false;
    mCorrupted = false;
}

void SHA1::Input(const void* bytes, std::size_t length) {
    // Empty input changes nothing, even after Result.
    if (length == 0)
        return;
    if (mComputed || !bytes) {
        mCorrupted = true;
        return;
    }
    if (mCorrupted)
        return;
    // Written as a subtraction from the bound, so the sum cannot wrap.
    if (length > kMaxBytes - mLength) {
        mCorrupted = true;
        return;
    }
    mLength += length;
    if (mHandle)
        gcry_md_write(mHandle, bytes, length);
}

SHA1& SHA1::operator<<(std::string_view text) {
    Input(text.data(), text.size());
    return *this;
}

SHA1& SHA1::operator<<(std::uint8_t byte) {
    Input(byte);
    return *this;
}

bool SHA1::Result(std::uint32_t* digest) {
    if (!digest || !mHandle || mCorrupted)
        return false;
    if (!mComputed) {
        // gcry_md_read finalizes the handle, so the words are kept and later calls return the same
        // digest.
        const unsigned char* bytes = gcry_md_read(mHandle, GCRY_MD_SHA1);
        if (!bytes)
            return false;
        for (int i = 0; i < 5; ++i)
            mDigest[i] = std::uint32_t{bytes[4 * i]} << 24 | std::uint32_t{bytes[4 * i + 1]} << 16 |
                         std::uint32_t{bytes[4 * i + 2]} << 8 | bytes[4 * i + 3];
        mComputed = true;
    }
    for (int i = 0; i < 5; ++i)
        digest[i] = mDigest[i];
    return true;
}
