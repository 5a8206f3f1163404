// Free functions for byte strings, length-prefixed strings (one length byte
// followed by the bytes), number formatting and text replacement.
#pragma once

#include <cstddef>
#include <cwchar>

// Room num2String and float2String need: the longest "%d" of an int and the
// longest "%9.4f" of a float, each with its terminator.
inline constexpr size_t kNumStringSize = 12;
inline constexpr size_t kFloatStringSize = 48;

// Length byte followed by the bytes; a text longer than 255 bytes is cut at
// 255. out must hold 256 bytes. Returns out.
unsigned char* ctoPStr(char const* text, unsigned char* out);
// The bytes followed by a terminator; out must hold the length plus one. Returns out.
char* ptoCStr(unsigned char const* pstr, char* out);
// "%d"; out must hold kNumStringSize bytes.
char* num2String(int value, char* out);
// "%9.4f"; out must hold kFloatStringSize bytes.
char* float2String(char* out, float value);
// The integer value of the text: leading white space, an optional sign and
// decimal digits; 0 when there are none; clamped to the int range.
int string2Number(char const* text);
// Removes the bytes from `from` up to, not including, `to`; returns to - from - 1.
// When from equals to or lies beyond the end nothing changes and the text's
// length is returned. A `to` beyond the end is taken as the end.
int deleteCharRangeInStr(char* text, int from, int to);
// The first occurrence of c, or null.
char* findChar(char* text, char c);
char const* findChar(char const* text, char c);
// A new text (free with std::free) of length copies of c plus a terminator, or null.
char* newInitalizedCString(int length, char c);
// True when no run of consecutive decimal digits in text is longer than n.
bool validateRangeValues(char const* text, int n);
// The integer value of a wide text converted to bytes in the current locale.
int wtoi(wchar_t const* text);
// A new text (free with std::free) with every occurrence of what replaced by
// with; null, with a message on standard output, on a null argument or when
// memory runs out.
char* _replace(char const* text, char const* what, char const* with);
