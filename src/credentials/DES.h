// Single-block DES over one process-wide key schedule, with the classic d3des
// calls: deskey builds the schedule, cpkey and usekey save and restore it, des
// transforms one 8-byte block with it. Callers chain blocks themselves.
#pragma once

#include <array>
#include <cstdint>

// Directions of deskey.
inline constexpr short EN0 = 0;
inline constexpr short DE1 = 1;

// A saved schedule (cpkey/usekey). Its content is this module's business.
struct DESKeySchedule {
    std::array<unsigned char, 8> key{};
    short direction = EN0;
    bool valid = false;
};

// Builds the schedule of `key` (8 bytes; parity bits ignored) for `direction`
// (EN0 or DE1; any other value decrypts, as in d3des).
void deskey(const unsigned char* key, short direction);

// Copies the current schedule out.
void cpkey(DESKeySchedule* into);

// Makes a saved schedule the current one.
void usekey(const DESKeySchedule* from);

// Encrypts or decrypts (as the schedule says) the 8 bytes at `in` into `out`.
// Without a schedule `out` is set to zero bytes.
void des(const unsigned char* in, unsigned char* out);
