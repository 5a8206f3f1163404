// Byte blocks.
#include "platform/cf/CFData.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace cf {

// A null pointer or a zero length gives an empty block. Otherwise the bytes are copied, so the
// caller's buffer may change afterwards.
const Data* Data::Create(const void* bytes, size_t length) {
    auto* data = new Data();
    if (bytes && length) {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        data->mBytes.assign(begin, begin + length);
    }
    return data;
}

const Data* Data::Create(std::span<const uint8_t> bytes) {
    return Create(bytes.data(), bytes.size());
}

const Data* Data::Create(std::string_view bytes) {
    return Create(bytes.data(), bytes.size());
}

const Data* Data::CreateCopy(const Data& other) {
    return Create(other.Span());
}

// Each byte becomes two lowercase hex digits, so bytes 0x0A 0xFF give "<0aff>" and an empty block
// gives "<>".
std::string Data::Description() const {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "<";
    for (uint8_t byte : mBytes) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text + ">";
}

bool Data::IsEqual(const Object& other) const {
    const auto* data = dynamic_cast<const Data*>(&other);
    return data && data->mBytes == mBytes;
}

// The hash covers the same bytes IsEqual compares, so equal blocks always hash alike.
size_t Data::Hash() const {
    return std::hash<std::string_view>{}(View());
}

MutableData* MutableData::Create() {
    return new MutableData();
}

MutableData* MutableData::CreateMutableCopy(const Data& other) {
    auto* copy = new MutableData();
    copy->mBytes.assign(other.Bytes(), other.Bytes() + other.Length());
    return copy;
}

// A null pointer or a zero length appends nothing.
void MutableData::Append(const void* bytes, size_t length) {
    if (!bytes || !length)
        return;
    const auto* begin = static_cast<const uint8_t*>(bytes);
    mBytes.insert(mBytes.end(), begin, begin + length);
}

// A smaller length drops bytes from the end.
void MutableData::SetLength(size_t length) {
    mBytes.resize(length, 0);
}

// With 10 bytes, start 8 and length 5, the clip gives length 2. Start 12 becomes 10 with length 0,
// which simply appends the new bytes.
void MutableData::ReplaceBytes(size_t start, size_t length, const void* bytes, size_t newLength) {
    start = std::min(start, mBytes.size());
    length = std::min(length, mBytes.size() - start);
    // Copy first: `bytes` may point into this block.
    std::vector<uint8_t> replacement;
    if (bytes && newLength) {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        replacement.assign(begin, begin + newLength);
    }
    auto at = mBytes.begin() + static_cast<std::ptrdiff_t>(start);
    // erase returns the position of the gap, which is where the replacement bytes go.
    at = mBytes.erase(at, at + static_cast<std::ptrdiff_t>(length));
    mBytes.insert(at, replacement.begin(), replacement.end());
}

} // namespace cf
