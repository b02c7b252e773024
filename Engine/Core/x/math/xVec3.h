/*
 * Component-wise arithmetic on three floats, where results go into a record the caller supplies
 * and the members return *this so that calls can be chained. Lengths and distances are a sum of
 * squares followed by a root, and the squared forms leave the root out. The normalizers differ in
 * how they treat a vector too short to have a direction: normalize and xVec3Normalize substitute
 * (0, 1, 0), safe_normalize copies the caller's fall-back, and xVec3NormalizeSafe leaves the
 * output as it was.
 */
#ifndef XVEC3_H
#define XVEC3_H

// The 3D vector record and its operations, in both styles the engine uses:
// free xVec3... functions (pointer forms, most with reference overloads) and
// members of xVec3. Everything is inline; nothing keeps state.

#include "xDebug.h"
#include "xMathInlines.h"
#include "xTypes.h"

// Plain 12-byte record; the 3-D kit's vector record has the same layout, so
// pointers are passed across without conversion.
struct xVec3
{
    f32 x;
    f32 y;
    f32 z;

    static const xVec3 m_Null;
    static const xVec3 m_Ones;
    static const xVec3 m_UnitAxisX;
    static const xVec3 m_UnitAxisY;
    static const xVec3 m_UnitAxisZ;

    xVec3& assign(f32 ax, f32 ay, f32 az)
    {
        x = ax;
        y = ay;
        z = az;
        return *this;
    }
    xVec3& assign(f32 s) { return assign(s, s, s); }
    xVec3& operator=(f32 s) { return assign(s, s, s); }
    xVec3& operator+=(const xVec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    xVec3& operator-=(const xVec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    // Adds s to each component, which is not the same as lengthening the vector by s: (3, 0, 0) +=
    // 1 gives (4, 1, 1).
    xVec3& operator+=(f32 s)
    {
        x += s;
        y += s;
        z += s;
        return *this;
    }
    xVec3& operator-=(f32 s)
    {
        x -= s;
        y -= s;
        z -= s;
        return *this;
    }
    xVec3& operator*=(f32 s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // One division, three products.
    xVec3& operator/=(f32 s) { return *this *= 1.0f / s; }

    xVec3& Add(const xVec3& v) { return *this += v; }
    // The sums are complete before assign stores the first one, so a or b may be this same vector.
    xVec3& Add(const xVec3& a, const xVec3& b) { return assign(a.x + b.x, a.y + b.y, a.z + b.z); }
    xVec3& Sub(const xVec3& a, const xVec3& b) { return assign(a.x - b.x, a.y - b.y, a.z - b.z); }
    xVec3& Scale(f32 s) { return *this *= s; }
    xVec3& Scale(const xVec3& v, f32 s) { return assign(v.x * s, v.y * s, v.z * s); }
    xVec3& AddScale(const xVec3& v, f32 s)
    {
        x += v.x * s;
        y += v.y * s;
        z += v.z * s;
        return *this;
    }
    xVec3& AddScale(const xVec3& a, const xVec3& b, f32 s)
    {
        return assign(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s);
    }
    xVec3& ScaleDiff(const xVec3& a, const xVec3& b, f32 s)
    {
        return assign((a.x - b.x) * s, (a.y - b.y) * s, (a.z - b.z) * s);
    }
    xVec3& Negate(const xVec3& v) { return assign(-v.x, -v.y, -v.z); }
    xVec3& Negate() { return assign(-x, -y, -z); }
    xVec3& negate() { return Negate(); }
    xVec3& set_abs() { return assign(xabs(x), xabs(y), xabs(z)); }
    f32 dot(const xVec3& v) const { return x * v.x + y * v.y + z * v.z; }
    // No aliasing check here, unlike xVec3Cross.
    xVec3& cross(const xVec3& a, const xVec3& b)
    {
        // All three products are computed as arguments before anything is stored, so a or b may be
        // this vector and the result is still right.
        return assign(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    }
    f32 length2() const { return dot(*this); }
    f32 length() const { return xsqrt(length2()); }
    f32 Distance2(const xVec3& v) const
    {
        const xVec3 d = {v.x - x, v.y - y, v.z - z};
        return d.length2();
    }
    f32 Distance(const xVec3& v) const { return xsqrt(Distance2(v)); }
    xVec3& Lerp(const xVec3& a, const xVec3& b, f32 t)
    {
        // Exact at t = 0, but rounding in b - a can miss b at t = 1: with a.x = 100000000 and b.x
        // = 1 the result is 0. xVec3Lerp weights both ends instead and does not have this error. t
        // is not clamped.
        return assign(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
    }
    xVec3& Average(const xVec3& a, const xVec3& b, const xVec3& c)
    {
        // One rounded factor replaces a division per component, so the last bit may differ from a
        // true division by 3.
        const f32 third = 0.33333334f;
        return assign((a.x + b.x + c.x) * third, (a.y + b.y + c.y) * third, (a.z + b.z + c.z) * third);
    }

    // Unit length in place; a zero vector is a caller error: it is reported
    // and becomes (0, 1, 0) with length 0 rather than NaN.
    f32 normalize()
    {
        const f32 len2 = length2();
        xASSERT(len2 > 0.f);
        // Written as a negation so that a NaN squared length also takes this branch; a test for
        // len2 <= 0 would let it through. Components of about 1e-23 end up here too, because their
        // squares underflow to 0.
        if (!(len2 > 0.0f))
        {
            assign(0.0f, 1.0f, 0.0f);
            return 0.0f;
        }
        const f32 len = xsqrt(len2);
        *this *= 1.0f / len;
        return len;
    }
    // Unit length in place, or the fall-back vector when too short to have
    // a direction; returns the original length either way.
    f32 safe_normalize(const xVec3& fallback)
    {
        const f32 len = length();
        // The fall-back is copied as given, so it must already have unit length if the caller
        // counts on a unit result. For example (0, 0, 0.000001) is replaced and 0.000001 is
        // returned. A NaN length fails this test and goes on to the scaling branch.
        if (len < 0.00001f)
        {
            *this = fallback;
        }
        else
        {
            *this *= 1.0f / len;
        }
        return len;
    }
    // The two named forms differ only in the axis used when there is no direction: +Y here, +Z in
    // at_normalize.
    f32 up_normalize() { return safe_normalize(m_UnitAxisY); }
    f32 at_normalize() { return safe_normalize(m_UnitAxisZ); }
};
// Passing pointers across without conversion depends on this size, so an added field must fail
// here rather than at run time.
static_assert(sizeof(xVec3) == 12);

extern const xVec3 g_O3;
extern const xVec3 g_X3;
extern const xVec3 g_Y3;
extern const xVec3 g_Z3;
extern const xVec3 g_NY3;
extern const xVec3 g_NZ3;

inline void xVec3Init(xVec3* o, f32 x, f32 y, f32 z)
{
    o->x = x;
    o->y = y;
    o->z = z;
}
inline void xVec3Init(xVec3& o, f32 x, f32 y, f32 z)
{
    xVec3Init(&o, x, y, z);
}

inline void xVec3Copy(xVec3* o, const xVec3* v)
{
    *o = *v;
}

inline f32 xVec3Dot(const xVec3* a, const xVec3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// Each output component depends only on the same component of the inputs, so o may be a or b. The
// in-place forms below rely on that by passing the same vector twice.
inline void xVec3Add(xVec3* o, const xVec3* a, const xVec3* b)
{
    o->x = a->x + b->x;
    o->y = a->y + b->y;
    o->z = a->z + b->z;
}
inline void xVec3Add(xVec3& o, const xVec3& a, const xVec3& b)
{
    xVec3Add(&o, &a, &b);
}
inline void xVec3Add(xVec3& a, const xVec3& b)
{
    xVec3Add(&a, &a, &b);
}

inline void xVec3AddTo(xVec3* o, const xVec3* v)
{
    xVec3Add(o, o, v);
}
inline void xVec3AddTo(xVec3& o, const xVec3& v)
{
    xVec3Add(&o, &o, &v);
}

inline void xVec3AddC(xVec3* o, const xVec3* v, f32 x, f32 y, f32 z)
{
    o->x = v->x + x;
    o->y = v->y + y;
    o->z = v->z + z;
}

// Accumulates into o, which must therefore already hold a value; the overload with both a and b
// overwrites o instead.
inline void xVec3AddScaled(xVec3* o, const xVec3* v, f32 s)
{
    o->x += v->x * s;
    o->y += v->y * s;
    o->z += v->z * s;
}
inline void xVec3AddScaled(xVec3& o, const xVec3& v, f32 s)
{
    xVec3AddScaled(&o, &v, s);
}
inline void xVec3AddScaled(xVec3& o, const xVec3& a, const xVec3& b, f32 s)
{
    o.x = a.x + b.x * s;
    o.y = a.y + b.y * s;
    o.z = a.z + b.z * s;
}

inline void xVec3Sub(xVec3* o, const xVec3* a, const xVec3* b)
{
    o->x = a->x - b->x;
    o->y = a->y - b->y;
    o->z = a->z - b->z;
}
inline void xVec3Sub(xVec3& o, const xVec3& a, const xVec3& b)
{
    xVec3Sub(&o, &a, &b);
}

// Computes o - v into o, not v - o.
inline void xVec3SubFrom(xVec3* o, const xVec3* v)
{
    xVec3Sub(o, o, v);
}
inline void xVec3SubFrom(xVec3& o, const xVec3& v)
{
    xVec3Sub(&o, &o, &v);
}

// o may be v, which is how xVec3SMulBy and the in-place xVec3ScaleC use it.
inline void xVec3SMul(xVec3* o, const xVec3* v, f32 s)
{
    o->x = v->x * s;
    o->y = v->y * s;
    o->z = v->z * s;
}
inline void xVec3SMul(xVec3& o, const xVec3& v, f32 s)
{
    xVec3SMul(&o, &v, s);
}

inline void xVec3SMulBy(xVec3* o, f32 s)
{
    xVec3SMul(o, o, s);
}
inline void xVec3SMulBy(xVec3& o, f32 s)
{
    xVec3SMul(&o, &o, s);
}

// Gives the same results as xVec3SMulBy, and the three-argument form the same as xVec3SMul.
inline void xVec3ScaleC(xVec3& o, f32 s)
{
    xVec3SMul(&o, &o, s);
}
inline void xVec3ScaleC(xVec3& o, const xVec3& v, f32 s)
{
    xVec3SMul(&o, &v, s);
}

// Negation (not the reciprocal).
inline void xVec3Inv(xVec3* o, const xVec3* v)
{
    o->x = -v->x;
    o->y = -v->y;
    o->z = -v->z;
}
inline void xVec3Inv(xVec3& o, const xVec3& v)
{
    xVec3Inv(&o, &v);
}
inline void xVec3Inv(xVec3& v)
{
    xVec3Inv(&v, &v);
}

// o = a x b; o must be neither input.
inline void xVec3Cross(xVec3* o, const xVec3* a, const xVec3* b)
{
    xASSERTMSG(o != a && o != b,
               "Sorry, but the input vector can't be the same as the output vector. You'll get the wrong answer");
    // The first store overwrites o->x, which the next two lines would read again if o were an
    // input. With o == a = (1, 0, 0) and b = (0, 1, 0) the result would be (0, 0, 0) instead of
    // (0, 0, 1).
    o->x = a->y * b->z - a->z * b->y;
    o->y = a->z * b->x - a->x * b->z;
    o->z = a->x * b->y - a->y * b->x;
}
inline void xVec3Cross(xVec3& o, const xVec3& a, const xVec3& b)
{
    xASSERTMSG(&o != &a && &o != &b,
               "Sorry, but the input vector can't be the same as the output vector. You'll get the wrong answer");
    o.x = a.y * b.z - a.z * b.y;
    o.y = a.z * b.x - a.x * b.z;
    o.z = a.x * b.y - a.y * b.x;
}

inline f32 xVec3Length2(const xVec3* v)
{
    return xVec3Dot(v, v);
}
inline f32 xVec3Length(const xVec3* v)
{
    return xsqrt(xVec3Length2(v));
}
inline f32 xVec3Length(f32 x, f32 y, f32 z)
{
    return xsqrt(x * x + y * y + z * z);
}
// Accuracy of the estimate instructions only.
inline f32 xVec3LengthFast(f32 x, f32 y, f32 z)
{
    // xsqrtfast delivers its result through its first argument, so a named local is needed.
    f32 len;
    xsqrtfast(len, x * x + y * y + z * z);
    return len;
}

// Compare this with a squared radius to avoid the root: a distance of 5 corresponds to 25 here.
inline f32 xVec3Dist2(const xVec3* a, const xVec3* b)
{
    const f32 dx = a->x - b->x;
    const f32 dy = a->y - b->y;
    const f32 dz = a->z - b->z;
    return dx * dx + dy * dy + dz * dz;
}
inline f32 xVec3Dist(const xVec3* a, const xVec3* b)
{
    return xsqrt(xVec3Dist2(a, b));
}
inline f32 xVec3DistFast(const xVec3* a, const xVec3* b)
{
    f32 d;
    xsqrtfast(d, xVec3Dist2(a, b));
    return d;
}

// a*(1 - t) + b*t: exact at t = 0 and t = 1.
inline void xVec3Lerp(xVec3* o, const xVec3* a, const xVec3* b, f32 t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate beyond a or b. o may be either input,
    // since each component is finished on its own.
    const f32 u = 1.0f - t;
    o->x = a->x * u + b->x * t;
    o->y = a->y * u + b->y * t;
    o->z = a->z * u + b->z * t;
}

// Exact comparison: 0 and -0 count as equal, and a NaN component makes the result false even when
// a and b are the same vector.
inline bool xVec3Equals(const xVec3* a, const xVec3* b)
{
    return a->x == b->x && a->y == b->y && a->z == b->z;
}
// The tolerance applies to each axis separately, not to the distance: with tol = 1, (0, 0, 0) and
// (1, 1, 1) are equal although they are about 1.73 apart.
inline bool xVec3Eq(const xVec3* a, const xVec3* b, f32 tol)
{
    return xabs(a->x - b->x) <= tol && xabs(a->y - b->y) <= tol && xabs(a->z - b->z) <= tol;
}

// Unit vector of v into o. Vectors already within 0.00001 of unit squared
// length are copied as they are (returns exactly 1); near-zero vectors give
// (0, 1, 0) and 0. Returns the length otherwise.
inline f32 xVec3Normalize(xVec3* o, const xVec3* v)
{
    const f32 len2 = xVec3Length2(v);
    if (xabs(len2 - 1.0f) <= 0.00001f)
    {
        *o = *v;
        return 1.0f;
    }
    // The limit is on the squared length, so it corresponds to a length of about 0.00316: (0.003,
    // 0, 0) has a squared length of 0.000009 and is already treated as zero.
    if (xabs(len2) <= 0.00001f)
    {
        xVec3Init(o, 0.0f, 1.0f, 0.0f);
        return 0.0f;
    }
    const f32 len = xsqrt(len2);
    xVec3SMul(o, v, 1.0f / len);
    return len;
}

// Unit direction from a to b by the rules of xVec3Normalize; returns the
// distance.
inline f32 xVec3Hdng(xVec3* o, const xVec3* a, const xVec3* b)
{
    xVec3 d;
    xVec3Sub(&d, b, a);
    // Points closer than about 0.00316 therefore give the direction (0, 1, 0) and distance 0, and
    // a distance very close to 1 is returned as exactly 1.
    return xVec3Normalize(o, &d);
}

// Below a length of 0.00001 nothing is written and 0 is returned.
inline f32 xVec3NormalizeSafe(xVec3& o, const xVec3& v)
{
    const f32 len2 = v.length2();
    // The limit is squared to match len2, so the root is taken only when it is needed. This
    // accepts much shorter vectors than xVec3Normalize: a length of 0.001 is normalized here but
    // replaced by (0, 1, 0) there.
    if (len2 < 0.00001f * 0.00001f)
    {
        // The caller has to test for 0, because o still holds whatever it held before the call.
        return 0.0f;
    }
    const f32 len = xsqrt(len2);
    xVec3SMul(&o, &v, 1.0f / len);
    return len;
}
// Works in place because xVec3SMul allows o to be v; a vector that is too short keeps its value.
inline f32 xVec3NormalizeSafe(xVec3& v)
{
    return xVec3NormalizeSafe(v, v);
}

#endif
