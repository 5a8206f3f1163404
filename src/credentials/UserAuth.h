// Packing and sealing of the user name and password that travel in a job for
// the controller's user authentication.
//
// The sealed record, all integers unsigned 32-bit big-endian:
//   plain record (S = 36 + U + P + D bytes): version 1, U, P, D, domain type,
//     16-byte client identifier, user name, password, domain (no terminators);
//   inner block (I = (S + 24) rounded down to 16, plus 16): S, the record,
//     its SHA-1 digest, zeros;
//   outer block (O = I + 48): version 1, I, the message key as eight words,
//     the inner block encrypted with the message key, 8 zero bytes.
// The outer block encrypted with the master key (Twofish-256, ECB), in
// Base64, is the credential text.
#pragma once

#include <cstddef>
#include <cstdint>

using UAL_DomainType = std::uint32_t;

// The domain type every record of this panel carries.
inline constexpr UAL_DomainType kUALDomainType = 2;
inline constexpr std::uint32_t kUALRecordVersion = 1;
// AUTH_packAndEncrypt cuts each text to this many bytes.
inline constexpr std::size_t kUALMaxTextLength = 255;
// Words of a Twofish-256 key.
inline constexpr std::size_t kUALKeyWords = 8;

// Seals a user name and password into a credential text. Only for domain type
// 2 with both texts given and a non-empty user name are they taken (each cut
// to 255 bytes); otherwise empty texts are packed. The domain and `number` are
// not used. On success `*outText` is a new text (C allocator; AUTH_freeBuffer
// frees it) and 0 is returned, else -1 and `*outText` is null.
int AUTH_packAndEncrypt(const char* userName, const char* password, const char* domain,
                        UAL_DomainType domainType, int number, char** outText);

// Frees a text of AUTH_packAndEncrypt and clears the pointer; null is ignored.
void AUTH_freeBuffer(char** text);

// Seals the record of the given texts and 16-byte client identifier (zeros
// when null). 0, or -1 with `*outText` null.
int UAL_PackAndEncrypt(const char* userName, const char* password, const char* domain,
                       UAL_DomainType domainType, const std::uint8_t* clientID, char** outText);

// Builds the plain record into a new buffer (C allocator) of `*dataSize` bytes.
// -1 for a null user name or password; a null domain or client identifier
// counts as empty or zeros.
int PackData1(const char* userName, const char* password, const char* domain,
              UAL_DomainType domainType, const std::uint8_t* clientID, std::uint8_t** data,
              std::uint32_t* dataSize);

// Twofish-256 in ECB mode over `length` bytes (a multiple of 16) with the
// eight key words. 0, or -1 on a bad length, a null argument or a cipher error.
int RunCipher(int decrypt, const std::uint32_t* keyWords, const std::uint8_t* input,
              std::size_t length, std::uint8_t* output);

// Base64 of `bytes` without line breaks into a new zeroed buffer (C allocator)
// of ((length + 2) / 3) * 4 + 1 bytes; `*outLength` gets the characters. 0 or -1.
int EncodePrintable(const std::uint8_t* bytes, std::size_t length, char** outText,
                    std::size_t* outLength);

// The bytes of a Base64 text into a new buffer (C allocator) of
// ((textLength + 3) / 4) * 3 bytes; `*outLength` gets the bytes decoded. 0 or -1.
int DecodePrintable(const char* text, std::size_t textLength, std::uint8_t** outBytes,
                    std::size_t* outLength);

// A new message key of eight words (C allocator; the caller frees it), or null.
std::uint32_t* userauth_GenerateKey();
