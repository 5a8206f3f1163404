/*
 * Encrypts a string's UTF-8 bytes under a pass phrase and returns Base64 text; the reverse call
 * decrypts that text back. Both join the platform crypto-string call with the Base64 conversions.
 * Either null argument yields null. Results are created for the caller to release.
 */
#include "KWOUtils/CSSM/KWCFCrypto.h"

#include <string.h>

#include <string>

#include "KWOUtils/KWCFBase64.h"
#include "platform/cf/CFData.h"
#include "platform/crypto/CSSMCryptoString.h"

const cf::String* KWCFCreateEncryptedString(const cf::String* text, const cf::String* passPhrase) {
    if (!text || !passPhrase)
        return nullptr;
    std::string utf8 = text->ToUTF8();
    auto plain = cf::Adopt(cf::Data::Create(std::string_view(utf8)));
    // Wipes the temporary UTF-8 copy once the data object has been made from it.
    explicit_bzero(utf8.data(), utf8.size());
    auto cipher = cf::Adopt(platform::CSSMCreateCryptoString(plain.get(), passPhrase,
                                                             platform::CryptoDirection::kEncrypt));
    // A failed encryption yields null instead of encoding nothing.
    return cipher ? KWCFBase64CreateEncodedString(cipher.get()) : nullptr;
}

const cf::String* KWCFCreateDecryptedString(const cf::String* string,
                                            const cf::String* passPhrase) {
    if (!string || !passPhrase)
        return nullptr;
    auto cipher = cf::Adopt(KWCFBase64CreateDecodedData(string));
    auto plain = cf::Adopt(platform::CSSMCreateCryptoString(cipher.get(), passPhrase,
                                                            platform::CryptoDirection::kDecrypt));
    // A failed decryption yields null; otherwise the bytes are read back as UTF-8 text.
    return plain ? cf::String::CreateWithUTF8(plain->View()) : nullptr;
}
