// Base64 of byte buffers ("A-Z a-z 0-9 + /", "=" completion), as the
// credential record and other printable payloads use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

class Base64Encoder {
public:
    // Characters Encode writes for `length` bytes, new-lines included.
    static std::size_t EncodedLength(std::size_t length, bool lineBreaks);

    // Writes the text of `bytes` into `out`, completing a last group of one or
    // two bytes with "=" and, with lineBreaks, following every 64 characters
    // by a new-line. No terminator is written. Returns the characters written;
    // when `out` is shorter than EncodedLength nothing is written and 0 returned.
    static std::size_t Encode(std::span<const std::uint8_t> bytes, std::span<char> out,
                              bool lineBreaks);
};

// Decodes text given in one or several pieces.
class Base64Decoder {
public:
    // Skips characters outside the alphabet. The first "=" ends decoding and
    // flushes the bytes of the partial group; from then on nothing more is
    // decoded. Stops when `out` is full (the rest of the text is dropped).
    // Returns the bytes written.
    std::size_t Decode(std::span<const char> text, std::span<std::uint8_t> out);

private:
    std::uint32_t mBits = 0; // sextets of the group being read
    int mSextets = 0;
    bool mEnded = false;
};
