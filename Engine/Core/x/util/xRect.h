#ifndef XRECT_H
#define XRECT_H

// Axis-aligned screen rectangles stored as origin and size, for text layout,
// HUD, UI and debug drawing. The float form carries the editing operations;
// the integer form only answers questions about itself.

#include "xDebug.h"
#include "xTypes.h"

template <class T>
struct basic_rect
{
    T x; // left
    T y; // top
    T w; // width
    T h; // height

    bool empty() const { return w <= 0 || h <= 0; }
};

template <>
struct basic_rect<s32>
{
    s32 x;
    s32 y;
    s32 w;
    s32 h;

    bool empty() const { return w <= 0 || h <= 0; }
    s32 right() const { return x + w; }
    s32 bottom() const { return y + h; }
};

template <>
struct basic_rect<f32>
{
    f32 x;
    f32 y;
    f32 w;
    f32 h;

    bool empty() const { return w <= 0.0f || h <= 0.0f; }

    basic_rect& assign(f32 x_, f32 y_, f32 w_, f32 h_)
    {
        x = x_;
        y = y_;
        w = w_;
        h = h_;
        return *this;
    }

    basic_rect& set_bounds(f32 l, f32 t, f32 r, f32 b)
    {
        x = l;
        y = t;
        w = r - l;
        h = b - t;
        return *this;
    }

    const basic_rect& get_bounds(f32& l, f32& t, f32& r, f32& b) const
    {
        l = x;
        t = y;
        r = x + w;
        b = y + h;
        return *this;
    }

    basic_rect& move(f32 dx, f32 dy)
    {
        x += dx;
        y += dy;
        return *this;
    }

    basic_rect& expand(f32 l, f32 t, f32 r, f32 b)
    {
        x -= l;
        y -= t;
        w += l + r;
        h += t + b;
        return *this;
    }

    basic_rect& expand(f32 d) { return expand(d, d, d, d); }
    basic_rect& contract(f32 l, f32 t, f32 r, f32 b) { return expand(-l, -t, -r, -b); }
    basic_rect& contract(f32 d) { return expand(-d, -d, -d, -d); }

    basic_rect& scale(f32 sx, f32 sy, f32 sw, f32 sh)
    {
        x *= sx;
        y *= sy;
        w *= sw;
        h *= sh;
        return *this;
    }

    basic_rect& scale(f32 sx, f32 sy) { return scale(sx, sy, sx, sy); }
    basic_rect& scale(f32 s) { return scale(s, s, s, s); }

    // Grow to the bounding rectangle of both.
    basic_rect& operator|=(const basic_rect& o)
    {
        f32 l = (o.x < x) ? o.x : x;
        f32 t = (o.y < y) ? o.y : y;
        f32 r = (o.x + o.w > x + w) ? o.x + o.w : x + w;
        f32 b = (o.y + o.h > y + h) ? o.y + o.h : y + h;
        return set_bounds(l, t, r, b);
    }

    // This rectangle is the clip window. Trims r1 to it and trims r2 (for
    // example the texture coordinates of r1) by the same proportion. A
    // rectangle wholly outside comes out empty; callers test empty() after.
    const basic_rect& clip(basic_rect& r1, basic_rect& r2) const
    {
        xASSERT(!r1.empty());

        // Ratios from the sizes on entry; a zero size (already reported)
        // gives no ratio rather than an infinity.
        f32 kx = (r1.w != 0.0f) ? r2.w / r1.w : 0.0f;
        f32 ky = (r1.h != 0.0f) ? r2.h / r1.h : 0.0f;

        if (r1.x < x)
        {
            f32 d = x - r1.x;
            r1.x = x;
            r1.w -= d;
            r2.x += d * kx;
            r2.w -= d * kx;
        }
        if (r1.y < y)
        {
            f32 d = y - r1.y;
            r1.y = y;
            r1.h -= d;
            r2.y += d * ky;
            r2.h -= d * ky;
        }
        if (r1.x + r1.w > x + w)
        {
            f32 d = (r1.x + r1.w) - (x + w);
            r2.w -= d * kx;
            r1.w = x + w - r1.x;
        }
        if (r1.y + r1.h > y + h)
        {
            f32 d = (r1.y + r1.h) - (y + h);
            r2.h -= d * ky;
            r1.h = y + h - r1.y;
        }
        return *this;
    }
};

#endif
