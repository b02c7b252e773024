#ifndef XMATH_H
#define XMATH_H

// Scalar math of the engine: square roots, wrappers over the float library
// with the clamping the engine wants, angle wrapping, an S-curve, clamping,
// binomial coefficients, a quadratic solver and the accelerated approach
// used by the player camera.

#include "iMath.h"
#include "xMathInlines.h"
#include "xOutput.h"
#include "xTypes.h"

#include <cmath>

// The float values every angle function uses.
constexpr f32 xPI = 3.1415927f;
constexpr f32 x2PI = 6.2831855f;
constexpr f32 xHALFPI = 1.5707964f;
constexpr f32 xINV2PI = 0.15915494f;

// Reports an impossible input on the "MATH" channel (development builds) and
// lets the caller carry on.
#ifdef X_DEBUG
#define xMATH_VALIDATE(cond)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(cond))                                                                                                   \
        {                                                                                                              \
            xOutWarn("MATH", "INVALID:" #cond " in %s in %s(%d)\n", __FUNCTION__, __FILE_NAME__, __LINE__);            \
        }                                                                                                              \
    } while (0)
#else
#define xMATH_VALIDATE(cond) ((void)sizeof(!(cond)))
#endif

// Rows of the binomial table (n = 0 ... 31).
constexpr s32 MAX_BINOM_SIZE = 32;
constexpr s32 BINOM_TRIANGLE_SIZE = MAX_BINOM_SIZE * (MAX_BINOM_SIZE + 1) / 2;

extern s32 binom_triangle[BINOM_TRIANGLE_SIZE];
extern s32 xmath_inited;
extern s32 xmath_exited;

void xMathInit();
void xMathExit();
void xBinomInit();
s32 xBinom(s32 n, s32 r);

inline f32 xlog(f32 x)
{
    return std::log(x);
}

inline f32 xexp(f32 x)
{
    return std::exp(x);
}

inline f32 xpow(f32 x, f32 y)
{
    return std::pow(x, y);
}

inline f32 xfmod(f32 x, f32 y)
{
    return std::fmod(x, y);
}

// Arc cosine and arc sine with the argument clamped to [-1, 1].
inline f32 xacos(f32 x)
{
    if (x > 1.0f)
    {
        x = 1.0f;
    }
    else if (x < -1.0f)
    {
        x = -1.0f;
    }
    return std::acos(x);
}

inline f32 xasin(f32 x)
{
    if (x > 1.0f)
    {
        x = 1.0f;
    }
    else if (x < -1.0f)
    {
        x = -1.0f;
    }
    return std::asin(x);
}

// One wrap step into [0, 2pi): enough for results of atan2.
inline f32 xAngleClampFast(f32 a)
{
    if (a < 0.0f)
    {
        return a + x2PI;
    }
    if (a >= x2PI)
    {
        return a - x2PI;
    }
    return a;
}

// atan2 with the result in [0, 2pi).
inline f32 xatan2(f32 y, f32 x)
{
    return xAngleClampFast(std::atan2(y, x));
}

// Any angle into [0, 2pi).
inline f32 xAngleClamp(f32 a)
{
    f32 r = xfmod(a, x2PI);
    if (r < 0.0f)
    {
        r += x2PI;
    }
    return r;
}

// Any angle into [-pi, pi).
inline f32 xDangleClamp(f32 a)
{
    f32 r = xfmod(a, x2PI);
    if (r >= xPI)
    {
        return r - x2PI;
    }
    if (r < -xPI)
    {
        return r + x2PI;
    }
    return r;
}

// Wraps by whole turns; negative angles land in (0, 2pi].
inline f32 xrmod(f32 a)
{
    const f32 k = a * xINV2PI;
    if (k < 0.0f)
    {
        return x2PI * (1.0f + (k - std::ceil(k)));
    }
    if (k >= 1.0f)
    {
        return x2PI * (k - std::floor(k));
    }
    return a;
}

// Smooth step: 2t^2 up to the middle, mirrored above it.
f32 xSCurve(f32 t);

template <typename T>
inline T range_limit(T v, T lo, T hi)
{
    if (v <= lo)
    {
        return lo;
    }
    if (v >= hi)
    {
        return hi;
    }
    return v;
}

// Real roots of a*x^2 + b*x + c = 0, x1 <= x2; returns their count. With one
// root of a true quadratic x2 is not written.
s32 xMathSolveQuadratic(f32 a, f32 b, f32 c, f32* x1, f32* x2);

// Moves x toward end with acceleration a over dt, speed limited to maxv;
// x and v are updated in place.
void xAccelMove(f32& x, f32& v, f32 a, f32 dt, f32 end, f32 maxv);

// "true " or "false" (both five characters) for debug output.
const char* xbtoa(s32 flag);

#endif
