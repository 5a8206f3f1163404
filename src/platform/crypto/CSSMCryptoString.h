// The crypto strings of saved job-note values: AES-128-CBC under a key derived
// from a pass phrase. Stored presets hold such values, so every parameter here
// is fixed for good.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/cf/CFData.h"
#include "platform/cf/CFString.h"

namespace platform {

enum class CryptoDirection { kEncrypt, kDecrypt };

inline constexpr std::string_view kCryptoStringSalt = "hx4Qp9Zt";
inline constexpr unsigned kCryptoStringIterations = 1000;
inline constexpr std::size_t kCryptoStringKeyBytes = 16;

// PKCS #5 PBKDF2 with HMAC-SHA1, filling all of `key`. False on failure.
bool DerivePBKDF2SHA1(std::span<const std::uint8_t> passPhrase, std::span<const std::uint8_t> salt,
                      unsigned iterations, std::span<std::uint8_t> key);

// Encrypts or decrypts `input` with AES-128 in CBC mode (PKCS #7 fill, a zero
// initialisation vector) under the key derived from the UTF-8 bytes of
// `passPhrase` with the salt and iteration count above. Returns new data the
// caller releases, or null: null arguments give null silently; a failed step
// is logged with its label ("Attach to CSP", "DeriveKey", "cdsaEncrypt",
// "cdsaDecrypt") and never with key or text.
const cf::Data* CSSMCreateCryptoString(const cf::Data* input, const cf::String* passPhrase,
                                       CryptoDirection direction);

} // namespace platform
