// Dates as seconds since 2001-01-01 UTC.
#include "platform/cf/CFDate.h"

#include <cmath>
#include <ctime>
#include <functional>

namespace cf {

// Unix time is shifted to the 2001 epoch, so Unix second 978307200 gives absolute time 0.
AbsoluteTime CurrentAbsoluteTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) - kAbsoluteTimeIntervalSince1970 +
           static_cast<double>(now.tv_nsec) / 1e9;
}

const Date* Date::Create(AbsoluteTime time) {
    auto* date = new Date();
    date->mTime = time;
    return date;
}

std::string Date::Description() const {
    // floor rounds toward earlier times, so -0.5 shows as 2000-12-31T23:59:59Z. NaN, infinities
    // and magnitudes above 1e15 seconds are reported as invalid before the cast to time_t.
    double unixTime = std::floor(mTime + kAbsoluteTimeIntervalSince1970);
    if (!std::isfinite(unixTime) || std::fabs(unixTime) > 1e15)
        return "(invalid date)";
    time_t seconds = static_cast<time_t>(unixTime);
    tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

bool Date::IsEqual(const Object& other) const {
    const auto* date = dynamic_cast<const Date*>(&other);
    return date && date->mTime == mTime;
}

// The hash comes from the same double that IsEqual compares.
size_t Date::Hash() const {
    return std::hash<double>{}(mTime);
}

} // namespace cf
