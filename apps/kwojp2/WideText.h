// UTF-8 and the module's 32-bit wide text.
#pragma once

#include <string>
#include <string_view>

std::wstring WideFromUTF8(std::string_view text);
std::string UTF8FromWide(std::wstring_view text);
