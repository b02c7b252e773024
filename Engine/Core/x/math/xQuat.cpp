/*
 * Implements quaternion arithmetic, conversion to and from rotation matrices, and interpolation.
 * The products and the slerp build their result in a local and pass it through xQuatNormalize, so
 * rounding does not build up over long chains and the output may be one of the inputs. The
 * conversions and products expect unit inputs; check_normal only warns in X_DEBUG builds and
 * corrects nothing. A quaternion and its flip are the same rotation, so xQuatFromMat, xQuatSlerp
 * and xQuatGetAngleDiff each settle the sign in their own way.
 */
#include "xQuat.h"

#include "xMat.h"
#include "xMath.h"
#include "xOutput.h"

// Development check of unit length; text is the caller's warning.
static inline void check_normal(const xQuat* q, f32 tolerance, const char* text)
{
#ifdef X_DEBUG
    // The tolerance applies to the squared length: 0.001 accepts a length error of about 0.0005.
    if (xabs(xQuatLength2(q) - 1.0f) > tolerance)
    {
        xOutWarn("MATH", "%s", text);
    }
#else
    (void)q;
    (void)tolerance;
    (void)text;
#endif
}

bool xQuatEquals(const xQuat* a, const xQuat* b)
{
    // s is compared exactly, so a quaternion and its flip with nonzero s count as different
    // although they rotate alike.
    return a->s == b->s && xVec3Equals(&a->v, &b->v);
}

f32 xQuatDot(const xQuat* a, const xQuat* b)
{
    return xVec3Dot(&a->v, &b->v) + a->s * b->s;
}

f32 xQuatLength2(const xQuat* q)
{
    return xQuatDot(q, q);
}

void xQuatSMul(xQuat* o, const xQuat* q, f32 k)
{
    xVec3SMul(&o->v, &q->v, k);
    o->s = q->s * k;
}

void xQuatAdd(xQuat* o, const xQuat* a, const xQuat* b)
{
    xVec3Add(&o->v, &a->v, &b->v);
    o->s = a->s + b->s;
}

// For a unit quaternion this is the inverse rotation.
void xQuatConj(xQuat* o, const xQuat* q)
{
    xVec3Inv(&o->v, &q->v);
    o->s = q->s;
}

void xQuatFlip(xQuat* o, const xQuat* q)
{
    xVec3Inv(&o->v, &q->v);
    o->s = -q->s;
}

void xQuatFromAxisAngle(xQuat* q, const xVec3* axis, f32 a)
{
    if (a == 0.0f)
    {
        *q = g_IQ;
        return;
    }
    // s is the cosine of half the rotation angle: a = pi gives s = 0 and v = axis. The result has
    // unit length only if the axis has.
    const f32 half = a * 0.5f;
    xVec3SMul(&q->v, axis, isin(half));
    q->s = icos(half);
    check_normal(q, 0.001f, "xQuatFromAxisAngle: quat not normal:\n\t");
}

void xQuatToMat(const xQuat* q, xMat3x3* m)
{
    check_normal(q, 0.0001f, "xQuatToMat: quat not normal:\n\t");
    const f32 x = q->v.x;
    const f32 y = q->v.y;
    const f32 z = q->v.z;
    const f32 w = q->s;
    const f32 tx = 2.0f * x;
    const f32 ty = 2.0f * y;
    const f32 tz = 2.0f * z;
    // A quarter turn about z, q = (0, 0, 0.7071, 0.7071), gives right = (0, -1, 0) and up = (1, 0,
    // 0). Only the rows and flags are written, so pos of an xMat4x3 passed here keeps its value.
    xVec3Init(&m->right, 1.0f - ty * y - tz * z, tx * y - tz * w, tx * z + ty * w);
    xVec3Init(&m->up, tx * y + tz * w, 1.0f - tx * x - tz * z, ty * z - tx * w);
    xVec3Init(&m->at, tx * z - ty * w, ty * z + tx * w, 1.0f - tx * x - ty * y);
    m->flags = 0;
#ifdef X_DEBUG
    if (xMat3x3NormalError(m) > 0.001f)
    {
        xOutWarn("MATH", "xQuatToMat: output matrix not normal.\n");
    }
#endif
}

// Element col of row row.
static inline f32 mat_elem(const xMat3x3* m, int row, int col)
{
    const xVec3& r = row == 0 ? m->right : (row == 1 ? m->up : m->at);
    return col == 0 ? r.x : (col == 1 ? r.y : r.z);
}

static inline f32& vec_elem(xVec3& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

void xQuatFromMat(xQuat* q, const xMat3x3* m)
{
#ifdef X_DEBUG
    if (xMat3x3NormalError(m) > 0.001f)
    {
        xOutWarn("MATH", "xQuatFromMat: input matrix not normal.\n");
    }
#endif
    const f32 trace = m->right.x + m->up.y + m->at.z;
    if (trace > 0.0f)
    {
        // For a rotation matrix 1 + trace is 4*s*s, so g is 2*s, and each difference of mirrored
        // elements is 4*s times one component of v.
        const f32 g = xsqrt(1.0f + trace);
        const f32 f = 0.5f / g;
        q->s = 0.5f * g;
        q->v.x = f * (m->at.y - m->up.z);
        q->v.y = f * (m->right.z - m->at.x);
        q->v.z = f * (m->up.x - m->right.y);
    }
    else
    {
        // Largest diagonal element first keeps g away from zero.
        int i = 0;
        if (m->up.y > m->right.x)
        {
            i = 1;
        }
        if (m->at.z > mat_elem(m, i, i))
        {
            i = 2;
        }
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        // Half turn about y: the diagonal is (-1, 1, -1), so i = 1, g = sqrt(1 + 1 + 1 + 1) = 2,
        // v.y = 1 and s = 0.
        const f32 g = xsqrt(1.0f + mat_elem(m, i, i) - mat_elem(m, j, j) - mat_elem(m, k, k));
        if (xabs(g) < 0.00001f)
        {
            *q = g_IQ;
            return;
        }
        const f32 f = 0.5f / g;
        vec_elem(q->v, i) = 0.5f * g;
        q->s = f * (mat_elem(m, k, j) - mat_elem(m, j, k));
        vec_elem(q->v, j) = f * (mat_elem(m, i, j) + mat_elem(m, j, i));
        vec_elem(q->v, k) = f * (mat_elem(m, i, k) + mat_elem(m, k, i));
        // Keeps s >= 0, as in the trace branch, where s is half a positive root.
        if (q->s < 0.0f)
        {
            xQuatFlip(q, q);
        }
    }
    check_normal(q, 0.001f, "xQuatFromMat: quat not normal:\n\t");
}

f32 xQuatNormalize(xQuat* o, const xQuat* q)
{
    const f32 len2 = xQuatLength2(q);
    if (len2 == 1.0f)
    {
        *o = *q;
        return 1.0f;
    }
    // Avoids dividing by zero; the returned 0 tells the caller that the identity was substituted.
    if (len2 == 0.0f)
    {
        *o = g_IQ;
        return 0.0f;
    }
    const f32 len = xsqrt(len2);
    xQuatSMul(o, q, 1.0f / len);
    return len;
}

void xQuatMul(xQuat* o, const xQuat* a, const xQuat* b)
{
    check_normal(a, 0.0001f, "xQuatMul: a not normal:\n\t");
    check_normal(b, 0.0001f, "xQuatMul: b not normal:\n\t");
    // With the row vectors of xMat3x3 the matrix of a*b is matrix(a) * matrix(b), so the product
    // turns by a first and then by b.
    const f32 ax = a->v.x, ay = a->v.y, az = a->v.z, aw = a->s;
    const f32 bx = b->v.x, by = b->v.y, bz = b->v.z, bw = b->s;
    xQuat r;
    r.v.x = aw * bx + ax * bw + ay * bz - az * by;
    r.v.y = aw * by + ay * bw + az * bx - ax * bz;
    r.v.z = aw * bz + az * bw + ax * by - ay * bx;
    r.s = aw * bw - ax * bx - ay * by - az * bz;
    xQuatNormalize(o, &r);
    check_normal(o, 0.0001f, "xQuatMul: o not normal:\n\t");
}

void xQuatSlerp(xQuat* o, const xQuat* a, const xQuat* b, f32 t)
{
    check_normal(a, 0.0001f, "xQuatSlerp: a not normal:\n\t");
    check_normal(b, 0.0001f, "xQuatSlerp: b not normal:\n\t");
    if (t < 0.0f || t > 1.0f)
    {
#ifdef X_DEBUG
        xOutWarn("MATH", "xQuatSlerp: t phunked: %f\n", t);
#endif
        t = range_limit(t, 0.0f, 1.0f);
    }

    xQuat bb = *b;
    f32 d = xQuatDot(a, &bb);
    // A negative dot product means b lies in the other hemisphere; its flip is the same rotation
    // by the shorter arc, and d ends up >= 0.
    if (d < 0.0f)
    {
        xQuatFlip(&bb, &bb);
        d = -d;
    }

    f32 ka;
    f32 kb;
    // From 0.999 up theta is below about 0.045 and the division by sinTheta loses accuracy, so the
    // weights are linear and the final normalisation restores unit length.
    if (d >= 0.999f)
    {
        ka = 1.0f - t;
        kb = t;
    }
    else
    {
        const f32 theta = xacos(d);
        const f32 sinTheta = isin(theta);
        // The weights are 1 and 0 at t = 0 and 0 and 1 at t = 1; halfway with theta = pi/3 both
        // are 0.5 / 0.866 = 0.577.
        ka = isin((1.0f - t) * theta) / sinTheta;
        kb = isin(t * theta) / sinTheta;
    }

    xQuat r;
    xQuatSMul(&r, a, ka);
    xQuatSMul(&bb, &bb, kb);
    xQuatAdd(&r, &r, &bb);
    xQuatNormalize(o, &r);
    check_normal(o, 0.0001f, "xQuatSlerp: o not normal:\n\t");
}

f32 xQuatGetAngleDiff(const xQuat* a, const xQuat* b)
{
    // The absolute value makes a quaternion and its flip count as equal. Rotations a quarter turn
    // apart give pi/4.
    return xacos(xabs(xQuatDot(a, b)));
}

void xQuatToLookVec(const xQuat* q, xVec3* o)
{
    const f32 x = q->v.x;
    const f32 y = q->v.y;
    const f32 z = q->v.z;
    const f32 w = q->s;
    // Repeats the formula of the at row in xQuatToMat; the two must change together.
    xVec3Init(o, 2.0f * x * z - 2.0f * y * w, 2.0f * y * z + 2.0f * x * w, 1.0f - 2.0f * x * x - 2.0f * y * y);
}
