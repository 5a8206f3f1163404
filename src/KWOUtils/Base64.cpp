/*
 * Encodes byte buffers to Base64 text in one call, and decodes text back in one or more pieces.
 * Both directions share the 64-character alphabet. Decoding inverts the alphabet through a
 * 256-entry table built at compile time. The decoder keeps its partial group in its members
 * between Decode calls, so the text may be split anywhere, until the first "=" ends decoding for
 * that decoder.
 */
#include "KWOUtils/Base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 64;

// Value of each byte in the alphabet, -1 for every other byte.
constexpr std::array<int, 256> MakeValues() {
    // Starts every byte as "not in the alphabet"; the next loop then gives each alphabet character
    // its index, so 'A' is 0 and '/' is 63.
    std::array<int, 256> values{};
    for (int& v : values)
        v = -1;
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<int, 256> kValues = MakeValues();

} // namespace

std::size_t Base64Encoder::EncodedLength(std::size_t length, bool lineBreaks) {
    // Each started group of three bytes becomes four characters: 5 bytes give (5 + 2) / 3 * 4 = 8.
    std::size_t characters = (length + 2) / 3 * 4;
    // One new-line per full 64 characters, including after a final full line: 64 characters give
    // 65, and 96 give 97.
    return lineBreaks ? characters + characters / kLineLength : characters;
}

std::size_t Base64Encoder::Encode(std::span<const std::uint8_t> bytes, std::span<char> out,
                                  bool lineBreaks) {
    // Checking up front lets put write without bounds checks, because this length matches exactly
    // what the loop writes.
    if (out.size() < EncodedLength(bytes.size(), lineBreaks))
        return 0;
    std::size_t written = 0;
    std::size_t onLine = 0;
    auto put = [&](char c) {
        out[written++] = c;
        if (lineBreaks && ++onLine == kLineLength) {
            out[written++] = '\n';
            onLine = 0;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::size_t left = bytes.size() - i;
        // The first byte takes the top 8 of 24 bits. Missing second or third bytes stay zero, so
        // the sextets that cover them get zero fill bits.
        std::uint32_t group = std::uint32_t{bytes[i]} << 16;
        if (left > 1)
            group |= std::uint32_t{bytes[i + 1]} << 8;
        if (left > 2)
            group |= bytes[i + 2];
        put(kAlphabet[(group >> 18) & 0x3F]);
        put(kAlphabet[(group >> 12) & 0x3F]);
        // With one byte left, two characters come from its bits and two "=" follow. With two bytes
        // left, only the last character is "=".
        put(left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=');
        put(left > 2 ? kAlphabet[group & 0x3F] : '=');
    }
    return written;
}

std::size_t Base64Decoder::Decode(std::span<const char> text, std::span<std::uint8_t> out) {
    std::size_t written = 0;
    auto emit = [&](std::uint8_t byte) {
        if (written < out.size())
            out[written++] = byte;
    };
    for (char c : text) {
        // Once out is full, the rest of the text is dropped, even if it would only complete a
        // group.
        if (mEnded || written == out.size())
            break;
        if (c == '=') {
            // Two sextets hold one byte, three hold two; one alone holds none.
            if (mSextets == 2) {
                // With two sextets, mBits holds 12 bits: the byte is the top 8 and the low 4 are
                // fill.
                emit(static_cast<std::uint8_t>(mBits >> 4));
            } else if (mSextets == 3) {
                // With three sextets, mBits holds 18 bits: two bytes lie above 2 fill bits.
                emit(static_cast<std::uint8_t>(mBits >> 10));
                emit(static_cast<std::uint8_t>(mBits >> 2));
            }
            mBits = 0;
            mSextets = 0;
            mEnded = true;
            break;
        }
        int value = kValues[static_cast<unsigned char>(c)];
        // Skipping unknown characters lets text with Encode's new-lines, or other spacing, decode
        // unchanged.
        if (value < 0)
            continue;
        mBits = (mBits << 6) | static_cast<std::uint32_t>(value);
        // Four sextets make 24 bits, emitted high byte first. Resetting mBits keeps it from
        // growing past 24 bits.
        if (++mSextets == 4) {
            emit(static_cast<std::uint8_t>(mBits >> 16));
            emit(static_cast<std::uint8_t>(mBits >> 8));
            emit(static_cast<std::uint8_t>(mBits));
            mBits = 0;
            mSextets = 0;
        }
    }
    return written;
}
