// Locale-independent fixed formats and leading-number parsing.
#include "PPDX/PPDObjects/Controls/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace NumberText {

namespace {

// The same six characters that isspace accepts in the C locale, tested without any locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view SkipSpace(std::string_view text) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string FormatInt(int value) {
    // Sixteen chars hold the longest int text, "-2147483648" (11 chars), so to_chars cannot fail
    // here and ec is ignored.
    std::array<char, 16> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    return std::string(buffer.data(), end);
}

std::string FormatFixed(double value, int precision, int width) {
    std::string text;
    // Non-finite values are spelled in lowercase as %f prints them, keeping the sign of a NaN.
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-inf" : "inf";
    } else {
        // The largest double in fixed notation has 309 integer digits.
        std::array<char, 400> buffer{};
        auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, precision);
        // If conversion fails, text stays empty and only the padding below is applied.
        if (ec == std::errc())
            text.assign(buffer.data(), end);
    }
    // Spaces are added on the left only. For example, (3.14159, 2, 6) gives "  3.14", and a text
    // already at least width long is left as it is.
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

int LeadingInt(std::string_view text) {
    text = SkipSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    // Reading stops at the first non-digit, so " -42abc" gives -42 and "abc" gives 0.
    for (char c : text) {
        if (!IsDigit(c))
            break;
        value = value * 10 + (c - '0');
        // Accumulation stops just past INT_MAX + 1, so the long long cannot overflow. The extra 1
        // lets "-2147483648" come out as exactly INT_MIN.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            break;
    }
    if (negative)
        value = -value;
    // Clamping turns "99999999999" into INT_MAX and "-99999999999" into INT_MIN.
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

double LeadingDouble(std::string_view text) {
    text = SkipSpace(text);
    bool negative = false;
    // The sign is stripped here and applied at the end, because from_chars does not take a leading
    // '+'.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only a digit or a decimal point can begin a number (no "inf" or "nan").
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.'))
        return 0.0;
    double value = 0.0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    (void)end;
    // An out-of-range number such as "1e400" gives 0 rather than infinity.
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && !std::isfinite(value)))
        return 0.0;
    // Any other failure, such as a lone ".", also gives 0.
    if (ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

float LeadingFloat(std::string_view text) {
    double const value = LeadingDouble(text);
    // A value such as 1e39 lies beyond the float's maximum and gives 0 rather than infinity.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        return 0.0f;
    return static_cast<float>(value);
}

} // namespace NumberText
