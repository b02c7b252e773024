// Vector and matrix operations of the 3-D kit.

#include "RwMatrix.h"

#include "RwKit.h"

#include <cmath>

namespace
{
// Multiplies a row vector by m. A point also takes the translation; a direction does not. The
// input is copied first so that o and v may be the same vector.
void Row(RwV3d& o, const RwV3d& v, const RwMatrix& m, bool point)
{
    const RwV3d in = v;
    o.x = in.x * m.right.x + in.y * m.up.x + in.z * m.at.x + (point ? m.pos.x : 0.0f);
    o.y = in.x * m.right.y + in.y * m.up.y + in.z * m.at.y + (point ? m.pos.y : 0.0f);
    o.z = in.x * m.right.z + in.y * m.up.z + in.z * m.at.z + (point ? m.pos.z : 0.0f);
}

// Preconcat makes t act before the existing matrix, postconcat after it. If matrix scales by 2 and
// t moves by 1 along x, the origin ends at x = 2 with preconcat and at x = 1 with postconcat. An
// unknown operation leaves matrix unchanged.
void Combine(RwMatrix* matrix, const RwMatrix& t, RwOpCombineType op)
{
    switch (op)
    {
    case rwCOMBINEREPLACE:
        *matrix = t;
        break;
    case rwCOMBINEPRECONCAT:
        RwMatrixMultiply(matrix, &t, matrix);
        break;
    case rwCOMBINEPOSTCONCAT:
        RwMatrixMultiply(matrix, matrix, &t);
        break;
    default:
        RWMSG("RwMatrixTransform", "bad combine operation %d", int(op));
        return;
    }
    // Needed for the replace case: the translate, rotate and scale callers write rows into an
    // identity matrix, so the flags copied from t still describe the identity.
    RwMatrixUpdate(matrix);
}

// Largest accepted difference, used on matrix elements and on dot products of rows.
constexpr RwReal kTolerance = 1.0e-4f;
} // namespace

RwV3d* RwV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b)
{
    *out = RwV3d{a->x + b->x, a->y + b->y, a->z + b->z};
    return out;
}

RwV3d* RwV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b)
{
    *out = RwV3d{a->x - b->x, a->y - b->y, a->z - b->z};
    return out;
}

RwV3d* RwV3dScale(RwV3d* out, const RwV3d* in, RwReal s)
{
    *out = RwV3d{in->x * s, in->y * s, in->z * s};
    return out;
}

RwReal RwV3dDotProduct(const RwV3d* a, const RwV3d* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// The result is built whole before it is stored, so out may be a or b. The order of the operands
// sets the sign: x cross y gives +z, y cross x gives -z.
RwV3d* RwV3dCrossProduct(RwV3d* out, const RwV3d* a, const RwV3d* b)
{
    *out = RwV3d{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
    return out;
}

RwReal RwV3dLength(const RwV3d* in)
{
    return std::sqrt(RwV3dDotProduct(in, in));
}

// The length is taken before out is written, so out may be in. Callers detect a zero vector by the
// returned 0.
RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in)
{
    const RwReal len = RwV3dLength(in);
    if (len > 0.0f)
    {
        RwV3dScale(out, in, 1.0f / len);
    }
    else
    {
        *out = RwV3d{0.0f, 0.0f, 0.0f};
    }
    return len;
}

// out and in may be the same array, as each element is copied before it is overwritten.
RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* m)
{
    for (RwInt32 i = 0; i < count; i++)
    {
        Row(out[i], in[i], *m, true);
    }
    return out;
}

RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* m)
{
    for (RwInt32 i = 0; i < count; i++)
    {
        Row(out[i], in[i], *m, false);
    }
    return out;
}

RwMatrix* RwMatrixCreate()
{
    RwMatrix* m = static_cast<RwMatrix*>(rwKitMalloc(sizeof(RwMatrix)));
    return m ? RwMatrixSetIdentity(m) : nullptr;
}

RwBool RwMatrixDestroy(RwMatrix* matrix)
{
    rwKitFree(matrix);
    return 1;
}

RwMatrix* RwMatrixSetIdentity(RwMatrix* m)
{
    *m = RwMatrix{};
    m->right.x = m->up.y = m->at.z = 1.0f;
    m->flags = rwMATRIXTYPEORTHONORMAL | rwMATRIXINTERNALIDENTITY;
    return m;
}

RwMatrix* RwMatrixCopy(RwMatrix* dst, const RwMatrix* src)
{
    *dst = *src;
    return dst;
}

RwMatrix* RwMatrixMultiply(RwMatrix* dst, const RwMatrix* a, const RwMatrix* b)
{
    // Built aside because b is read for each of the four rows and dst may be b. The first three
    // rows of a are directions; its pos is a point, so it also picks up b's translation.
    RwMatrix r{};
    Row(r.right, a->right, *b, false);
    Row(r.up, a->up, *b, false);
    Row(r.at, a->at, *b, false);
    Row(r.pos, a->pos, *b, true);
    *dst = r;
    return RwMatrixUpdate(dst);
}

RwMatrix* RwMatrixInvert(RwMatrix* dst, const RwMatrix* src)
{
    const RwMatrix s = *src;
    // Inverse of the 3x3 part by cofactors (rows are the matrix rows).
    const RwReal a = s.right.x, b = s.right.y, c = s.right.z;
    const RwReal d = s.up.x, e = s.up.y, f = s.up.z;
    const RwReal g = s.at.x, h = s.at.y, i = s.at.z;
    const RwReal det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Written as a negated comparison so that a NaN determinant is refused too. The limit is
    // absolute: a uniform scale of 0.00001 has a determinant near 1e-15 and counts as singular.
    if (!(std::fabs(det) > 1.0e-12f))
    {
        RWMSG("RwMatrixInvert", "singular matrix");
        RwMatrixSetIdentity(dst);
        return nullptr;
    }
    const RwReal k = 1.0f / det;
    RwMatrix r{};
    r.right = RwV3d{(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k};
    r.up = RwV3d{(f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k};
    r.at = RwV3d{(d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
    RwV3d p;
    // The inverse must undo the translation after the inverse 3x3 part is applied, hence minus the
    // old position times that part. For a scale of 2 with position (4,0,0), the inverse scales by
    // 0.5 with position (-2,0,0): x = 1 maps to 6, and 6 maps back to 3 - 2 = 1.
    Row(p, s.pos, r, false);
    r.pos = RwV3d{-p.x, -p.y, -p.z};
    *dst = r;
    return RwMatrixUpdate(dst);
}

RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combineOp)
{
    Combine(matrix, *transform, combineOp);
    return matrix;
}

RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* t, RwOpCombineType combineOp)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    m.pos = *t;
    Combine(matrix, m, combineOp);
    return matrix;
}

RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combineOp)
{
    RwV3d u;
    // A zero axis leaves matrix as it was, even for the replace operation.
    if (RwV3dNormalize(&u, axis) == 0.0f)
    {
        RWMSG("RwMatrixRotate", "zero axis");
        return matrix;
    }
    const RwReal rad = angle * 3.14159265358979f / 180.0f;
    // Terms of the axis-angle formula. For 90 degrees about z, c is 0 and s and t are 1, so right
    // becomes (0,1,0) and up becomes (-1,0,0): x turns towards y.
    const RwReal c = std::cos(rad), s = std::sin(rad), t = 1.0f - c;
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    // Row-vector convention: rows are the images of the axes.
    m.right = RwV3d{t * u.x * u.x + c, t * u.x * u.y + s * u.z, t * u.x * u.z - s * u.y};
    m.up = RwV3d{t * u.x * u.y - s * u.z, t * u.y * u.y + c, t * u.y * u.z + s * u.x};
    m.at = RwV3d{t * u.x * u.z + s * u.y, t * u.y * u.z - s * u.x, t * u.z * u.z + c};
    Combine(matrix, m, combineOp);
    return matrix;
}

RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combineOp)
{
    RwMatrix m;
    RwMatrixSetIdentity(&m);
    m.right.x = scale->x;
    m.up.y = scale->y;
    m.at.z = scale->z;
    Combine(matrix, m, combineOp);
    return matrix;
}

// Keeps the direction of at, then rebuilds right from up and at, and up from at and right. The old
// right is ignored, so a mirrored matrix comes out unmirrored. The position is kept. If up is
// parallel to at, right and up become zero.
RwMatrix* RwMatrixOrthoNormalize(RwMatrix* dst, const RwMatrix* src)
{
    RwMatrix r = *src;
    RwV3dNormalize(&r.at, &r.at);
    RwV3dCrossProduct(&r.right, &r.up, &r.at);
    RwV3dNormalize(&r.right, &r.right);
    // Needs no normalizing: at and right are already perpendicular unit vectors.
    RwV3dCrossProduct(&r.up, &r.at, &r.right);
    *dst = r;
    return RwMatrixUpdate(dst);
}

RwBool RwMatrixIsIdentity(const RwMatrix* m)
{
    auto near = [](RwReal v, RwReal want) { return std::fabs(v - want) <= kTolerance; };
    return near(m->right.x, 1) && near(m->right.y, 0) && near(m->right.z, 0) && near(m->up.x, 0) && near(m->up.y, 1) &&
           near(m->up.z, 0) && near(m->at.x, 0) && near(m->at.y, 0) && near(m->at.z, 1) && near(m->pos.x, 0) &&
           near(m->pos.y, 0) && near(m->pos.z, 0);
}

// Derives the flags afresh from the rows, dropping whatever was set before. Perpendicular rows
// give orthogonal, and unit length as well gives orthonormal: a uniform scale of 2 has squared
// lengths of 4 and stays merely orthogonal.
RwMatrix* RwMatrixUpdate(RwMatrix* m)
{
    const RwReal rr = RwV3dDotProduct(&m->right, &m->right), uu = RwV3dDotProduct(&m->up, &m->up),
                 aa = RwV3dDotProduct(&m->at, &m->at);
    const RwReal ru = RwV3dDotProduct(&m->right, &m->up), ra = RwV3dDotProduct(&m->right, &m->at),
                 ua = RwV3dDotProduct(&m->up, &m->at);
    RwUInt32 flags = rwMATRIXTYPENORMAL;
    if (std::fabs(ru) <= kTolerance && std::fabs(ra) <= kTolerance && std::fabs(ua) <= kTolerance)
    {
        flags = rwMATRIXTYPEORTHOGONAL;
        if (std::fabs(rr - 1) <= kTolerance && std::fabs(uu - 1) <= kTolerance && std::fabs(aa - 1) <= kTolerance)
        {
            flags = rwMATRIXTYPEORTHONORMAL;
        }
    }
    // This test includes the position, so a pure translation is orthonormal but not identity.
    if (RwMatrixIsIdentity(m))
    {
        flags |= rwMATRIXINTERNALIDENTITY;
    }
    m->flags = flags;
    return m;
}

// The tolerance argument is ignored; kTolerance applies.
RwMatrix* RwMatrixOptimize(RwMatrix* matrix, const void*)
{
    return RwMatrixUpdate(matrix);
}
