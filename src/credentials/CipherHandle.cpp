/*
 * Wraps a libgcrypt cipher handle for Twofish, AES-256 or DES in ECB or CBC mode. The constructor
 * initializes the library and opens the handle; on any failure mHandle stays null and every later
 * call returns false. SetKey must succeed before Encrypt or Decrypt, which need input and output
 * of equal size and work in place when both share one buffer.
 */
#include "credentials/CipherHandle.h"

#include <gcrypt.h>

#include "platform/crypto/CryptoLibrary.h"

namespace {

int AlgorithmId(CipherHandle::Algorithm algorithm) {
    switch (algorithm) {
    case CipherHandle::Algorithm::kTwofish:
        return GCRY_CIPHER_TWOFISH;
    case CipherHandle::Algorithm::kAES256:
        return GCRY_CIPHER_AES256;
    case CipherHandle::Algorithm::kDES:
        return GCRY_CIPHER_DES;
    }
    // Reached only for a value outside the enum; libgcrypt then refuses to open the handle.
    return GCRY_CIPHER_NONE;
}

} // namespace

CipherHandle::CipherHandle(Algorithm algorithm, Mode mode) {
    if (!platform::InitCryptoLibrary())
        return;
    int modeId = mode == Mode::kECB ? GCRY_CIPHER_MODE_ECB : GCRY_CIPHER_MODE_CBC;
    gcry_cipher_hd_t handle = nullptr;
    if (gcry_cipher_open(&handle, AlgorithmId(algorithm), modeId, 0) != 0)
        return;
    // Weak DES keys are allowed here so that SetKey can accept them.
    if (algorithm == Algorithm::kDES)
        gcry_cipher_ctl(handle, GCRYCTL_SET_ALLOW_WEAK_KEY, nullptr, 1);
    mHandle = handle;
}

CipherHandle::~CipherHandle() {
    // Closing also wipes the key schedule.
    if (mHandle)
        gcry_cipher_close(mHandle);
}

bool CipherHandle::SetKey(std::span<const std::uint8_t> key) {
    if (!mHandle)
        return false;
    gcry_error_t error = gcry_cipher_setkey(mHandle, key.data(), key.size());
    // libgcrypt reports a weak key with GPG_ERR_WEAK_KEY yet still installs it, so that code
    // counts as keyed.
    mKeyed = error == 0 || gcry_err_code(error) == GPG_ERR_WEAK_KEY;
    return mKeyed;
}

bool CipherHandle::SetIV(std::span<const std::uint8_t> iv) {
    return mHandle && gcry_cipher_setiv(mHandle, iv.data(), iv.size()) == 0;
}

bool CipherHandle::Encrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (!mKeyed || in.size() != out.size())
        return false;
    if (in.data() == out.data())
        return gcry_cipher_encrypt(mHandle, out.data(), out.size(), nullptr, 0) == 0;
    return gcry_cipher_encrypt(mHandle, out.data(), out.size(), in.data(), in.size()) == 0;
}

bool CipherHandle::Decrypt(std::span<const std::uint8_t> in, std::span<std::uint8_t> out) {
    if (!mKeyed || in.size() != out.size())
        return false;
    if (in.data() == out.data())
        return gcry_cipher_decrypt(mHandle, out.data(), out.size(), nullptr, 0) == 0;
    return gcry_cipher_decrypt(mHandle, out.data(), out.size(), in.data(), in.size()) == 0;
}
