// Numbers as the controls write and read them: printf-style fixed formats
// written without regard to the process locale (a value in PostScript or in
// a saved value string always uses a full stop), and the leading number of a
// value string.
#pragma once

#include <string>
#include <string_view>

namespace NumberText {

// As "%d".
std::string FormatInt(int value);
// As "%<width>.<precision>f": fixed notation, right-aligned in width.
std::string FormatFixed(double value, int precision, int width = 0);

// The integer value of the text's leading number (white space, optional
// sign, digits); 0 when there is none; clamped to the int range.
int LeadingInt(std::string_view text);
// The value of the text's leading decimal number (white space, optional
// sign, digits with an optional fraction and exponent); 0 when there is none
// or it is not finite.
double LeadingDouble(std::string_view text);
// The same, as a 32-bit float: a number out of the float's range gives 0
// like a non-finite one, never infinity.
float LeadingFloat(std::string_view text);

} // namespace NumberText
