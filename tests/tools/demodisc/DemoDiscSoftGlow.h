#ifndef DEMODISCSOFTGLOW_H
#define DEMODISCSOFTGLOW_H

// Measures of a captured explosion: whether its glow is soft or shows the
// hard-edged white squares of sprites drawn without their textures (or
// with a white texture clear only in its alpha, drawn one-one additively,
// which adds the whole square).

#include "DemoDiscCapture.h"

#include <algorithm>
#include <cstdlib>

namespace demo_soft_glow
{
// Near white: what an additive glow saturates to.
inline bool NearWhite(unsigned p)
{
    return int(p >> 16) > 230 && int(p >> 8 & 0xFF) > 230 && int(p & 0xFF) > 230;
}

inline int Luma(unsigned p)
{
    return (299 * int(p >> 16) + 587 * int(p >> 8 & 0xFF) + 114 * int(p & 0xFF)) / 1000;
}

// The longest straight run, along a row or a column, of a hard bright
// edge: a step of more than 120 in brightness over 4 pixels across the
// run, its bright side above 200 and as bright 4 pixels further in (so a
// thin bright line, an explosion's streak, is no edge). A square sprite
// leaves long ones; soft sprites, lines and small points none. With
// `before`, a capture of the same view before the glow, an edge the scene
// already had there (a lit pad's rim, brightened by the glow) is no
// sprite's and does not count.
inline int LongestHardEdge(const DemoCapture& c, const DemoCapture* before = nullptr)
{
    constexpr int kAcross = 4;
    // Along the run at `at`, across it by (dx, dy).
    const auto hard = [&](int x, int y, int dx, int dy) {
        const int a = Luma(c.Pixel(u32(x), u32(y))), b = Luma(c.Pixel(u32(x + dx), u32(y + dy)));
        if (std::abs(a - b) <= 120 || std::max(a, b) <= 200)
        {
            return false;
        }
        if (before != nullptr && before->width == c.width && before->height == c.height &&
            std::abs(Luma(before->Pixel(u32(x), u32(y))) - Luma(before->Pixel(u32(x + dx), u32(y + dy)))) > 60)
        {
            return false;
        }
        // The pixel beyond the bright side, away from the dark one.
        const int ix = a > b ? x - dx : x + 2 * dx, iy = a > b ? y - dy : y + 2 * dy;
        return ix >= 0 && iy >= 0 && ix < int(c.width) && iy < int(c.height) && Luma(c.Pixel(u32(ix), u32(iy))) > 200;
    };
    int longest = 0;
    for (int y = 0; y + kAcross < int(c.height); y++)
    {
        int run = 0;
        for (int x = 0; x < int(c.width); x++)
        {
            run = hard(x, y, 0, kAcross) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    for (int x = 0; x + kAcross < int(c.width); x++)
    {
        int run = 0;
        for (int y = 0; y < int(c.height); y++)
        {
            run = hard(x, y, kAcross, 0) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The pixels of a capture for which `is` holds.
inline u32 Count(const DemoCapture& c, bool (*is)(unsigned))
{
    u32 n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            n += is(c.Pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The share of the picture that is near white.
inline double NearWhiteShare(const DemoCapture& c)
{
    return c.width * c.height != 0 ? double(Count(c, NearWhite)) / double(c.width * c.height) : 0.0;
}

// A soft glow: little of the picture near white, no long hard bright edge.
constexpr double kMostNearWhite = 0.04;
constexpr int kLongestEdge = 20;
} // namespace demo_soft_glow

#endif
