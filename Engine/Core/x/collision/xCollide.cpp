#include "xCollide.h"

#include "iMath3.h"
#include "xDebug.h"
#include "xMat.h"
#include "xModel.h"
#include "zGameCalls.h"

// Contact classification ---------------------------------------------------

// Steep contacts count as floor or ceiling only on surfaces that can be
// stood on; a record without a hit object or model, or a model without a
// surface, counts as standable.
static bool coll_can_stand_on(const xCollis* c)
{
    if (!c->optr || !c->mptr || !c->mptr->Surf)
    {
        return true;
    }
    return zSurfaceGetStandOn(c->mptr->Surf);
}

int xCollideGetCollsIdx(const xCollis* c, const xVec3* tohit, const xMat3x3* mat)
{
#ifdef X_DEBUG
    // The classification assumes an upright frame; say so once per run when
    // it is not, then classify anyway.
    static bool reported_at = false;
    static bool reported_right = false;
    if (!reported_at && !(xabs(mat->at.y) < 1e-5f))
    {
        reported_at = true;
        DBprintf(DBML_VALID, "%s(%d) : (xabs(mat->at.y) < 1e-5f) in '%s'\n", __FILE_NAME__, __LINE__, __FUNCTION__);
    }
    if (!reported_right && !(xabs(mat->right.y) < 1e-5f))
    {
        reported_right = true;
        DBprintf(DBML_VALID, "%s(%d) : (xabs(mat->right.y) < 1e-5f) in '%s'\n", __FILE_NAME__, __LINE__, __FUNCTION__);
    }
#endif

    if (!(c->flags & k_HIT_NOFLOOR))
    {
        // More than 45 degrees above or below the horizontal.
        if (tohit->y * tohit->y > tohit->x * tohit->x + tohit->z * tohit->z && coll_can_stand_on(c))
        {
            return tohit->y < 0.0f ? k_XCOLLS_IDX_FLOOR : k_XCOLLS_IDX_CEIL;
        }
    }

    // Walls: horizontal components only; ties go to front or rear.
    const f32 r = mat->right.x * tohit->x + mat->right.z * tohit->z;
    const f32 a = mat->at.x * tohit->x + mat->at.z * tohit->z;
    if (r > 0.0f)
    {
        if (a > 0.0f)
        {
            return r > a ? k_XCOLLS_IDX_LEFT : k_XCOLLS_IDX_FRONT;
        }
        return r > -a ? k_XCOLLS_IDX_LEFT : k_XCOLLS_IDX_REAR;
    }
    if (a > 0.0f)
    {
        return r < -a ? k_XCOLLS_IDX_RIGHT : k_XCOLLS_IDX_FRONT;
    }
    return r < a ? k_XCOLLS_IDX_RIGHT : k_XCOLLS_IDX_REAR;
}

// Spheres and boxes -------------------------------------------------------

bool xSphereHitsSphere(const xSphere* a, const xSphere* b, xCollis* coll)
{
    xASSERT(a);
    xASSERT(b);
    xASSERT(coll);

    // The foundation's sphere intersection, from b's side: n runs from b's
    // centre to a's.
    xIsect isx = {};
    iSphereIsectSphere(b, a, &isx);
    const xVec3& n = isx.norm;
    const f32 len = isx.dist;
    const f32 penned = isx.penned;
    const f32 contained = isx.contained;
    if (penned > 0.0f)
    {
        coll->flags &= ~k_HIT_IT;
        return false;
    }
    if (contained <= 0.0f)
    {
        coll->flags |= k_HIT_INSIDE;
    }
    // The distance from a's centre to b's surface.
    coll->dist = a->r + penned;

    if (coll->flags & (k_HIT_CALC_NORM | k_HIT_CALC_TOHIT | k_HIT_CALC_HDNG))
    {
        if (len == 0.0f)
        {
            coll->tohit = xVec3::m_Null;
        }
        else
        {
            coll->tohit.Scale(n, -coll->dist / len);
        }
    }
    if (coll->flags & k_HIT_CALC_DEPEN)
    {
        // Pushes a away from b by the overlap.
        if (len == 0.0f)
        {
            coll->depen = xVec3::m_Null;
        }
        else
        {
            coll->depen.Scale(n, -penned / len);
        }
    }
    if (coll->flags & (k_HIT_CALC_NORM | k_HIT_CALC_HDNG))
    {
        xVec3Normalize(&coll->hdng, &coll->tohit);
        if (coll->flags & k_HIT_CALC_NORM)
        {
            coll->norm.Negate(coll->hdng);
        }
    }
    coll->flags |= k_HIT_IT;
    return true;
}

bool xSphereHitsBox(const xSphere* s, const xBox* box, xCollis* coll)
{
    xASSERT(s);
    xASSERT(box);
    xASSERT(coll);

    xIsect isx = {};
    iBoxIsectSphere(box, s, &isx);
    if (isx.penned > 0.0f)
    {
        coll->flags &= ~k_HIT_IT;
        return false;
    }
    if (isx.contained <= 0.0f)
    {
        coll->flags |= k_HIT_INSIDE;
    }
    coll->dist = isx.dist;
    if (coll->flags & k_HIT_CALC_TOHIT)
    {
        coll->tohit = isx.norm;
    }
    if (coll->flags & k_HIT_CALC_DEPEN)
    {
        if (isx.dist == 0.0f)
        {
            coll->depen = xVec3::m_Null;
        }
        else
        {
            coll->depen.Scale(isx.norm, isx.penned / isx.dist);
        }
    }
    if (coll->flags & (k_HIT_CALC_NORM | k_HIT_CALC_HDNG))
    {
        xVec3Normalize(&coll->hdng, &isx.norm);
        if (coll->flags & k_HIT_CALC_NORM)
        {
            coll->norm.Negate(coll->hdng);
        }
    }
    coll->flags |= k_HIT_IT;
    return true;
}

bool xBoxHitsSphere(const xBox* box, const xSphere* s, xCollis* coll)
{
    return xSphereHitsBox(s, box, coll);
}

namespace
{
// Splits a matrix row into a unit direction and its length. Rows already
// of unit length are kept as they are; a row too short to have a direction
// becomes (0, 1, 0) with scale 0, collapsing that axis of the box.
f32 split_row(xVec3& row)
{
    const f32 q = row.length2();
    if (xabs(q - 1.0f) <= 1e-5f)
    {
        return 1.0f;
    }
    if (xabs(q) <= 1e-5f)
    {
        row = xVec3::m_UnitAxisY;
        return 0.0f;
    }
    const f32 s = xsqrt(q);
    row *= 1.0f / s;
    return s;
}

// The unit-row matrix of `mat` (same position) and `box` scaled by the row
// lengths, so that tests on the result work in an undistorted local space.
void split_scaled_obb(const xBox* box, const xMat4x3* mat, xMat4x3& unit, xBox& scaled)
{
    unit = *mat;
    const f32 sx = split_row(unit.right);
    const f32 sy = split_row(unit.up);
    const f32 sz = split_row(unit.at);
    scaled.upper.assign(box->upper.x * sx, box->upper.y * sy, box->upper.z * sz);
    scaled.lower.assign(box->lower.x * sx, box->lower.y * sy, box->lower.z * sz);
}
} // namespace

bool xSphereHitsOBB_nu(const xSphere* s, const xBox* box, const xMat4x3* mat, xCollis* coll)
{
    xASSERT(s);
    xASSERT(box);
    xASSERT(mat);
    xASSERT(coll);

    xMat4x3 unit;
    xBox scaled;
    split_scaled_obb(box, mat, unit, scaled);

    xSphere local;
    xMat4x3ToLocal(&local.center, &unit, &s->center);
    local.r = s->r;
    if (!xSphereHitsBox(&local, &scaled, coll))
    {
        return false;
    }

    // Back to world space through the unit rows.
    xVec3 v;
    if (coll->flags & k_HIT_CALC_NORM)
    {
        xMat3x3RMulVec(&v, &unit, &coll->norm);
        coll->norm = v;
    }
    if (coll->flags & k_HIT_CALC_DEPEN)
    {
        xMat3x3RMulVec(&v, &unit, &coll->depen);
        coll->depen = v;
    }
    if (coll->flags & k_HIT_CALC_TOHIT)
    {
        xMat3x3RMulVec(&v, &unit, &coll->tohit);
        coll->tohit = v;
    }
    if (coll->flags & k_HIT_CALC_HDNG)
    {
        xMat3x3RMulVec(&v, &unit, &coll->hdng);
        coll->hdng = v;
    }
    return true;
}

bool xSphereHitsBox(const xVec3& center, f32 r, const xBox& box)
{
    xVec3 h;
    h.ScaleDiff(box.upper, box.lower, 0.5f);
    xVec3 mid = box.lower;
    mid += h;
    const f32 ex = xabs(center.x - mid.x) - h.x;
    const f32 ey = xabs(center.y - mid.y) - h.y;
    const f32 ez = xabs(center.z - mid.z) - h.z;
    if (ex <= 0.0f && ey <= 0.0f && ez <= 0.0f)
    {
        return true;
    }
    // Only the axes on which the centre lies outside add to the distance.
    f32 d2 = 0.0f;
    if (ex > 0.0f)
    {
        d2 += ex * ex;
    }
    if (ey > 0.0f)
    {
        d2 += ey * ey;
    }
    if (ez > 0.0f)
    {
        d2 += ez * ez;
    }
    return d2 <= r * r;
}

// Upright cylinders ---------------------------------------------------------

namespace
{
// The radius of the sphere's horizontal slice at the height of the
// cylinder's nearest end (the full radius beside the cylinder).
f32 slice_radius(f32 r, f32 dy, f32 h, f32 margin)
{
    if (dy < -h - margin)
    {
        const f32 t = dy + h;
        return xsqrt(r * r - t * t);
    }
    if (dy > h + margin)
    {
        const f32 t = dy - h;
        return xsqrt(r * r - t * t);
    }
    return r;
}

// The horizontal unit vector from `to` toward `from`, or zero when the two
// axes (nearly) coincide.
xVec3 horizontal_dir(const xVec3& from, const xVec3& to)
{
    xVec3 n = {from.x - to.x, 0.0f, from.z - to.z};
    const f32 len = n.length();
    if (len < 1e-5f)
    {
        return xVec3::m_Null;
    }
    n *= 1.0f / len;
    return n;
}

// The cylinder tests' common record filling; `other_r` is the radius
// subtracted in tohit (the sphere slice for sphere-against-cylinder, the
// cylinder's radius for cylinder-against-sphere).
void fill_cylinder_contact(xCollis* coll, const xVec3& from, const xVec3& to, f32 rr, f32 cylR, f32 d2, f32 tohit_r,
                           f32 dy, f32 h)
{
    xVec3 norm = xVec3::m_Null;
    if (coll->flags & (k_HIT_CALC_NORM | k_HIT_CALC_TOHIT | k_HIT_CALC_DEPEN))
    {
        norm = horizontal_dir(from, to);
        coll->norm = norm;
    }
    f32 dist = 0.0f;
    if (coll->flags & (k_HIT_CALC_DIST | k_HIT_CALC_TOHIT | k_HIT_CALC_DEPEN))
    {
        // Horizontal penetration.
        dist = (rr + cylR) - xsqrt(d2);
        coll->dist = dist;
    }
    if (coll->flags & k_HIT_CALC_TOHIT)
    {
        coll->tohit.Scale(norm, -(tohit_r - dist));
        if (dy < -h)
        {
            coll->tohit.y = -h;
        }
        else if (dy > h)
        {
            coll->tohit.y = h;
        }
    }
    if (coll->flags & k_HIT_CALC_DEPEN)
    {
        coll->depen.Scale(norm, -dist);
    }
    xASSERTMSG(!(coll->flags & k_HIT_CALC_HDNG),
               "I have no idea what heading is supposed to represent, so I didn't calculate it");
    coll->flags |= k_HIT_IT;
}
} // namespace

bool xSphereHitsVCylinder(const xSphere* s, const xCylinder* cyl, xCollis* coll)
{
    const f32 dy = s->center.y - cyl->center.y;
    if (xabs(dy) > cyl->h + s->r - 1e-5f)
    {
        return false;
    }
    const f32 rr = slice_radius(s->r, dy, cyl->h, 1e-5f);
    const f32 dx = s->center.x - cyl->center.x;
    const f32 dz = s->center.z - cyl->center.z;
    const f32 d2 = dx * dx + dz * dz;
    const f32 reach = rr + cyl->r;
    if (d2 > reach * reach - 1e-5f)
    {
        return false;
    }
    fill_cylinder_contact(coll, s->center, cyl->center, rr, cyl->r, d2, rr, dy, cyl->h);
    return true;
}

bool xCylinderHitsSphere(const xCylinder* cyl, const xSphere* s, xCollis* coll)
{
    const f32 dy = cyl->center.y - s->center.y;
    if (xabs(dy) > cyl->h + s->r)
    {
        return false;
    }
    const f32 rr = slice_radius(s->r, dy, cyl->h, 0.0f);
    const f32 dx = s->center.x - cyl->center.x;
    const f32 dz = s->center.z - cyl->center.z;
    const f32 d2 = dx * dx + dz * dz;
    const f32 reach = rr + cyl->r;
    if (d2 > reach * reach)
    {
        return false;
    }
    fill_cylinder_contact(coll, cyl->center, s->center, rr, cyl->r, d2, cyl->r, dy, cyl->h);
    return true;
}

bool xSphereHitsVCylinder(const xVec3& center, f32 r, const xVec3& base, f32 cylR, f32 cylH)
{
    const f32 dy = center.y - base.y;
    if (dy < -r + 1e-5f || dy > cylH + r - 1e-5f)
    {
        return false;
    }
    f32 rr = r;
    if (dy < -1e-5f)
    {
        rr = xsqrt(r * r - dy * dy);
    }
    else if (dy > cylH + 1e-5f)
    {
        const f32 t = dy - cylH;
        rr = xsqrt(r * r - t * t);
    }
    const f32 dx = center.x - base.x;
    const f32 dz = center.z - base.z;
    const f32 reach = rr + cylR;
    return dx * dx + dz * dz <= reach * reach - 1e-5f;
}

bool xSphereHitsVCircle(const xVec3& center, f32 r, const xVec3& circleCenter, f32 circleR)
{
    const f32 dy = circleCenter.y - center.y;
    if (dy < -r || dy > r)
    {
        return false;
    }
    const f32 rr = xsqrt(r * r - dy * dy);
    const f32 dx = center.x - circleCenter.x;
    const f32 dz = center.z - circleCenter.z;
    const f32 reach = rr + circleR;
    return dx * dx + dz * dz <= reach * reach;
}

bool xSphereHitsCone(const xVec3& center, f32 r, const xVec3& p1, f32 r1, const xVec3& p2, f32 r2)
{
    xVec3 axis;
    axis.Sub(p2, p1);
    const f32 len = axis.length();
    xASSERTMSG(len > 0.0f, "Zero-length cone not supported");
    if (!(len > 0.0f))
    {
        return false;
    }
    axis *= 1.0f / len;

    // A frame at p1 whose up is the axis and whose right points from the axis
    // toward the centre: x is then the radial distance, y the height.
    xVec3 d;
    d.Sub(center, p1);
    xVec3 at;
    at.cross(axis, d);
    at.safe_normalize(xVec3::m_UnitAxisY);
    xVec3 right;
    right.cross(at, axis);
    const f32 x = right.dot(d);
    const f32 y = axis.dot(d);

    if (y < -r || y > len + r)
    {
        return false;
    }
    const f32 ry = r1 + (r2 - r1) * y / len;
    if (ry >= x)
    {
        return true;
    }

    // The circle of radius r around (x, y) against the slanted side, the
    // segment from (r1, 0) to (r2, len) in the (radial, axial) plane.
    const f32 dr = r2 - r1;
    const f32 A = dr * dr + len * len;
    const f32 B = 2.0f * (dr * (r1 - x) - len * y);
    const f32 C = (r1 - x) * (r1 - x) + y * y - r * r;
    const f32 disc = B * B - 4.0f * A * C;
    if (disc < 0.0f)
    {
        return false;
    }
    const f32 root = xsqrt(disc);
    const f32 t1 = (-B + root) / (2.0f * A);
    const f32 t2 = (-B - root) / (2.0f * A);
    if ((t1 < 0.0f && t2 < 0.0f) || (t1 > 1.0f && t2 > 1.0f))
    {
        return false;
    }
    return true;
}

// Oriented boxes --------------------------------------------------------------

namespace
{
struct obb_axes
{
    xVec3 axis[3];
    f32 ext[3];
    xVec3 center;
};

// A box's world centre, its three axes and its half extents along them. Rows
// that carry scale are normalised and their length moves into the extent.
void obb_setup(obb_axes& o, const xBox* box, const xMat4x3* mat)
{
    xVec3 e;
    e.ScaleDiff(box->upper, box->lower, 0.5f);
    xVec3 mid = box->lower;
    mid += e;
    xMat4x3ToWorld(&o.center, mat, &mid);

    const xVec3* rows[3] = {&mat->right, &mat->up, &mat->at};
    const f32 ext[3] = {e.x, e.y, e.z};
    for (int i = 0; i < 3; i++)
    {
        o.axis[i] = *rows[i];
        o.ext[i] = ext[i];
        const f32 len2 = o.axis[i].length2();
        if (xabs(len2 - 1.0f) > 1e-6f && len2 > 1e-5f)
        {
            const f32 len = xsqrt(len2);
            o.axis[i] *= 1.0f / len;
            o.ext[i] *= len;
        }
    }
}

f32 project_radius(const obb_axes& o, const xVec3& l)
{
    return o.ext[0] * xabs(o.axis[0].dot(l)) + o.ext[1] * xabs(o.axis[1].dot(l)) + o.ext[2] * xabs(o.axis[2].dot(l));
}

bool separated_on(const obb_axes& a, const obb_axes& b, const xVec3& d, const xVec3& l)
{
    return xabs(d.dot(l)) > project_radius(a, l) + project_radius(b, l);
}
} // namespace

bool Mgc_BoxBoxTest(const xBox* a, const xMat4x3* amat, const xBox* b, const xMat4x3* bmat)
{
    obb_axes A;
    obb_axes B;
    obb_setup(A, a, amat);
    obb_setup(B, b, bmat);
    xVec3 d;
    d.Sub(B.center, A.center);

    for (int i = 0; i < 3; i++)
    {
        if (separated_on(A, B, d, A.axis[i]))
        {
            return false;
        }
    }
    for (int j = 0; j < 3; j++)
    {
        if (separated_on(A, B, d, B.axis[j]))
        {
            return false;
        }
    }
    // Parallel axes give a zero cross product, which never separates.
    for (int i = 0; i < 3; i++)
    {
        for (int j = 0; j < 3; j++)
        {
            xVec3 l;
            l.cross(A.axis[i], B.axis[j]);
            if (separated_on(A, B, d, l))
            {
                return false;
            }
        }
    }
    return true;
}

bool xObbHitsObb(const xBox* a, const xMat4x3* amat, const xBox* b, const xMat4x3* bmat, xCollis* coll)
{
    xASSERT(a);
    xASSERT(amat);
    xASSERT(b);
    xASSERT(bmat);
    xASSERT(coll);
    if (Mgc_BoxBoxTest(a, amat, b, bmat))
    {
        coll->flags |= k_HIT_IT;
        return true;
    }
    coll->flags &= ~k_HIT_IT;
    return false;
}

bool xBoxHitsObb(const xBox* a, const xBox* b, const xMat4x3* bmat, xCollis* coll)
{
    xASSERT(a);
    xASSERT(b);
    xASSERT(bmat);
    xASSERT(coll);
    return xObbHitsObb(a, &g_I3, b, bmat, coll);
}

bool xOBBHitsOBB(const xBox& a, const xMat4x3& amat, const xBox& b, const xMat4x3& bmat)
{
    return Mgc_BoxBoxTest(&a, &amat, &b, &bmat);
}
