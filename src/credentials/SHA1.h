// SHA-1 digest with a running state: feed bytes with Input or <<, read the
// digest with Result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

struct gcry_md_handle;

class SHA1 {
public:
    SHA1();
    virtual ~SHA1();
    SHA1(const SHA1&) = delete;
    SHA1& operator=(const SHA1&) = delete;

    // Starts a new digest.
    void Reset();

    void Input(const void* bytes, std::size_t length);
    void Input(std::span<const std::uint8_t> bytes) { Input(bytes.data(), bytes.size()); }
    void Input(std::uint8_t byte) { Input(&byte, 1); }

    SHA1& operator<<(std::string_view text);
    SHA1& operator<<(std::uint8_t byte);

    // The digest as five 32-bit words in host order (word 0 holds digest bytes
    // 0 to 3, most significant first). False when the input overflowed, was
    // corrupted (more input after Result) or the digest could not be made;
    // Reset starts over.
    bool Result(std::uint32_t* digest);

private:
    gcry_md_handle* mHandle = nullptr;
    std::uint64_t mLength = 0; // bytes
    bool mComputed = false;
    bool mCorrupted = false;
    std::uint32_t mDigest[5] = {};
};
