// Byte blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/cf/CFBase.h"

namespace cf {

// Data is an immutable byte block made only through Create or CreateCopy. MutableData shares the
// same vector and adds editing.
class Data : public Object {
public:
    static const Data* Create(const void* bytes, size_t length);
    static const Data* Create(std::span<const uint8_t> bytes);
    static const Data* Create(std::string_view bytes);
    static const Data* CreateCopy(const Data& other);

    size_t Length() const { return mBytes.size(); }
    // The pointer may be null when the block is empty. For a MutableData, it is invalidated by any
    // change to the length.
    const uint8_t* Bytes() const { return mBytes.data(); }
    std::span<const uint8_t> Span() const { return mBytes; }
    // The bytes are reinterpreted as chars without copying, and the view is valid only while the
    // block is neither changed nor released.
    std::string_view View() const {
        return {reinterpret_cast<const char*>(mBytes.data()), mBytes.size()};
    }

    TypeID GetTypeID() const override { return TypeID::Data; }
    std::string Description() const override; // "<0a1b...>"
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override;

protected:
    // The constructor is protected so that blocks come only from the Create functions, with a
    // count of 1.
    Data() = default;
    std::vector<uint8_t> mBytes;
};

class MutableData : public Data {
public:
    static MutableData* Create();
    static MutableData* CreateMutableCopy(const Data& other);

    void Append(const void* bytes, size_t length);
    void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    // New bytes are zero.
    void SetLength(size_t length);
    // The pointer stops being valid after Append, SetLength or ReplaceBytes.
    uint8_t* MutableBytes() { return mBytes.data(); }
    // Replaces `length` bytes from `start` (clipped) with the given bytes.
    void ReplaceBytes(size_t start, size_t length, const void* bytes, size_t newLength);

private:
    MutableData() = default;
};

} // namespace cf
