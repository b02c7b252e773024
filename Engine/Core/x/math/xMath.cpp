/*
 * Provides a table of binomial coefficients, an easing curve, a quadratic solver and a
 * speed-limited approach to a target. xMathInit fills the shared table once through xBinomInit and
 * xBinom only reads it, so the initialisation must come first. The curve, the solver and the
 * approach work on their arguments alone.
 */
#include "xMath.h"

#include "xDebug.h"

s32 binom_triangle[BINOM_TRIANGLE_SIZE];
s32 xmath_inited = 0;
s32 xmath_exited = 0;

void xMathInit()
{
    if (!xmath_inited)
    {
        xmath_inited = 1;
        xBinomInit();
    }
}

void xMathExit()
{
    if (!xmath_exited)
    {
        xmath_exited = 1;
    }
}

// Row n of the triangle starts at n(n+1)/2.
static inline s32 binom_row(s32 n)
{
    return n * (n + 1) / 2;
}

void xBinomInit()
{
    binom_triangle[0] = 1;
    for (s32 n = 1; n < MAX_BINOM_SIZE; n++)
    {
        s32* row = &binom_triangle[binom_row(n)];
        const s32* prev = &binom_triangle[binom_row(n - 1)];
        row[0] = 1;
        row[n] = 1;
        for (s32 r = 1; r < n; r++)
        {
            // C(5, 2) adds 4 and 6 from row 4, which starts at index 10, and stores 10 in row 5,
            // which starts at 15.
            row[r] = prev[r - 1] + prev[r];
        }
    }
}

s32 xBinom(s32 n, s32 r)
{
    xASSERT(n < MAX_BINOM_SIZE);
    xASSERT(r <= n);
    if (n < 0 || r < 0 || n >= MAX_BINOM_SIZE || r > n)
    {
        return 0;
    }
    return binom_triangle[binom_row(n) + r];
}

f32 xSCurve(f32 t)
{
    xASSERT((t >= 0.0f) && (t <= 1.0f));
    if (t <= 0.5f)
    {
        return 2.0f * t * t;
    }
    const f32 u = 1.0f - t;
    return 1.0f - 2.0f * u * u;
}

s32 xMathSolveQuadratic(f32 a, f32 b, f32 c, f32* x1, f32* x2)
{
    if (a == 0.0f)
    {
        if (b == 0.0f)
        {
            return 0;
        }
        *x1 = -c / b;
        return 1;
    }
    const f32 d = b * b - 4.0f * a * c;
    if (d < 0.0f)
    {
        return 0;
    }
    const f32 k = 1.0f / (2.0f * a);
    *x1 = -b * k;
    if (d == 0.0f)
    {
        return 1;
    }
    *x2 = *x1;
    const f32 s = k * xsqrt(d);
    // k has the sign of a, so s is negative when a is, and the swapped signs keep x1 the smaller
    // root. For -x^2 + 1, s is -1 and the roots are -1 and 1.
    if (a > 0.0f)
    {
        *x1 -= s;
        *x2 += s;
    }
    else
    {
        *x1 += s;
        *x2 -= s;
    }
    return 2;
}

// Signs as the camera code compares them: below zero is negative, zero is
// positive.
static inline bool same_sign(f32 a, f32 b)
{
    return (a < 0.0f) == (b < 0.0f);
}

void xAccelMove(f32& x, f32& v, f32 a, f32 dt, f32 end, f32 maxv)
{
    const f32 dx = end - x;
    const bool approaching = std::fabs(v) >= 0.001f && same_sign(v, dx);
    const f32 tReach = approaching ? dx / v : 1e38f;
    const f32 tStop = std::fabs(v / a);

    // With dx 10, v 10 and a 5, tReach is 1 and tStop is 2, so a becomes -5.
    if (tReach < tStop)
    {
        a = -a; // would overshoot: brake
    }
    if (dx < 0.0f)
    {
        a = -a;
    }

    const f32 vOld = v;
    const f32 dv = a * dt;
    const f32 vNew = v + dv;
    f32 extra;
    if (std::fabs(vNew) <= maxv)
    {
        v = vNew;
        extra = 0.5f * dv * dt;
    }
    else if (std::fabs(vOld) <= maxv)
    {
        v = range_limit(vNew, -maxv, maxv);
        const f32 change = v - vOld;
        extra = (change != 0.0f) ? 0.5f * change * change / a : 0.0f;
    }
    else if (!same_sign(dv, vNew))
    {
        // Already over the limit but slowing down, so v falls gradually and is not clamped at
        // once.
        v = vNew;
        extra = 0.5f * dv * dt;
    }
    else
    {
        extra = 0.0f;
    }

    const f32 step = vOld * dt + extra;
    // While speeding up, a step past end lands on it; while braking, a step that turns back does.
    if (tReach > tStop)
    {
        if (same_sign(step, dx) && std::fabs(step) > std::fabs(dx))
        {
            x = end;
            v = 0.0f;
            return;
        }
    }
    else if (!same_sign(step, dx))
    {
        x = end;
        v = 0.0f;
        return;
    }
    x += step;
}

const char* xbtoa(s32 flag)
{
    return flag ? "true " : "false";
}
