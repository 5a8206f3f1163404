// The texts of the address area: checking a typed controller address and
// shortening a printer name for its field.
#pragma once

#include <string>
#include <string_view>

enum class AddressCheck { kValid, kInvalid, kEmpty };

// An IP address or DNS name: ASCII letters, digits, "-" and "." only.
AddressCheck CheckPrinterAddress(std::string_view text);

// Room of the printer-name field, in characters.
inline constexpr std::size_t kPrinterNameFieldLength = 38;

// A name longer than the field is cut to its first 38 characters and then at
// the last space within them; without such a space the 38 characters stay.
// Characters are counted in UTF-8, so a cut never splits one.
std::string PrinterNameForField(std::string_view name);
