/*
 * A plain four-byte colour with ready-made constants; being inline constexpr, they can be included
 * by many sources without clashing definitions.
 */
#ifndef XCOLOR_H
#define XCOLOR_H

// An RGBA colour of four bytes, red first.

#include "xTypes.h"

struct xColor_tag
{
    u8 r;
    u8 g;
    u8 b;
    u8 a;
};

// Named colours.
inline constexpr xColor_tag g_BLACK = {0, 0, 0, 255};
// The one constant here with zero alpha; the others are opaque.
inline constexpr xColor_tag g_CLEAR = {0, 0, 0, 0};
inline constexpr xColor_tag g_NEON_RED = {255, 0, 64, 255};
inline constexpr xColor_tag g_NEON_GREEN = {64, 255, 0, 255};
inline constexpr xColor_tag g_YELLOW = {255, 255, 0, 255};
inline constexpr xColor_tag g_RED = {255, 0, 0, 255};
inline constexpr xColor_tag g_GREEN = {0, 255, 0, 255};
inline constexpr xColor_tag g_BLUE = {0, 0, 255, 255};
inline constexpr xColor_tag g_NEON_BLUE = {0, 64, 255, 255};

#endif
