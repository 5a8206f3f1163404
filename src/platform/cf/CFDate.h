// Points in time as seconds since 2001-01-01 00:00:00 UTC.
#pragma once

#include "platform/cf/CFBase.h"

namespace cf {

using AbsoluteTime = double;

// Seconds from 1970-01-01 to 2001-01-01.
inline constexpr double kAbsoluteTimeIntervalSince1970 = 978307200.0;

// Now, as an absolute time.
AbsoluteTime CurrentAbsoluteTime();

class Date : public Object {
public:
    static const Date* Create(AbsoluteTime time);
    AbsoluteTime GetAbsoluteTime() const { return mTime; }

    TypeID GetTypeID() const override { return TypeID::Date; }
    std::string Description() const override; // ISO 8601 UTC, "2001-01-01T00:00:00Z"
    bool IsEqual(const Object& other) const override;
    size_t Hash() const override;

private:
    Date() = default;
    AbsoluteTime mTime = 0;
};

} // namespace cf
