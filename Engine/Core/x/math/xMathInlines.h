#ifndef XMATHINLINES_H
#define XMATHINLINES_H

// Host equivalents of the console processor's two estimate instructions, the
// fast square roots the engine builds on them, and the exact square root.
//
// The processor's reciprocal and reciprocal-square-root estimates are good to
// one part in 4096. The host versions compute the exact value and keep only
// the 12 leading significant bits (rounded), so code that relies on the
// estimate's coarseness (the fast lengths) sees the same kind of error on
// every machine, deterministically.

#include "xDebug.h"
#include "xTypes.h"

#include <bit>
#include <cmath>

// Rounds a finite float to 12 significant bits (relative error <= 2^-12).
inline f32 xMathEstimateRound(f32 x)
{
    if (!std::isfinite(x) || x == 0.0f)
    {
        return x;
    }
    u32 bits = std::bit_cast<u32>(x);
    const u32 dropped = 23 - 11; // keep 11 fraction bits + the leading bit
    bits += 1u << (dropped - 1);
    bits &= ~((1u << dropped) - 1);
    return std::bit_cast<f32>(bits);
}

// Reciprocal estimate: 1/x to 12 bits; 1/0 is infinity with the sign of
// zero, 1/infinity is zero.
inline f32 xMathRecipEstimate(f32 x)
{
    return xMathEstimateRound(static_cast<f32>(1.0 / static_cast<f64>(x)));
}

// Reciprocal-square-root estimate: 1/sqrt(x) to 12 bits; +infinity for 0,
// 0 for +infinity, NaN for negative numbers.
inline f32 xMathRecipSqrtEstimate(f32 x)
{
    if (x == 0.0f)
    {
        return std::copysign(INFINITY, x);
    }
    if (x < 0.0f)
    {
        return NAN;
    }
    return xMathEstimateRound(static_cast<f32>(1.0 / std::sqrt(static_cast<f64>(x))));
}

// Square root, exact. Inputs <= 0 and +infinity come back unchanged; roots
// of 100000 and above (inputs of about 1e10 and more) and NaN give 100000.
// The console refined its estimate once and was a few units in the last
// place off; an exact root keeps touching shapes touching (sqrt(9) is 3).
inline f32 xsqrt(f32 x)
{
    if (x <= 0.0f || x == INFINITY)
    {
        return x;
    }
    const f32 s = std::sqrt(x);
    if (s < 100000.0f)
    {
        return s;
    }
    return 100000.0f; // also NaN, which fails the comparison
}

// Fast square root: the reciprocal estimate of the reciprocal-square-root
// estimate, unrefined; 0 for inputs <= 0.
inline void xsqrtfast(f32& o, f32 fVal)
{
    xASSERT(fVal >= 0.0f);
    if (fVal <= 0.0f)
    {
        o = 0.0f;
        return;
    }
    o = xMathRecipEstimate(xMathRecipSqrtEstimate(fVal));
}

// Reciprocal square root: the raw estimate.
inline f32 xinvsqrt(f32 fVal)
{
    xASSERT(fVal > 0.0f);
    return xMathRecipSqrtEstimate(fVal);
}

// Odd polynomial sine for small angles; no range reduction.
inline void xsinfast(f32& o, f32 x)
{
    const f32 x2 = x * x;
    o = x * (1.0f + x2 * (0.00761f * x2 - 0.16605f));
}

inline f32 xabs(f32 x)
{
    return std::fabs(x);
}

// std::fmin and std::fmax inline: the smaller (larger) value, the one that
// is a number when the other is not. Where the result hangs on the order of
// the two, as the library's does (+0 against -0, two values that are not
// numbers), it is what the library gives for one of the two orders; the
// compiler is free to call the library either way round, so only code that
// cannot tell such results apart (comparisons) may take these in its place.
inline f32 xfmin(f32 x, f32 y)
{
    return (y < x || x != x) ? y : x;
}

inline f32 xfmax(f32 x, f32 y)
{
    return (y > x || x != x) ? y : x;
}

#endif
