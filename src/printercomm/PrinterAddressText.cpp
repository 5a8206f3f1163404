/*
 * Checks a typed controller address by its characters alone, and shortens a printer name to fit
 * the 38-character field, cutting on a UTF-8 character boundary and at a space where one allows.
 */
#include "printercomm/PrinterAddressText.h"

AddressCheck CheckPrinterAddress(std::string_view text) {
    if (text.empty())
        return AddressCheck::kEmpty;
    // Bytes are read unsigned, so any non-ASCII byte counts as not allowed. Only the character set
    // is checked, so "a..b" still passes.
    for (unsigned char c : text) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.';
        if (!allowed)
            return AddressCheck::kInvalid;
    }
    return AddressCheck::kValid;
}

std::string PrinterNameForField(std::string_view name) {
    // Byte offset just past the 38th character.
    std::size_t end = 0, characters = 0;
    while (end < name.size() && characters < kPrinterNameFieldLength) {
        ++end;
        // Bytes of the form 10xxxxxx continue a character, so `end` moves past them before the
        // count grows.
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
        ++characters;
    }
    if (end >= name.size())
        return std::string(name);
    std::string_view cut = name.substr(0, end);
    std::size_t space = cut.rfind(' ');
    // A name that only starts with a space keeps its characters.
    if (space != std::string_view::npos && space > 0)
        cut = cut.substr(0, space);
    return std::string(cut);
}
