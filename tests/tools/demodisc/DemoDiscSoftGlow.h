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
// run, its bright side above 200. A square sprite leaves long ones; soft
// sprites and small points none.
inline int LongestHardEdge(const DemoCapture& c)
{
    constexpr int kAcross = 4;
    const auto hard = [&](u32 x0, u32 y0, u32 x1, u32 y1) {
        const int a = Luma(c.Pixel(x0, y0)), b = Luma(c.Pixel(x1, y1));
        return std::abs(a - b) > 120 && std::max(a, b) > 200;
    };
    int longest = 0;
    for (u32 y = 0; y + kAcross < c.height; y++)
    {
        int run = 0;
        for (u32 x = 0; x < c.width; x++)
        {
            run = hard(x, y, x, y + kAcross) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    for (u32 x = 0; x + kAcross < c.width; x++)
    {
        int run = 0;
        for (u32 y = 0; y < c.height; y++)
        {
            run = hard(x, y, x + kAcross, y) ? run + 1 : 0;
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
