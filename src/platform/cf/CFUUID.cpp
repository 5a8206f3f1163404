// Random version-4 UUIDs from the kernel's generator.
#include "platform/cf/CFUUID.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>

namespace cf {

namespace {

// getrandom may return fewer bytes than asked, so the loop keeps asking for the rest; an
// interrupted call is retried, and any other failure stops the loop with `filled` marking how far
// it got.
void RandomBytes(uint8_t* bytes, size_t length) {
    size_t filled = 0;
    while (filled < length) {
        ssize_t got = getrandom(bytes + filled, length - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        filled += static_cast<size_t>(got);
    }
    // Only the bytes getrandom did not supply are filled here, and each takes the low 8 bits of
    // one random_device draw.
    if (filled < length) {
        // No kernel generator (very old kernel or seccomp): fall back to random_device.
        std::random_device device;
        for (size_t i = filled; i < length; ++i)
            bytes[i] = static_cast<uint8_t>(device());
    }
}

} // namespace

std::string NewUUIDText() {
    uint8_t bytes[16];
    RandomBytes(bytes, sizeof bytes);
    // Keeping the low nibble and or-ing in 0x40 puts 4 in the high nibble, so the text's 13th hex
    // digit is always "4"; byte 8 keeps its low six bits under the bits 10, so its first hex digit
    // is 8, 9, A or B.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits plus 4 hyphens make 36 characters, and one more byte holds the terminating
    // NUL.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

const String* CreateUUIDString() {
    return String::CreateWithUTF8(NewUUIDText());
}

} // namespace cf
