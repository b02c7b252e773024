/*
 * Answers hit questions about bounds, and converts them, by switching on the type and handing the
 * matching union member to a primitive shape test. One set of tests fills an xCollis record, and
 * its pair test first rejects on the quick-cull codes; the other returns a bool and looks at the
 * shapes alone. The culling needs a current code and the conversions a current box centre, so a
 * moved bound goes through xBoundUpdate before either is used. An oriented box stays in its
 * matrix's local space, so its tests bring the other shape there or take the matrix along.
 */
#include "xBound.h"

#include "iMath3.h"
#include "xBox.h"
#include "xCollideFast.h"
#include "xCollideEnv.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEntDebug.h"
#include "xMat.h"
#include "xModel.h"

// Record upkeep -------------------------------------------------------------

void xBoundUpdate(xBound* b)
{
    // The corners are the source and the centre is derived from them: x corners at 2 and 6 give a
    // centre of 4. A sphere or cylinder holds its own centre, so for those only the cull code is
    // rebuilt.
    if (b->type == k_XBOUNDTYPE_BOX)
    {
        b->box.center.Add(b->box.box.upper, b->box.box.lower);
        b->box.center *= 0.5f;
    }
    else if (b->type == k_XBOUNDTYPE_OBB)
    {
        // The corners are local to the matrix, so their midpoint has to go through it to become
        // the world centre. The matrix must hold the new pose before this call, or the centre is
        // that of the old one.
        xVec3 mid;
        mid.Add(b->box.box.upper, b->box.box.lower);
        mid *= 0.5f;
        xMat4x3ToWorld(&b->box.center, b->mat, &mid);
    }
    if (b->type != k_XBOUNDTYPE_NONE)
    {
        // This comes after the centre is settled, because the code is built from the bound as it
        // stands now.
        xQuickCullForBound(&b->qcd, b);
        xQuickCullDebugRegister(&b->qcd);
    }
}

void xBoundFromSphere(xBound& b, const xVec3& center, f32 r)
{
    // Type and shape are filled in before the cull code, which is derived from them. `mat` is left
    // alone, as a sphere does not use it.
    b.type = k_XBOUNDTYPE_SPHERE;
    b.sph.center = center;
    b.sph.r = r;
    xQuickCullForBound(&b.qcd, &b);
}

void xBoundFromSphere(xBound& b, const xSphere& s)
{
    xBoundFromSphere(b, s.center, s.r);
}

void xBoundGetCenter(const xBound* b, xVec3* out)
{
    // The range check relies on the shape types being numbered 1 to 4 without a gap, and the read
    // through `sph` on each shape starting with its centre. For another type `out` keeps its
    // value.
    if (b->type >= k_XBOUNDTYPE_SPHERE && b->type <= k_XBOUNDTYPE_OBB)
    {
        *out = b->sph.center;
        return;
    }
    xFAIL("Unsupported type");
}

// Conversions -----------------------------------------------------------------

void xBoundGetBox(xBox& out, const xBound& b)
{
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        // A centre of (1, 2, 3) with radius 2 gives upper (3, 4, 5) and lower (-1, 0, 1).
        out.upper = b.sph.center;
        out.upper += b.sph.r;
        out.lower = b.sph.center;
        out.lower -= b.sph.r;
        break;
    case k_XBOUNDTYPE_BOX:
        out = b.box.box;
        break;
    case k_XBOUNDTYPE_CYL:
        // `h` is half the height, so a centre at y = 5 with h = 2 spans 3 to 7.
        out.upper.assign(b.cyl.center.x + b.cyl.r, b.cyl.center.y + b.cyl.h, b.cyl.center.z + b.cyl.r);
        out.lower.assign(b.cyl.center.x - b.cyl.r, b.cyl.center.y - b.cyl.h, b.cyl.center.z - b.cyl.r);
        break;
    case k_XBOUNDTYPE_OBB:
        xBoxInitBoundOBB(&out, &b.box.box, b.mat);
        break;
    default:
        xFAIL("Unsupported bound type.");
        break;
    }
}

// Half extents of a bound's box.
static xVec3 half_extents(const xBox& box)
{
    xVec3 e;
    // Lower -1 and upper 3 give a half extent of 2. The corners must be in order, since swapped
    // ones would give negative extents.
    e.ScaleDiff(box.upper, box.lower, 0.5f);
    return e;
}

void xBoundGetSphere(xSphere& out, const xBound& b)
{
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        out = b.sph;
        break;
    case k_XBOUNDTYPE_BOX:
        out.center = b.box.center;
        // The distance from centre to corner is half the diagonal: half extents (1, 2, 2) give a
        // radius of 3. It uses the cached centre, so a stale one spoils both results.
        out.r = b.box.center.Distance(b.box.box.upper);
        break;
    case k_XBOUNDTYPE_OBB:
    {
        const xVec3 e = half_extents(b.box.box);
        out.center = b.box.center;
        // Each half extent is scaled by the length of its row; working with squares leaves one
        // root to take. Half extents (1, 2, 2) with rows of length 2 give sqrt(4 + 16 + 16) = 6.
        // The sum assumes rows at right angles to each other.
        out.r = xsqrt(e.x * e.x * b.mat->right.length2() + e.y * e.y * b.mat->up.length2() +
                      e.z * e.z * b.mat->at.length2());
        break;
    }
    // A cylinder has no case here and ends in this branch too, although the other two conversions
    // accept it.
    default:
        xFAIL("Unsupported bound type.");
        break;
    }
}

void xBoundGetCylinder(xCylinder& out, const xBound& b)
{
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        out.center = b.sph.center;
        out.r = b.sph.r;
        out.h = b.sph.r;
        break;
    case k_XBOUNDTYPE_BOX:
    {
        out.center = b.box.center;
        out.h = b.box.box.upper.y - b.box.center.y;
        xVec3 d;
        d.Sub(b.box.box.upper, b.box.center);
        // Without y, what remains is half the diagonal of the footprint, so the upright cylinder
        // takes in the box's vertical edges: half extents of 3 and 4 give a radius of 5.
        d.y = 0.0f;
        out.r = d.length();
        break;
    }
    case k_XBOUNDTYPE_CYL:
        out = b.cyl;
        break;
    case k_XBOUNDTYPE_OBB:
    {
        // Callers read the radius; the centre is the world centre and the
        // half height the local half height scaled by the up row.
        const xVec3 e = half_extents(b.box.box);
        out.center = b.box.center;
        out.r = xsqrt(e.z * e.z * b.mat->at.length2() + e.x * e.x * b.mat->right.length2());
        out.h = e.y * b.mat->up.length();
        break;
    }
    default:
        xFAIL("Unsupported bound type.");
        break;
    }
}

// Tests with a record -------------------------------------------------------

// Pair codes: a.type | (b.type << 3).
namespace
{
constexpr u32 pair_code(u32 a, u32 b)
{
    // The types run from 0 to 4 and fit in three bits, so no two pairs share a code: sphere
    // against box is 1 | (2 << 3) = 17, box against sphere 2 | (1 << 3) = 10. Being constexpr, the
    // codes can serve as case labels.
    return a | (b << 3);
}
constexpr u32 SPH = k_XBOUNDTYPE_SPHERE;
constexpr u32 BOX = k_XBOUNDTYPE_BOX;
constexpr u32 CYL = k_XBOUNDTYPE_CYL;
constexpr u32 OBB = k_XBOUNDTYPE_OBB;
} // namespace

void xBoundHitsBound(const xBound* a, const xBound* b, xCollis* c)
{
    xASSERT(a);
    xASSERT(b);
    xASSERT(c);

    // A rejected pair has only its hit bit cleared; the other fields keep earlier values, so a
    // reader has to check k_HIT_IT first.
    if (!xQuickCullIsects(&a->qcd, &b->qcd))
    {
        c->flags &= ~k_HIT_IT;
#ifdef X_DEBUG
        if (xent_entent)
        {
            xent_nqcrejects++;
        }
#endif
        return;
    }

    // Each primitive fills the record from the point of view of its own first
    // operand, so for some pairs the record describes b's contact.
    switch (pair_code(a->type, b->type))
    {
    case pair_code(SPH, SPH):
        xSphereHitsSphere(&a->sph, &b->sph, c);
        break;
    case pair_code(BOX, SPH):
        xBoxHitsSphere(&a->box.box, &b->sph, c);
        break;
    case pair_code(CYL, SPH):
        xCylinderHitsSphere(&a->cyl, &b->sph, c);
        break;
    case pair_code(OBB, SPH):
        // The sphere is b here, and it still goes first, so the record is written from b's side.
        xBoundSphereHitsOBB(&b->sph, &a->box.box, a->mat, c);
        break;
    case pair_code(SPH, BOX):
        xSphereHitsBox(&a->sph, &b->box.box, c);
        break;
    case pair_code(BOX, BOX):
        // Boxes report overlap only, as the oriented-box pairs do.
        xBoxHitsObb(&a->box.box, &b->box.box, &g_I3, c);
        break;
    case pair_code(OBB, BOX):
        // The oriented box has to come second, together with its matrix, so the operands are
        // swapped.
        xBoxHitsObb(&b->box.box, &a->box.box, a->mat, c);
        break;
    case pair_code(SPH, CYL):
        xSphereHitsVCylinder(&a->sph, &b->cyl, c);
        break;
    case pair_code(BOX, CYL):
    case pair_code(OBB, CYL):
    {
        // Overlap only, against the cylinder's axis-aligned box.
        xBox cylbox;
        // The box is wider than the round shape: at radius 1 its vertical edges stand 1.41 from
        // the axis, so something near such an edge can be reported without touching the cylinder
        // itself.
        xBoundGetBox(cylbox, *b);
        if (a->type == k_XBOUNDTYPE_BOX)
        {
            xBoxHitsObb(&cylbox, &a->box.box, &g_I3, c);
        }
        else
        {
            xBoxHitsObb(&cylbox, &a->box.box, a->mat, c);
        }
        break;
    }
    case pair_code(SPH, OBB):
        xBoundSphereHitsOBB(&a->sph, &b->box.box, b->mat, c);
        break;
    case pair_code(BOX, OBB):
        xBoxHitsObb(&a->box.box, &b->box.box, b->mat, c);
        break;
    case pair_code(OBB, OBB):
        xObbHitsObb(&a->box.box, a->mat, &b->box.box, b->mat, c);
        break;
    default:
        // A pair that passes the cull but has no case, such as two cylinders, leaves the record as
        // the caller passed it.
        DBprintf(DBML_DBG, "xBoundHitsBound: unsupported collision type - bound %d vs [ANY]\n", (int)a->type);
        break;
    }
}

void xBoundHitsModel(const xBound* b, const xModelInstance* m, xCollis* colls, u8 count, f32 f)
{
    xASSERT(b);
    xASSERT(m);
    xASSERT(colls);
    if (b->type == k_XBOUNDTYPE_SPHERE)
    {
        // Preinstanced models are refused even where the assertion lets the call run on; `colls`
        // is then left as it was.
        const bool pre = xModelIsPreinstanced(m);
        xASSERTMSG(!pre, "!xModelIsPreinstanced(m)");
        if (!pre)
        {
            xSphereHitsModel3(&b->sph, m, colls, count, f);
        }
        return;
    }
    DBprintf(DBML_DBG, "xBoundHitsModel: unsupported collision type - bound %d vs [ANY]\n", (int)b->type);
}

void xSphereHitsBound(const xSphere* o, const xBound* b, xCollis* c)
{
    xASSERTMSG(o, "o != 0");
    xASSERTMSG(b, "b != 0");
    xASSERTMSG(c, "c != 0");
    // A bare sphere carries no cull code, so the shape test runs straight away. A type without a
    // case leaves the record as it was.
    switch (b->type)
    {
    case k_XBOUNDTYPE_SPHERE:
        xSphereHitsSphere(o, &b->sph, c);
        break;
    case k_XBOUNDTYPE_BOX:
        xSphereHitsBox(o, &b->box.box, c);
        break;
    case k_XBOUNDTYPE_OBB:
        xBoundSphereHitsOBB(o, &b->box.box, b->mat, c);
        break;
    default:
        DBprintf(DBML_DBG, "xBoundHitsBound: unsupported collision type - sphere bound vs %d\n", (int)b->type);
        break;
    }
}

void xBoundSphereHitsOBB(const xSphere* s, const xBox* box, const xMat4x3* mat, xCollis* c)
{
    xSphereHitsOBB_nu(s, box, mat, c);
}

void xRayHitsBound(const xRay3* r, const xBound* b, xCollis* c)
{
    xASSERT(r);
    xASSERT(b);
    xASSERT(c);

    // The primitive ray tests fill in the ray's default limits; they work on
    // a copy so that the caller's ray stays as it was.
    xRay3 ray = *r;
    xIsect isx = {};
    bool tested = true;
    switch (b->type)
    {
    case k_XBOUNDTYPE_SPHERE:
        iSphereIsectRay(&b->sph, &ray, &isx);
        break;
    case k_XBOUNDTYPE_BOX:
        iBoxIsectRay(&b->box.box, &ray, &isx);
        break;
    case k_XBOUNDTYPE_OBB:
        // This helper keeps the ray's length in the box's space, so isx.dist can be copied to the
        // record as it is, even when the matrix carries scale.
        xBoundOBBIsectRay(&b->box.box, b->mat, &ray, &isx);
        break;
    case k_XBOUNDTYPE_CYL:
        tested = false;
        break;
    default:
        DBprintf(DBML_DBG, "xRayHitsBound: unsupported bound type %d\n", (int)b->type);
        tested = false;
        break;
    }

    // A bound that runs no test (cylinder, invalid type) is a miss rather
    // than the hit an all-zero intersection record would read as.
    if (tested && isx.penned <= 0.0f)
    {
        c->flags |= k_HIT_IT;
        // For both fields zero or less means yes: `penned` for a hit, `contained` for the inside
        // case. The distance is written only on a hit, so after a miss c->dist is an old value.
        if (isx.contained <= 0.0f)
        {
            c->flags |= k_HIT_INSIDE;
        }
        c->dist = isx.dist;
    }
    else
    {
        c->flags &= ~k_HIT_IT;
    }
}

void xVecHitsBound(const xVec3* v, const xBound* b, xCollis* c)
{
    xASSERT(v);
    xASSERT(b);
    xASSERT(c);

    xIsect isx = {};
    bool tested = true;
    switch (b->type)
    {
    case k_XBOUNDTYPE_SPHERE:
        iSphereIsectVec(&b->sph, v, &isx);
        break;
    case k_XBOUNDTYPE_BOX:
        iBoxIsectVec(&b->box.box, v, &isx);
        break;
    case k_XBOUNDTYPE_OBB:
    {
        xVec3 local;
        // The point is moved to the box, not the box to the point, so that the plain axis-aligned
        // test can be used on the local corners.
        xMat4x3ToLocal(&local, b->mat, v);
        iBoxIsectVec(&b->box.box, &local, &isx);
        break;
    }
    case k_XBOUNDTYPE_CYL:
        tested = false;
        break;
    default:
        DBprintf(DBML_DBG, "xVecHitsBound: unsupported bound type %d\n", (int)b->type);
        tested = false;
        break;
    }

    // Only the hit bit is written; this test gives no distance.
    if (tested && isx.penned <= 0.0f)
    {
        c->flags |= k_HIT_IT;
    }
    else
    {
        c->flags &= ~k_HIT_IT;
    }
}

// Tests without a record ------------------------------------------------------

bool xBoundHitsBound(const xBound& a, const xBound& b)
{
    // The cull codes are not read, so this also works for bounds whose code was not refreshed. A
    // cylinder on either side gives false.
    switch (pair_code(a.type, b.type))
    {
    case pair_code(SPH, SPH):
        return xSphereHitsSphere(a.sph, b.sph);
    case pair_code(BOX, SPH):
        return xSphereHitsBox(b.sph, a.box.box);
    case pair_code(OBB, SPH):
        return xSphereHitsOBB(b.sph, a.box.box, *a.mat);
    case pair_code(SPH, BOX):
        return xSphereHitsBox(a.sph, b.box.box);
    case pair_code(BOX, BOX):
        return xBoxHitsBox(a.box.box, b.box.box);
    case pair_code(OBB, BOX):
        // The world box passes as an oriented one with the identity matrix, so one test serves
        // every mix of the two.
        return xOBBHitsOBB(a.box.box, *a.mat, b.box.box, g_I3);
    case pair_code(SPH, OBB):
        return xSphereHitsOBB(a.sph, b.box.box, *b.mat);
    case pair_code(BOX, OBB):
        return xOBBHitsOBB(a.box.box, g_I3, b.box.box, *b.mat);
    case pair_code(OBB, OBB):
        return xOBBHitsOBB(a.box.box, *a.mat, b.box.box, *b.mat);
    default:
        DBprintf(DBML_DBG, "xBoundHitsBound: unsupported collision type - bound %d vs bound %d\n", (int)a.type,
                 (int)b.type);
        return false;
    }
}

bool xSphereHitsBound(const xVec3& center, f32 r, const xBound& b)
{
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        return xSphereHitsSphere(center, r, b.sph.center, b.sph.r);
    case k_XBOUNDTYPE_BOX:
        return xSphereHitsBox(center, r, b.box.box);
    case k_XBOUNDTYPE_OBB:
        return xSphereHitsOBB(center, r, b.box.box, *b.mat);
    default:
        DBprintf(DBML_DBG, "xSphereHitsBound: unsupported collision type - sphere bound vs %d\n", (int)b.type);
        return false;
    }
}

bool xOBBHitsBound(const xBox& box, const xMat4x3& mat, const xBound& b)
{
    // Unsupported types, cylinders among them, answer false without the message the sphere test
    // prints.
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
        return xSphereHitsOBB(b.sph.center, b.sph.r, box, mat);
    case k_XBOUNDTYPE_BOX:
        return xOBBHitsOBB(b.box.box, g_I3, box, mat);
    case k_XBOUNDTYPE_OBB:
        return xOBBHitsOBB(b.box.box, *b.mat, box, mat);
    default:
        return false;
    }
}

bool xSphereHitsOBB(const xVec3& c, f32 r, const xBox& box, const xMat4x3& mat)
{
    xVec3 local;
    xMat4x3ToLocal(&local, &mat, &c);
    return xSphereHitsBox(local, r, box);
}

bool xOBBHitsTriangle(const xBox& box, const xMat4x3& mat, const xVec3* tri)
{
    // This is a separating axis test over 13 axes: the triangle's normal, the three rows, and the
    // nine cross products of a row with an edge. One axis with a gap proves a miss; only when all
    // 13 show none is it a hit.
    const xVec3 e = half_extents(box);
    xVec3 mid = box.lower;
    mid += e;
    xVec3 center;
    xMat4x3ToWorld(&center, &mat, &mid);

    const xVec3& p0 = tri[0];
    const xVec3& p1 = tri[1];
    const xVec3& p2 = tri[2];
    xVec3 edge[3];
    edge[0].Sub(p1, p0);
    edge[1].Sub(p2, p1);
    edge[2].Sub(p0, p2);

    // The rows are used as they are: a scaled row scales its share of the
    // box's projected radius.
    const xVec3* rows[3] = {&mat.right, &mat.up, &mat.at};
    auto separates = [&](const xVec3& A) {
        // `rho` is half the width of the box's shadow on A and `s` its middle; the triangle's
        // shadow runs from `lo` to `hi`. For half extents of 1, unit rows, a centre at the origin
        // and A = right, the box covers -1 to 1, so a triangle with x from 2 to 3 is apart. A need
        // not have unit length, as both shadows stretch alike.
        const f32 rho = e.x * xabs(mat.right.dot(A)) + e.y * xabs(mat.up.dot(A)) + e.z * xabs(mat.at.dot(A));
        const f32 s = center.dot(A);
        const f32 d0 = p0.dot(A);
        const f32 d1 = p1.dot(A);
        const f32 d2 = p2.dot(A);
        const f32 lo = d0 < d1 ? (d0 < d2 ? d0 : d2) : (d1 < d2 ? d1 : d2);
        const f32 hi = d0 > d1 ? (d0 > d2 ? d0 : d2) : (d1 > d2 ? d1 : d2);
        // The comparisons are strict, so touching counts as a hit. An edge parallel to a row
        // yields a zero axis; all values are then 0 and nothing is separated, so that case needs
        // no check of its own.
        return s - rho > hi || lo > s + rho;
    };

    xVec3 axis;
    axis.cross(edge[1], edge[0]);
    if (separates(axis))
    {
        return false;
    }
    for (const xVec3* row : rows)
    {
        if (separates(*row))
        {
            return false;
        }
    }
    for (const xVec3* row : rows)
    {
        for (const xVec3& ed : edge)
        {
            axis.cross(*row, ed);
            if (separates(axis))
            {
                return false;
            }
        }
    }
    return true;
}

void xBoundOBBIsectRay(const xBox* box, const xMat4x3* mat, const xRay3* ray, xIsect* isx)
{
    xASSERT(box);
    xASSERT(mat);
    xASSERT(ray);
    xASSERT(isx);

    // Split the matrix into a rigid part and per-axis scales, and move the
    // scales onto the box, so that the ray keeps its length in local space.
    xMat4x3 unit = *mat;
    // Turns a row into a unit row and returns its old length: a row of length 2 returns 2, and a
    // box face at 3 then moves to 6. A row already near unit length is kept untouched. One near
    // zero cannot be normalised, so it becomes the unit Y axis with scale 0, which flattens the
    // box on that axis.
    auto split = [](xVec3& row) {
        const f32 q = row.length2();
        if (xabs(q - 1.0f) <= 0.00001f)
        {
            return 1.0f;
        }
        if (xabs(q) <= 0.00001f)
        {
            row = xVec3::m_UnitAxisY;
            return 0.0f;
        }
        const f32 s = xsqrt(q);
        row *= 1.0f / s;
        return s;
    };
    const f32 sx = split(unit.right);
    const f32 sy = split(unit.up);
    const f32 sz = split(unit.at);

    xBox scaled;
    scaled.upper.assign(box->upper.x * sx, box->upper.y * sy, box->upper.z * sz);
    scaled.lower.assign(box->lower.x * sx, box->lower.y * sy, box->lower.z * sz);

    xRay3 local;
    // The rows must have been split by now. The origin takes the matrix's position into account,
    // the direction only its rows.
    xMat4x3ToLocal(&local.origin, &unit, &ray->origin);
    xMat3x3Tolocal(&local.dir, &unit, &ray->dir);
    // The limits carry over unchanged, because a rigid transform keeps lengths.
    local.min_t = ray->min_t;
    local.max_t = ray->max_t;
    local.flags = ray->flags;
    iBoxIsectRay(&scaled, &local, isx);
}

// Debug drawing ---------------------------------------------------------------

void xBoundDraw(const xBound* b)
{
    switch (b->type)
    {
    case k_XBOUNDTYPE_SPHERE:
        xDrawSphere2(&b->sph, 12);
        break;
    case k_XBOUNDTYPE_BOX:
        xDrawBox(&b->box.box);
        break;
    case k_XBOUNDTYPE_OBB:
        xDrawOBB(&b->box.box, b->mat);
        break;
    case k_XBOUNDTYPE_CYL:
        break;
    default:
        DBprintf(DBML_DBG, "xBoundDraw: unsupported bound type %d\n", (int)b->type);
        break;
    }
}

bool xRayHitsBoundGrown(const xRay3& ray, const xBound& b, f32 grow)
{
    switch (b.type)
    {
    case k_XBOUNDTYPE_SPHERE:
    {
        xSphere s = b.sph;
        s.r += grow;
        return xRayHitsSphereFast(&ray, &s);
    }
    case k_XBOUNDTYPE_BOX:
    {
        xBox box = b.box.box;
        box.lower -= grow;
        box.upper += grow;
        return xRayHitsBoxFast(&ray, &box);
    }
    case k_XBOUNDTYPE_OBB:
    {
        if (b.mat == nullptr)
        {
            return false;
        }
        const xMat4x3& m = *b.mat;
        const f32 ms = m.right.length();
        // Written as a negation so that a NaN length is refused as well, before the divisions by
        // `ms` below.
        if (!(ms > 0.0f))
        {
            return false;
        }
        xRay3 local = ray;
        xMat4x3ToLocal(&local.origin, &m, &ray.origin);
        xVec3 d;
        xMat3x3LMulVec(&d, &m, &ray.dir);
        // With the direction back at unit length, distances along the local ray count in local
        // units, so world lengths are divided by the scale: at scale 2 a max_t of 10 becomes 5 and
        // a growth of 1 becomes 0.5.
        xVec3NormalizeSafe(local.dir, d);
        local.min_t = ray.min_t / ms;
        local.max_t = ray.max_t / ms;
        xBox box = b.box.box;
        box.lower -= grow / ms;
        box.upper += grow / ms;
        return xRayHitsBoxFast(&local, &box);
    }
    default:
        return false;
    }
}
