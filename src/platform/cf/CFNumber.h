// Numbers: a 64-bit integer or a double, with their type.
#pragma once

#include <cstdint>

#include "platform/cf/CFBase.h"

namespace cf {

class Number : public Object {
public:
    enum class Type { Integer, Real };

    static const Number* Create(int64_t value);
    static const Number* CreateReal(double value);

    Type GetType() const { return mType; }
    bool IsReal() const { return mType == Type::Real; }
    // The value as an integer (a real is truncated toward zero, clamped to range).
    int64_t Int64Value() const;
    // Same as Int64Value, clamped to the 32-bit range.
    int32_t Int32Value() const;
    double DoubleValue() const;

    TypeID GetTypeID() const override { return TypeID::Number; }
    std::string Description() const override;
    // Numeric equality across types: 1 equals 1.0.
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override;

private:
    Number() = default;
    Type mType = Type::Integer;
    int64_t mInteger = 0;
    double mReal = 0;
};

} // namespace cf
