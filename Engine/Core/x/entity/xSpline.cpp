#include "xSpline.h"

#include "RwEngine.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"

#include <cmath>
#include <cstring>

const f32 sBasisBezier[4][4] = {
    {-1.0f, 3.0f, -3.0f, 1.0f},
    {3.0f, -6.0f, 3.0f, 0.0f},
    {-3.0f, 3.0f, 0.0f, 0.0f},
    {1.0f, 0.0f, 0.0f, 0.0f},
};

const f32 sBasisHermite[4][4] = {
    {2.0f, -3.0f, 0.0f, 1.0f},
    {1.0f, -2.0f, 1.0f, 0.0f},
    {1.0f, -1.0f, 0.0f, 0.0f},
    {-2.0f, 3.0f, 0.0f, 0.0f},
};

namespace
{
// Simpson intervals per arc-length measurement.
constexpr s32 k_ARC_INTERVALS = 50;

void* SplineAlloc(u32 size, s32 align)
{
    if (size == 0)
    {
        return nullptr;
    }
    void* mem = xMemAlloc(gActiveHeap, size, align, eMemMgrTag_Spline, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    return mem == XMEM_ZERO_SIZE_PTR ? nullptr : mem;
}

template <class T>
T* SplineAllocArray(u32 count)
{
    return static_cast<T*>(SplineAlloc(u32(count * sizeof(T)), s32(alignof(T))));
}

f32& Axis(xVec3& v, s32 axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

f32 Axis(const xVec3& v, s32 axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

xCoef& Axis(xCoef3& c, s32 axis)
{
    return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
}

const xCoef& Axis(const xCoef3& c, s32 axis)
{
    return axis == 0 ? c.x : (axis == 1 ? c.y : c.z);
}

// Per axis, coefficient c = sum over the inputs j of M[j][c] * p[j].
void BasisToCoef3(xCoef3* out, const f32 m[4][4], const xVec3* p0, const xVec3* p1, const xVec3* p2, const xVec3* p3)
{
    const xVec3* p[4] = {p0, p1, p2, p3};
    for (s32 axis = 0; axis < 3; axis++)
    {
        xCoef& c = Axis(*out, axis);
        for (s32 k = 0; k < 4; k++)
        {
            f32 sum = 0.0f;
            for (s32 j = 0; j < 4; j++)
            {
                sum += m[j][k] * Axis(*p[j], axis);
            }
            c.a[k] = sum;
        }
    }
}

// Re-parametrises each cubic from [t0, t1] to [0, 1].
void CoefToUnity3(xCoef3* c, f32 t0, f32 t1)
{
    const f32 d = t1 - t0;
    for (s32 axis = 0; axis < 3; axis++)
    {
        f32* k = Axis(*c, axis).a;
        const f32 a = k[0], b = k[1], cc = k[2], e = k[3];
        k[0] = a * d * d * d;
        k[1] = (3.0f * a * t0 + b) * d * d;
        k[2] = (3.0f * a * t0 * t0 + 2.0f * b * t0 + cc) * d;
        k[3] = ((a * t0 + b) * t0 + cc) * t0 + e;
    }
}

// The four cubic B-spline basis functions that are non-zero on the span
// [k[3], k[4]] of the eight knots k[0..7], in power form: row j is the
// function that weights control point j of the segment, columns the
// coefficients of t^3, t^2, t and 1. Built by the Cox-de Boor recursion on
// polynomials; a zero knot span contributes nothing.
void BasisBspline(f32 out[4][4], const f32* k)
{
    // Coefficients in ascending powers; fn[i] is the function starting at
    // knot i.
    f64 fn[5][4] = {};
    fn[3][0] = 1.0;
    for (s32 d = 1; d <= 3; d++)
    {
        f64 next[5][4] = {};
        for (s32 i = 3 - d; i <= 3; i++)
        {
            // (t - k_i) / (k_{i+d} - k_i) * N_{i,d-1}
            const f64 span0 = f64(k[i + d]) - k[i];
            if (span0 != 0.0)
            {
                for (s32 p = 0; p < 3; p++)
                {
                    next[i][p + 1] += fn[i][p] / span0;
                    next[i][p] -= fn[i][p] * k[i] / span0;
                }
            }
            // (k_{i+d+1} - t) / (k_{i+d+1} - k_{i+1}) * N_{i+1,d-1}
            const f64 span1 = f64(k[i + d + 1]) - k[i + 1];
            if (span1 != 0.0)
            {
                for (s32 p = 0; p < 3; p++)
                {
                    next[i][p] += fn[i + 1][p] * k[i + d + 1] / span1;
                    next[i][p + 1] -= fn[i + 1][p] / span1;
                }
            }
        }
        std::memcpy(fn, next, sizeof(fn));
    }
    for (s32 j = 0; j < 4; j++)
    {
        for (s32 c = 0; c < 4; c++)
        {
            out[j][c] = f32(fn[j][3 - c]);
        }
    }
}

// The segment of a B-spline that holds knot parameter t (already clamped
// into the range): the last knot index among 3..N+2 whose knot lies below
// t, minus 3.
u32 SegBspline(const xSpline3* spl, f32 t)
{
    u32 lo = 3;
    u32 hi = spl->N + 2;
    while (lo < hi)
    {
        const u32 mid = (lo + hi + 1) / 2;
        if (spl->knot[mid] < t)
        {
            lo = mid;
        }
        else
        {
            hi = mid - 1;
        }
    }
    return lo - 3;
}

// The cubics of segment s; false (coefficients zero) when the type has no
// cubic or its arrays are missing.
bool CoefSeg3(const xSpline3* spl, u32 s, xCoef3* out)
{
    std::memset(out, 0, sizeof(*out));
    switch (spl->type)
    {
    case k_XSPLINE3_COEF:
        if (!spl->coef)
        {
            return false;
        }
        *out = spl->coef[s];
        return true;
    case k_XSPLINE3_HERMITE:
    case k_XSPLINE3_BEZIER:
        if (!spl->points || !spl->p12)
        {
            return false;
        }
        BasisToCoef3(out, spl->type == k_XSPLINE3_HERMITE ? sBasisHermite : sBasisBezier, &spl->points[s],
                     &spl->p12[2 * s], &spl->p12[2 * s + 1], &spl->points[s + 1]);
        return true;
    case k_XSPLINE3_BSPLINE:
    {
        if (!spl->knot || !spl->bctrl)
        {
            return false;
        }
        f32 basis[4][4];
        BasisBspline(basis, &spl->knot[s]);
        BasisToCoef3(out, basis, &spl->bctrl[s], &spl->bctrl[s + 1], &spl->bctrl[s + 2], &spl->bctrl[s + 3]);
        CoefToUnity3(out, spl->knot[s + 3], spl->knot[s + 4]);
        return true;
    }
    default:
        return false;
    }
}

void EvalCoef3(xVec3* out, const xCoef3* c, f32 t, u32 order)
{
    for (s32 axis = 0; axis < 3; axis++)
    {
        const f32* k = Axis(*c, axis).a;
        f32 v;
        switch (order)
        {
        case 0:
            v = ((k[0] * t + k[1]) * t + k[2]) * t + k[3];
            break;
        case 1:
            v = (3.0f * k[0] * t + 2.0f * k[1]) * t + k[2];
            break;
        case 2:
            v = 6.0f * k[0] * t + 2.0f * k[1];
            break;
        case 3:
            v = 6.0f * k[0];
            break;
        default:
            v = 0.0f;
            break;
        }
        Axis(*out, axis) = v;
    }
}

// Length of a segment's cubic between t0 and t1: Simpson's rule over the
// speed, in double precision.
f32 ArcLength3(const xCoef3* c, f32 t0, f32 t1)
{
    // Derivative 3a t^2 + 2b t + c per axis, squared and summed:
    // 9|a|^2 t^4 + 12(a.b) t^3 + (6(a.c) + 4|b|^2) t^2 + 4(b.c) t + |c|^2.
    f64 aa = 0, ab = 0, ac = 0, bb = 0, bc = 0, cc = 0;
    for (s32 axis = 0; axis < 3; axis++)
    {
        const f32* k = Axis(*c, axis).a;
        const f64 a = k[0], b = k[1], cv = k[2];
        aa += a * a;
        ab += a * b;
        ac += a * cv;
        bb += b * b;
        bc += b * cv;
        cc += cv * cv;
    }
    const f64 q4 = 9.0 * aa, q3 = 12.0 * ab, q2 = 6.0 * ac + 4.0 * bb, q1 = 4.0 * bc, q0 = cc;
    auto speed = [&](f64 t) {
        const f64 q = (((q4 * t + q3) * t + q2) * t + q1) * t + q0;
        return q > 0.0 ? std::sqrt(q) : 0.0;
    };
    const f64 h = (f64(t1) - f64(t0)) / k_ARC_INTERVALS;
    f64 sum = speed(t0) + speed(t1);
    for (s32 i = 1; i < k_ARC_INTERVALS; i++)
    {
        sum += speed(t0 + i * h) * ((i & 1) ? 4.0 : 2.0);
    }
    return f32(sum * h / 3.0);
}

// The local parameter for arc distance `dist` of the table entry `h`'s
// bracket, refined `iterations` times by halving, then interpolated
// linearly by the lengths. Answers the segment in `seg`.
f32 ArcEvalIterate(const xSpline3* spl, f32 dist, s32 iterations, u32* seg)
{
    const u32 S = spl->arcSample;
    const u32 count = spl->N * S;
    const f32* table = spl->arcLength;
    // First entry not below dist; the last one when dist exceeds them all.
    u32 lo = 0, hi = count - 1;
    while (lo < hi)
    {
        const u32 mid = (lo + hi) / 2;
        if (table[mid] >= dist)
        {
            hi = mid;
        }
        else
        {
            lo = mid + 1;
        }
    }
    const u32 h = lo;
    const u32 s = h / S;
    const u32 j = h - s * S;
    *seg = s;
    f32 u0 = f32(j) / f32(S);
    f32 u1 = f32(j + 1) / f32(S);
    f32 l0 = h == 0 ? 0.0f : table[h - 1];
    f32 l1 = table[h];
    if (dist <= l0)
    {
        return u0;
    }
    if (dist >= l1)
    {
        return u1;
    }
    // Lengths from the segment's start.
    const f32 segStart = s == 0 ? 0.0f : table[s * S - 1];
    const f32 target = dist - segStart;
    l0 -= segStart;
    l1 -= segStart;
    if (iterations > 0)
    {
        xCoef3 c;
        CoefSeg3(spl, s, &c);
        for (s32 i = 0; i < iterations; i++)
        {
            const f32 um = 0.5f * (u0 + u1);
            const f32 lm = ArcLength3(&c, 0.0f, um);
            if (target < lm)
            {
                u1 = um;
                l1 = lm;
            }
            else
            {
                u0 = um;
                l0 = lm;
            }
        }
    }
    f32 u = l1 == l0 ? u0 : u0 + (target - l0) / (l1 - l0) * (u1 - u0);
    if (u < 0.0f)
    {
        u = 0.0f;
    }
    else if (u > 1.0f)
    {
        u = 1.0f;
    }
    return u;
}

// Thomas algorithm for one right-hand side: sub, diag and sup are the
// three diagonals (sub[0] and sup[n-1] unused); `work` holds n floats.
// The solution replaces rhs. A zero pivot leaves that unknown 0.
void Tridiag_Solve(const f32* sub, const f32* diag, const f32* sup, f32* rhs, f32* work, u32 n)
{
    f32 pivot = diag[0];
    work[0] = pivot != 0.0f ? sup[0] / pivot : 0.0f;
    rhs[0] = pivot != 0.0f ? rhs[0] / pivot : 0.0f;
    for (u32 i = 1; i < n; i++)
    {
        pivot = diag[i] - sub[i] * work[i - 1];
        work[i] = pivot != 0.0f ? sup[i] / pivot : 0.0f;
        rhs[i] = pivot != 0.0f ? (rhs[i] - sub[i] * rhs[i - 1]) / pivot : 0.0f;
    }
    for (u32 i = n - 1; i-- > 0;)
    {
        rhs[i] -= work[i] * rhs[i + 1];
    }
}

f32 Ratio(f32 num, f32 den)
{
    return den != 0.0f ? num / den : 0.0f;
}

// Control points of a B-spline that passes through its N + 1 points at the
// knots knot[3..N+3].
void Interpolate_Bspline(xSpline3* spl)
{
    if (!spl->knot || !spl->bctrl || !spl->points || spl->N == 0)
    {
        return;
    }
    const u32 n = spl->N + 1;
    // Three diagonals, then per axis a right-hand side and a work row.
    f32* mem = static_cast<f32*>(RwMalloc(u32(5 * n * sizeof(f32))));
    xASSERTMSG(mem, "Interpolate_Bspline: no memory for %u points", n);
    if (!mem)
    {
        return;
    }
    f32* sub = mem;
    f32* diag = mem + n;
    f32* sup = mem + 2 * n;
    f32* rhs = mem + 3 * n;
    f32* work = mem + 4 * n;
    const f32* k = spl->knot;
    for (u32 i = 0; i < n; i++)
    {
        if (i == 0 || i == n - 1)
        {
            sub[i] = 0.0f;
            diag[i] = 1.0f;
            sup[i] = 0.0f;
            continue;
        }
        const f32 k1 = k[i + 1], k2 = k[i + 2], k3 = k[i + 3], k4 = k[i + 4], k5 = k[i + 5];
        const f32 a = Ratio((k4 - k3) * (k4 - k3), k4 - k1);
        const f32 b = Ratio((k3 - k1) * (k4 - k3), k4 - k1) + Ratio((k5 - k3) * (k3 - k2), k5 - k2);
        const f32 c = Ratio((k3 - k2) * (k3 - k2), k5 - k2);
        sub[i] = Ratio(a, k4 - k2);
        diag[i] = Ratio(b, k4 - k2);
        sup[i] = Ratio(c, k4 - k2);
    }
    for (s32 axis = 0; axis < 3; axis++)
    {
        for (u32 i = 0; i < n; i++)
        {
            rhs[i] = Axis(spl->points[i], axis);
        }
        Tridiag_Solve(sub, diag, sup, rhs, work, n);
        for (u32 i = 0; i < n; i++)
        {
            Axis(spl->bctrl[i + 1], axis) = rhs[i];
        }
    }
    spl->bctrl[0] = spl->bctrl[1];
    spl->bctrl[spl->N + 2] = spl->bctrl[spl->N + 1];
    RwFree(mem);
}
} // namespace

xSpline3* AllocSpline3(xVec3* points, f32* time, u32 count, u32 capacity, u32 flags, u32 type)
{
    // A curve needs at least one point.
    xASSERT(count > 0);
    if (count == 0)
    {
        return nullptr;
    }
    xSpline3* spl = SplineAllocArray<xSpline3>(1);
    if (!spl)
    {
        return nullptr;
    }
    std::memset(spl, 0, sizeof(*spl));
    spl->type = u16(type);
    spl->flags = u16(flags);
    spl->N = count - 1;
    spl->allocN = (capacity > count ? capacity : count) - 1;
    spl->points = SplineAllocArray<xVec3>(spl->allocN + 1);
    if (spl->points && points)
    {
        std::memcpy(spl->points, points, count * sizeof(xVec3));
    }
    if (time)
    {
        spl->time = SplineAllocArray<f32>(spl->allocN + 1);
        if (spl->time)
        {
            std::memcpy(spl->time, time, count * sizeof(f32));
        }
    }
    return spl;
}

xSpline3* xSpline3_Bezier(xVec3* points, f32* time, u32 count, u32 capacity, xVec3* ctrl1, xVec3* ctrl2)
{
    xSpline3* spl = AllocSpline3(points, time, count, capacity, 0, k_XSPLINE3_BEZIER);
    if (!spl)
    {
        return nullptr;
    }
    spl->p12 = SplineAllocArray<xVec3>(2 * spl->allocN);
    if (ctrl1 && ctrl2)
    {
        for (u32 i = 0; spl->p12 && i < spl->N; i++)
        {
            spl->p12[2 * i] = ctrl1[i];
            spl->p12[2 * i + 1] = ctrl2[i];
        }
    }
    else
    {
        if (spl->p12)
        {
            std::memset(spl->p12, 0, 2 * spl->allocN * sizeof(xVec3));
        }
        xSpline3_Catmullize(spl);
    }
    return spl;
}

void xSpline3_ArcInit(xSpline3* spl, u32 samples)
{
    xASSERT(spl);
    if (!spl)
    {
        return;
    }
    const u32 S = samples < 1 ? 1 : samples;
    // Room of the table there is: allocN segments at the old sample count.
    const u64 held = spl->arcLength ? u64(spl->allocN) * spl->arcSample : 0;
    spl->arcSample = S;
    if (held < u64(spl->N) * S)
    {
        spl->arcLength = SplineAllocArray<f32>(spl->allocN * S);
    }
    if (!spl->arcLength)
    {
        spl->arcSample = 0;
        return;
    }
    f32 before = 0.0f;
    for (u32 s = 0; s < spl->N; s++)
    {
        xCoef3 c;
        CoefSeg3(spl, s, &c);
        for (u32 j = 0; j < S; j++)
        {
            spl->arcLength[s * S + j] = before + ArcLength3(&c, 0.0f, f32(j + 1) / f32(S));
        }
        before = spl->arcLength[s * S + S - 1];
    }
}

void xSpline3_Update(xSpline3* spl)
{
    if (!spl)
    {
        return;
    }
    if (spl->type == k_XSPLINE3_BSPLINE)
    {
        Interpolate_Bspline(spl);
    }
    if (spl->arcLength)
    {
        xSpline3_ArcInit(spl, spl->arcSample);
    }
}

void xSpline3_Catmullize(xSpline3* spl)
{
    xSpline3_Update(spl);
}

void xSpline3_EvalSeg(xSpline3* spl, f32 t, u32 order, xVec3* out)
{
    if (!spl || !out || spl->N == 0)
    {
        return;
    }
    if (spl->type == k_XSPLINE3_BSPLINE)
    {
        if (!spl->knot || !spl->bctrl)
        {
            return;
        }
        const f32 tmax = spl->knot[spl->N + 3];
        if (!(t >= 0.0f))
        {
            t = 0.0f;
        }
        else if (t > tmax)
        {
            t = tmax;
        }
        const u32 s = SegBspline(spl, t);
        f32 basis[4][4];
        BasisBspline(basis, &spl->knot[s]);
        xCoef3 c;
        BasisToCoef3(&c, basis, &spl->bctrl[s], &spl->bctrl[s + 1], &spl->bctrl[s + 2], &spl->bctrl[s + 3]);
        EvalCoef3(out, &c, t, order);
        return;
    }
    if (spl->type < k_XSPLINE3_COEF || spl->type > k_XSPLINE3_BEZIER)
    {
        return;
    }
    if (!(t >= 0.0f))
    {
        t = 0.0f;
    }
    const f32 whole = std::floor(t);
    u32 s;
    f32 u;
    if (whole >= f32(spl->N))
    {
        s = spl->N - 1;
        u = 1.0f;
    }
    else
    {
        s = u32(whole);
        u = t - whole;
    }
    xCoef3 c;
    if (CoefSeg3(spl, s, &c))
    {
        EvalCoef3(out, &c, u, order);
    }
}

f32 xSpline3_EvalArcApprox(xSpline3* spl, f32 dist, u32 order, xVec3* out)
{
    if (!spl)
    {
        return 0.0f;
    }
    if (!spl->arcLength || spl->arcSample == 0 || spl->N == 0)
    {
        xSpline3_EvalSeg(spl, dist, order, out);
        return dist;
    }
    u32 s = 0;
    const f32 u = ArcEvalIterate(spl, dist, 0, &s);
    xCoef3 c;
    if (out && CoefSeg3(spl, s, &c))
    {
        EvalCoef3(out, &c, u, order);
    }
    return f32(s) + u;
}

f32 xSpline3_ArcTotal(xSpline3* spl)
{
    if (!spl)
    {
        return 0.0f;
    }
    xASSERT(spl->arcLength && spl->arcSample);
    if (!spl->arcLength || spl->arcSample == 0 || spl->N == 0)
    {
        return 0.0f;
    }
    return spl->arcLength[spl->N * spl->arcSample - 1];
}
