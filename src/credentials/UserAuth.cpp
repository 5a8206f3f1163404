/*
 * Produces the credential text laid out in the header. PackData1 builds the plain record, and
 * UAL_PackAndEncrypt adds its length and SHA-1 digest and encrypts that with a fresh key from
 * userauth_GenerateKey. It then puts the key in front, encrypts the whole with the shared master
 * key through RunCipher and encodes it with EncodePrintable. AUTH_packAndEncrypt filters its
 * arguments and supplies the client identifier, and AUTH_freeBuffer releases the text. The
 * intermediate buffers are wiped before they are freed.
 */
#include "credentials/UserAuth.h"

#include <gcrypt.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <limits>
#include <span>
#include <string>

#include "KWOUtils/Base64.h"
#include "KWOUtils/CryptoKeySettings.h"
#include "credentials/ClientID.h"
#include "credentials/SHA1.h"
#include "credentials/Twofish.h"
#include "platform/crypto/CryptoLibrary.h"

namespace {

// Five 32-bit words plus the 16-byte client identifier.
constexpr std::size_t kRecordHeader = 36;
// Version, inner size and the eight key words.
constexpr std::size_t kOuterHeader = 40;
constexpr std::size_t kOuterTrailer = 8;
constexpr std::size_t kBlock = Twofish::kBlockSize;

// Every buffer that held a credential is wiped before it is freed.
void FreeWiped(void* bytes, std::size_t length) {
    if (!bytes)
        return;
    explicit_bzero(bytes, length);
    free(bytes);
}

std::uint8_t* PutWord(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
    return at + 4;
}

std::uint8_t* PutBytes(std::uint8_t* at, const void* bytes, std::size_t length) {
    if (length)
        memcpy(at, bytes, length);
    return at + length;
}

std::size_t InnerSize(std::size_t recordSize) {
    // Example: a 47-byte record needs 4 + 47 + 20 = 71 bytes; (47 + 24) / 16 * 16 + 16 = 80, so
    // the inner block holds it with 9 zero bytes to spare and stays a whole number of Twofish
    // blocks.
    return (recordSize + 24) / kBlock * kBlock + kBlock;
}

} // namespace

int AUTH_packAndEncrypt(const char* userName, const char* password, const char* /*domain*/,
                        UAL_DomainType domainType, int /*number*/, char** outText) {
    if (!outText)
        return -1;
    *outText = nullptr;

    std::uint8_t clientID[kClientIDLength];
    // A failed identifier is packed as zeros rather than ending the call.
    if (CreateGUID(clientID) != 0)
        memset(clientID, 0, sizeof clientID);

    std::string user;
    std::string pass;
    // When these conditions fail, both texts stay empty and an empty record is still sealed. The
    // record carries kUALDomainType and an empty domain whatever was passed.
    if (domainType == kUALDomainType && userName && password && *userName) {
        user.assign(userName, strnlen(userName, kUALMaxTextLength));
        pass.assign(password, strnlen(password, kUALMaxTextLength));
    }
    int result =
        UAL_PackAndEncrypt(user.c_str(), pass.c_str(), "", kUALDomainType, clientID, outText);
    explicit_bzero(user.data(), user.size());
    explicit_bzero(pass.data(), pass.size());
    return result;
}

void AUTH_freeBuffer(char** text) {
    if (!text || !*text)
        return;
    FreeWiped(*text, strlen(*text));
    *text = nullptr;
}

int PackData1(const char* userName, const char* password, const char* domain,
              UAL_DomainType domainType, const std::uint8_t* clientID, std::uint8_t** data,
              std::uint32_t* dataSize) {
    if (!data || !dataSize)
        return -1;
    *data = nullptr;
    *dataSize = 0;
    if (!userName || !password)
        return -1;
    if (!domain)
        domain = "";
    const std::size_t u = strlen(userName);
    const std::size_t p = strlen(password);
    const std::size_t d = strlen(domain);
    // The sizes are 32-bit fields, and the sealed blocks add up to 88 bytes.
    constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max() - 128;
    if (u > kMax || p > kMax - u || d > kMax - u - p - kRecordHeader)
        return -1;
    // Example: user "alice", password "secret" and no domain give 36 + 5 + 6 + 0 = 47 bytes.
    const std::size_t size = kRecordHeader + u + p + d;

    auto* record = static_cast<std::uint8_t*>(calloc(size, 1));
    if (!record)
        return -1;
    std::uint8_t* at = PutWord(record, kUALRecordVersion);
    at = PutWord(at, static_cast<std::uint32_t>(u));
    at = PutWord(at, static_cast<std::uint32_t>(p));
    at = PutWord(at, static_cast<std::uint32_t>(d));
    at = PutWord(at, domainType);
    // A null identifier leaves the 16 bytes zero from calloc.
    if (clientID)
        memcpy(at, clientID, kClientIDLength);
    at += kClientIDLength;
    at = PutBytes(at, userName, u);
    at = PutBytes(at, password, p);
    at = PutBytes(at, domain, d);
    // Checks that the writes filled exactly the counted bytes; otherwise nothing is returned.
    if (static_cast<std::size_t>(at - record) != size) {
        FreeWiped(record, size);
        return -1;
    }
    *data = record;
    *dataSize = static_cast<std::uint32_t>(size);
    return 0;
}

int UAL_PackAndEncrypt(const char* userName, const char* password, const char* domain,
                       UAL_DomainType domainType, const std::uint8_t* clientID, char** outText) {
    if (!outText)
        return -1;
    *outText = nullptr;

    std::uint8_t* record = nullptr;
    std::uint32_t recordSize = 0;
    if (PackData1(userName, password, domain, domainType, clientID, &record, &recordSize) != 0)
        return -1;
    // May be null; the check below then skips sealing, and the buffers are still freed.
    std::uint32_t* messageKey = userauth_GenerateKey();

    const std::size_t innerSize = InnerSize(recordSize);
    // For the 47-byte record: inner 80 and outer 80 + 40 + 8 = 128, a whole number of blocks
    // because 48 is one.
    const std::size_t outerSize = innerSize + kOuterHeader + kOuterTrailer;
    auto* inner = static_cast<std::uint8_t*>(calloc(innerSize, 1));
    auto* outer = static_cast<std::uint8_t*>(calloc(outerSize, 1));
    auto* sealed = static_cast<std::uint8_t*>(calloc(outerSize, 1));

    int result = -1;
    if (messageKey && inner && outer && sealed) {
        // The outer header is filled first; the inner block is built in its own buffer, and only
        // its ciphertext lands at offset 40 of the outer block.
        std::uint8_t* at = PutWord(outer, kUALRecordVersion);
        at = PutWord(at, static_cast<std::uint32_t>(innerSize));
        for (std::size_t i = 0; i < kUALKeyWords; ++i)
            at = PutWord(at, messageKey[i]);

        SHA1 sha;
        sha.Input(record, recordSize);
        std::uint32_t digest[5];
        at = PutWord(inner, recordSize);
        at = PutBytes(at, record, recordSize);
        // The digest covers the record only, not its length word; a failed digest ends the call
        // with -1.
        if (sha.Result(digest)) {
            for (std::uint32_t word : digest)
                at = PutWord(at, word);

            char* text = nullptr;
            std::size_t textLength = 0;
            // The inner block is encrypted with the message key straight into the outer block;
            // then the whole outer block, the message key included, is encrypted with the master
            // key into sealed. Each step must succeed before the next runs.
            if (RunCipher(0, messageKey, inner, innerSize, outer + kOuterHeader) == 0 &&
                RunCipher(0, CryptoKeySettings::Shared().MasterKey().data(), outer, outerSize,
                          sealed) == 0 &&
                EncodePrintable(sealed, outerSize, &text, &textLength) == 0) {
                *outText = text;
                result = 0;
            }
        }
    }
    // Reached on every path; FreeWiped ignores null buffers, and each size is that of its
    // allocation.
    FreeWiped(record, recordSize);
    FreeWiped(messageKey, kUALKeyWords * sizeof(std::uint32_t));
    FreeWiped(inner, innerSize);
    FreeWiped(outer, outerSize);
    FreeWiped(sealed, outerSize);
    return result;
}

int RunCipher(int decrypt, const std::uint32_t* keyWords, const std::uint8_t* input,
              std::size_t length, std::uint8_t* output) {
    if (!keyWords || !input || !output || length % kBlock)
        return -1;
    // A new cipher for each call, so no key stays scheduled after it returns.
    Twofish cipher;
    if (!cipher.reKey(
            std::span<const std::uint32_t, Twofish::kKeyWords>(keyWords, Twofish::kKeyWords)))
        return -1;
    std::span<const std::uint8_t> in(input, length);
    std::span<std::uint8_t> out(output, length);
    bool done = decrypt ? cipher.blockDecrypt(in, out) : cipher.blockEncrypt(in, out);
    return done ? 0 : -1;
}

int EncodePrintable(const std::uint8_t* bytes, std::size_t length, char** outText,
                    std::size_t* outLength) {
    if (!outText || !outLength)
        return -1;
    *outText = nullptr;
    *outLength = 0;
    if (!bytes && length)
        return -1;
    // Example: 128 bytes give (130 / 3) * 4 = 172 characters; the extra zeroed byte ends the text.
    const std::size_t maxOutLength = (length + 2) / 3 * 4;
    auto* text = static_cast<char*>(calloc(maxOutLength + 1, 1));
    if (!text)
        return -1;
    std::size_t written = Base64Encoder::Encode({bytes, length}, {text, maxOutLength}, false);
    // A count beyond the buffer means the encoding did not fit, and the text is dropped.
    if (written > maxOutLength) {
        free(text);
        return -1;
    }
    *outText = text;
    *outLength = written;
    return 0;
}

int DecodePrintable(const char* text, std::size_t textLength, std::uint8_t** outBytes,
                    std::size_t* outLength) {
    if (!outBytes || !outLength)
        return -1;
    *outBytes = nullptr;
    *outLength = 0;
    if (!text)
        return -1;
    // Example: 172 characters allow 43 * 3 = 129 bytes; padding makes the decoded count smaller.
    const std::size_t maxLength = (textLength + 3) / 4 * 3;
    // One byte more than needed, so that an empty text still gets a buffer.
    auto* bytes = static_cast<std::uint8_t*>(calloc(maxLength + 1, 1));
    if (!bytes)
        return -1;
    Base64Decoder decoder;
    *outLength = decoder.Decode({text, textLength}, {bytes, maxLength});
    *outBytes = bytes;
    return 0;
}

std::uint32_t* userauth_GenerateKey() {
    auto* key = static_cast<std::uint32_t*>(calloc(kUALKeyWords, sizeof(std::uint32_t)));
    if (!key)
        return nullptr;
    // The library must be set up before its generator is used; if that fails, no key is returned.
    if (!platform::InitCryptoLibrary()) {
        free(key);
        return nullptr;
    }
    // The random words come from the cipher library's strong generator: a
    // generator seeded with the process id and the time would make the key
    // guessable (and would reseed the host application's rand()).
    std::uint32_t r[4];
    gcry_randomize(r, sizeof r, GCRY_STRONG_RANDOM);
    key[0] = r[0];
    key[1] = static_cast<std::uint32_t>(getpid());
    key[2] = r[1];
    key[3] = static_cast<std::uint32_t>(time(nullptr));
    key[4] = r[2];
    key[5] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key));
    key[6] = r[3];
    key[7] = r[0];
    explicit_bzero(r, sizeof r);
    return key;
}
