/*
 * Converts between cf::Data and Base64 cf::String values. Encoding goes through Base64Encoder
 * without line breaks. Decoding runs its own loop over the string's UTF-16 characters, where a
 * character outside the alphabet counts as value 0 instead of being skipped. Both return new
 * objects, or null for null input.
 */
#include "KWOUtils/KWCFBase64.h"

#include <array>
#include <string>
#include <vector>

#include "KWOUtils/Base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Values of the 128 ASCII characters; anything else is 0.
constexpr std::array<std::uint8_t, 128> MakeValues() {
    std::array<std::uint8_t, 128> values{};
    for (std::uint8_t i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}
constexpr std::array<std::uint8_t, 128> kValues = MakeValues();

std::uint32_t ValueOf(char16_t c) {
    // Non-ASCII characters, and ASCII ones outside the alphabet such as "=", give 0.
    return c < kValues.size() ? kValues[c] : 0;
}

} // namespace

const cf::String* KWCFBase64CreateEncodedString(const cf::Data* data) {
    if (!data)
        return nullptr;
    // Sized exactly by EncodedLength, so Encode never refuses and fills the whole string.
    std::string text(Base64Encoder::EncodedLength(data->Length(), false), '\0');
    Base64Encoder::Encode(data->Span(), text, false);
    return cf::String::CreateWithUTF8(text);
}

const cf::Data* KWCFBase64CreateDecodedData(const cf::String* string) {
    if (!string)
        return nullptr;
    const std::u16string& text = string->Characters();
    // Fewer than 4 characters decode to empty data.
    if (text.size() < 4)
        return cf::Data::Create(std::span<const std::uint8_t>{});

    std::size_t length = text.size();
    // At most two trailing "=" are dropped: "QQ==" leaves 2 characters.
    for (int i = 0; i < 2 && text[length - 1] == u'='; ++i)
        --length;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(length / 4 * 3 + 2);
    std::size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        // Four characters make 24 bits, split into three bytes, high byte first.
        std::uint32_t group = ValueOf(text[i]) << 18 | ValueOf(text[i + 1]) << 12 |
                              ValueOf(text[i + 2]) << 6 | ValueOf(text[i + 3]);
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        bytes.push_back(static_cast<std::uint8_t>(group));
    }
    std::size_t rest = length - i;
    // A remainder of 2 characters gives one byte and 3 give two; a single one is dropped. "QQ"
    // gives (16 << 18 | 16 << 12) >> 16 = 0x41.
    if (rest >= 2) {
        std::uint32_t group = ValueOf(text[i]) << 18 | ValueOf(text[i + 1]) << 12;
        if (rest == 3)
            group |= ValueOf(text[i + 2]) << 6;
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (rest == 3)
            bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    }
    return cf::Data::Create(bytes);
}
