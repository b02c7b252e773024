#ifndef XTYPES_H
#define XTYPES_H

// Sized integer and float names used throughout the engine.

#include <cstddef>

#include "SDKTypes.h"

// A four-character code: four ASCII characters as one 32-bit number, the
// first character most significant ("SND " -> 0x534E4420).
constexpr u32 xFourCC(char a, char b, char c, char d)
{
    return (u32(u8(a)) << 24) | (u32(u8(b)) << 16) | (u32(u8(c)) << 8) | u32(u8(d));
}

// Names shorter than four characters are padded with blanks.
template <std::size_t N>
constexpr u32 xFourCC(const char (&s)[N])
{
    static_assert(N >= 1 && N <= 5, "a four-character code has at most four characters");
    char c[4] = {' ', ' ', ' ', ' '};
    for (std::size_t i = 0; i + 1 < N && i < 4; i++)
    {
        c[i] = s[i];
    }
    return xFourCC(c[0], c[1], c[2], c[3]);
}

#endif
