/*
 * Small 2D arithmetic on two floats: the assigning operators change the record in place and return
 * it for chaining, while subtraction, dot and the lengths leave it untouched.
 */
#ifndef XVEC2_H
#define XVEC2_H

// The 2D vector record.

#include "xMathInlines.h"
#include "xTypes.h"

struct xVec2
{
    f32 x;
    f32 y;

    xVec2& assign(f32 ax, f32 ay)
    {
        x = ax;
        y = ay;
        return *this;
    }
    xVec2& operator=(f32 s)
    {
        x = s;
        y = s;
        return *this;
    }
    xVec2& operator-=(const xVec2& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    xVec2& operator*=(f32 s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // One division, then two products.
    xVec2& operator/=(f32 s)
    {
        // There is no zero test: s = 0 makes inv infinite, and a component that is 0 then becomes
        // NaN.
        const f32 inv = 1.0f / s;
        x *= inv;
        y *= inv;
        return *this;
    }
    xVec2 operator-(const xVec2& v) const
    {
        xVec2 d = {x - v.x, y - v.y};
        return d;
    }
    f32 dot(const xVec2& v) const { return x * v.x + y * v.y; }
    f32 length2() const { return x * x + y * y; }
    f32 length() const { return xsqrt(length2()); }
};
// Stops the build if a field or padding is added.
static_assert(sizeof(xVec2) == 8);

inline f32 xVec2Dist(f32 x1, f32 y1, f32 x2, f32 y2)
{
    const f32 dx = x1 - x2;
    const f32 dy = y1 - y2;
    return xsqrt(dx * dx + dy * dy);
}

#endif
