#include "platform/crypto/CSSMCryptoString.h"

#include <gcrypt.h>
#include <string.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/crypto/CryptoLibrary.h"

namespace platform {
namespace {

constexpr std::size_t kBlock = 16;

// Plain text and working copies of key bytes never outlive the call in memory
// we leave behind (the one cached key aside).
void Wipe(void* bytes, std::size_t length) {
    if (length)
        explicit_bzero(bytes, length);
}

gcry_error_t Derive(std::span<const std::uint8_t> passPhrase, std::span<const std::uint8_t> salt,
                    unsigned iterations, std::span<std::uint8_t> key) {
    if (!InitCryptoLibrary())
        return gcry_error(GPG_ERR_NOT_INITIALIZED);
    return gcry_kdf_derive(passPhrase.data(), passPhrase.size(), GCRY_KDF_PBKDF2, GCRY_MD_SHA1,
                           salt.data(), salt.size(), iterations, key.size(), key.data());
}

// PBKDF2 costs far more than the cipher, and every value a panel restores or
// saves derives the same key: the last pass phrase's key is kept, found again
// by the pass phrase's digest so the phrase itself is not held.
class DerivedKeyCache {
public:
    gcry_error_t Get(const std::string& pass, std::array<std::uint8_t, kCryptoStringKeyBytes>& key) {
        std::array<std::uint8_t, 32> digest{};
        gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), pass.data(), pass.size());
        std::lock_guard lock(mMutex);
        if (mValid && digest == mDigest) {
            key = mKey;
            Wipe(digest.data(), digest.size());
            return 0;
        }
        gcry_error_t error = Derive(
            {reinterpret_cast<const std::uint8_t*>(pass.data()), pass.size()},
            {reinterpret_cast<const std::uint8_t*>(kCryptoStringSalt.data()),
             kCryptoStringSalt.size()},
            kCryptoStringIterations, key);
        if (!error) {
            mKey = key;
            mDigest = digest;
            mValid = true;
        }
        Wipe(digest.data(), digest.size());
        return error;
    }

private:
    std::mutex mMutex;
    bool mValid = false;
    std::array<std::uint8_t, 32> mDigest{};
    std::array<std::uint8_t, kCryptoStringKeyBytes> mKey{};
};

DerivedKeyCache& KeyCache() {
    static DerivedKeyCache cache;
    return cache;
}

void LogFailure(const char* label, gcry_error_t error) {
    Log("%s: %s", label, gcry_strerror(error));
}

// Appends the PKCS #7 fill: 1 to 16 bytes, each holding the fill length.
void AddFill(std::vector<std::uint8_t>& bytes) {
    std::size_t fill = kBlock - bytes.size() % kBlock;
    bytes.insert(bytes.end(), fill, static_cast<std::uint8_t>(fill));
}

// Length of the text before its PKCS #7 fill, or false when the fill is not one.
bool FilledLength(const std::vector<std::uint8_t>& bytes, std::size_t& length) {
    if (bytes.empty())
        return false;
    std::uint8_t fill = bytes.back();
    if (fill == 0 || fill > kBlock || fill > bytes.size())
        return false;
    for (std::size_t i = bytes.size() - fill; i < bytes.size(); ++i)
        if (bytes[i] != fill)
            return false;
    length = bytes.size() - fill;
    return true;
}

} // namespace

bool DerivePBKDF2SHA1(std::span<const std::uint8_t> passPhrase, std::span<const std::uint8_t> salt,
                      unsigned iterations, std::span<std::uint8_t> key) {
    return Derive(passPhrase, salt, iterations, key) == 0;
}

const cf::Data* CSSMCreateCryptoString(const cf::Data* input, const cf::String* passPhrase,
                                       CryptoDirection direction) {
    if (!input || !passPhrase)
        return nullptr;
    const bool encrypt = direction == CryptoDirection::kEncrypt;
    const char* cipherLabel = encrypt ? "cdsaEncrypt" : "cdsaDecrypt";

    if (!InitCryptoLibrary()) {
        LogFailure("Attach to CSP", gcry_error(GPG_ERR_NOT_INITIALIZED));
        return nullptr;
    }
    gcry_cipher_hd_t cipher = nullptr;
    gcry_error_t error = gcry_cipher_open(&cipher, GCRY_CIPHER_AES128, GCRY_CIPHER_MODE_CBC, 0);
    if (error) {
        LogFailure("Attach to CSP", error);
        return nullptr;
    }

    std::string pass = passPhrase->ToUTF8();
    std::array<std::uint8_t, kCryptoStringKeyBytes> key{};
    error = KeyCache().Get(pass, key);
    Wipe(pass.data(), pass.size());
    if (error) {
        LogFailure("DeriveKey", error);
        gcry_cipher_close(cipher);
        return nullptr;
    }

    // The same zero vector for every message: stored values depend on it.
    const std::array<std::uint8_t, kBlock> iv{};
    error = gcry_cipher_setkey(cipher, key.data(), key.size());
    Wipe(key.data(), key.size());
    if (!error)
        error = gcry_cipher_setiv(cipher, iv.data(), iv.size());

    std::vector<std::uint8_t> bytes(input->Bytes(), input->Bytes() + input->Length());
    if (!error) {
        if (encrypt) {
            AddFill(bytes);
            error = gcry_cipher_encrypt(cipher, bytes.data(), bytes.size(), nullptr, 0);
        } else if (bytes.empty() || bytes.size() % kBlock) {
            error = gcry_error(GPG_ERR_INV_LENGTH);
        } else {
            error = gcry_cipher_decrypt(cipher, bytes.data(), bytes.size(), nullptr, 0);
        }
    }
    gcry_cipher_close(cipher);

    std::size_t length = bytes.size();
    if (!error && !encrypt && !FilledLength(bytes, length))
        error = gcry_error(GPG_ERR_BAD_DATA);
    const cf::Data* result = nullptr;
    if (error)
        LogFailure(cipherLabel, error);
    else
        result = cf::Data::Create(bytes.data(), length);
    Wipe(bytes.data(), bytes.size());
    return result;
}

} // namespace platform
