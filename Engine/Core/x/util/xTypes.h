#ifndef XTYPES_H
#define XTYPES_H

// Sized integer and float names used throughout the engine.

#include <cstddef>
#include <cstdint>

typedef std::uint8_t u8;
typedef std::uint16_t u16;
typedef std::uint32_t u32;
typedef std::uint64_t u64;
typedef std::int8_t s8;
typedef std::int16_t s16;
typedef std::int32_t s32;
typedef std::int64_t s64;
typedef float f32;
typedef double f64;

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
