// Numbers compare by value across integer and real.
#include "platform/cf/CFNumber.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace cf {

namespace {

// The real as an exact int64 when it is one.
bool ExactInteger(double value, int64_t& out) {
    // Rejects NaN, infinities and any fractional part: 3.0 passes and 3.5 fails.
    if (!std::isfinite(value) || value != std::trunc(value))
        return false;
    // As doubles, the int64 range is [-2^63, 2^63); 2^63 itself is excluded because casting it
    // would overflow.
    if (value < -9223372036854775808.0 || value >= 9223372036854775808.0)
        return false;
    out = static_cast<int64_t>(value);
    return true;
}

} // namespace

const Number* Number::Create(int64_t value) {
    auto* number = new Number();
    number->mType = Type::Integer;
    number->mInteger = value;
    // mReal is filled for an integer too, although DoubleValue converts mInteger directly.
    number->mReal = static_cast<double>(value);
    return number;
}

const Number* Number::CreateReal(double value) {
    auto* number = new Number();
    number->mType = Type::Real;
    number->mReal = value;
    return number;
}

int64_t Number::Int64Value() const {
    if (mType == Type::Integer)
        return mInteger;
    // NaN maps to 0, and values at or beyond the int64 limits clamp to them before the cast, which
    // truncates toward zero: -3.7 gives -3 and 1e30 gives the int64 maximum.
    if (std::isnan(mReal))
        return 0;
    if (mReal <= -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    if (mReal >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(mReal);
}

int32_t Number::Int32Value() const {
    int64_t value = Int64Value();
    // Clamps the 64-bit result again, so a real 3e9 gives the int32 maximum.
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

double Number::DoubleValue() const {
    return mType == Type::Integer ? static_cast<double>(mInteger) : mReal;
}

std::string Number::Description() const {
    char text[64];
    // %.17g prints enough digits to read the same double back, so 0.1 shows as
    // 0.10000000000000001.
    if (mType == Type::Integer)
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(mInteger));
    else
        std::snprintf(text, sizeof text, "%.17g", mReal);
    return text;
}

bool Number::IsEqual(const Object& other) const {
    const auto* number = dynamic_cast<const Number*>(&other);
    if (!number)
        return false;
    if (mType == Type::Integer && number->mType == Type::Integer)
        return mInteger == number->mInteger;
    if (mType == Type::Real && number->mType == Type::Real)
        return mReal == number->mReal;
    // In the mixed case the real matches only when it holds that exact integer, so the integer
    // 2^53+1 differs from the real 2^53, even though both would convert to the same double.
    const Number& integer = mType == Type::Integer ? *this : *number;
    const Number& real = mType == Type::Real ? *this : *number;
    int64_t exact = 0;
    return ExactInteger(real.mReal, exact) && exact == integer.mInteger;
}

size_t Number::Hash() const {
    int64_t exact = mInteger;
    // A real that holds an exact integer hashes as that integer, so 1 and 1.0, which IsEqual
    // treats as equal, also share a hash and meet in a Dictionary index.
    if (mType == Type::Integer || ExactInteger(mReal, exact))
        return std::hash<int64_t>{}(exact);
    return std::hash<double>{}(mReal);
}

} // namespace cf
