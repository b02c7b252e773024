/*
 * Tests points, spheres and rays against spheres, upright cylinders and axis-aligned boxes, and
 * grows bounding spheres and boxes. Where a test sets penned, a positive value is a miss and a
 * negative one a hit. The sphere-growing functions run the matching test first and build on its
 * norm and dist, an offset that is not scaled to unit length and its length. Both ray tests fill
 * in the ray's default range, work out where the line enters and leaves the shape, and let
 * ray_two_roots judge that pair against the range. Some paths leave dist, norm or contained as the
 * caller had them, so penned is read first.
 */
#include "iMath3.h"

#include "xDebug.h"
#include "xMat.h"
#include "xMath.h"

#include <algorithm>

void iMath3Init()
{
}

// Gives a box of zero size on the point, for iBoxBoundVec to grow; starting from a zeroed box
// would pull the world origin into the bounds.
void iBoxInitBoundVec(xBox* o, const xVec3* v)
{
    xASSERT(o && v);
    o->upper = *v;
    o->lower = *v;
}

void iBoxBoundVec(xBox* o, const xBox* box, const xVec3* v)
{
    xASSERT(o && box && v);
    // Copies come first because o may be box and v may point at one of its corners; writing lower
    // would then change the point before upper is worked out.
    const xBox b = *box;
    const xVec3 p = *v;
    xVec3Init(&o->lower, std::min(b.lower.x, p.x), std::min(b.lower.y, p.y), std::min(b.lower.z, p.z));
    xVec3Init(&o->upper, std::max(b.upper.x, p.x), std::max(b.upper.y, p.y), std::max(b.upper.z, p.z));
}

void iSphereInitBoundVec(xSphere* o, const xVec3* v)
{
    xASSERT(o && v);
    o->center = *v;
    o->r = 0.00001f;
}

void iSphereInitBoundOBB(xSphere* o, const xBox* box, const xMat4x3* m)
{
    xASSERT(o && box && m);
    xVec3 mid;
    xVec3Add(&mid, &box->upper, &box->lower);
    xVec3SMulBy(&mid, 0.5f);
    xVec3 h;
    xVec3Sub(&h, &box->upper, &mid);
    // Squared length of the half diagonal after the transform. The cross terms are left out, so
    // the matrix axes must be perpendicular, though they may be scaled: half extents 1, 2, 2 on
    // unit axes give 9, a radius of 3.
    const f32 r2 =
        h.x * h.x * xVec3Length2(&m->right) + h.y * h.y * xVec3Length2(&m->up) + h.z * h.z * xVec3Length2(&m->at);
    xMat4x3ToWorld(&o->center, m, &mid);
    o->r = xsqrt(r2);
}

void iSphereBoundVec(xSphere* o, const xSphere* s, const xVec3* v)
{
    xASSERT(o && s && v);
    xIsect isx;
    iSphereIsectVec(s, v, &isx);
    if (isx.penned <= 0.0f)
    {
        *o = *s;
        return;
    }
    const f32 len = isx.dist;
    if (len == 0.0f)
    {
        // Only a negative radius gets here; nothing to grow toward.
        *o = *s;
        return;
    }
    const f32 r = s->r;
    xVec3 c = s->center;
    // Moves the centre toward the point so that the far side of the old sphere stays on the new
    // surface. norm has length len, hence the division. With r = 2 and a point 6 away the factor
    // is 4/12, a move of 2, and the radius becomes 4.
    xVec3AddScaled(&c, &isx.norm, (len - r) / (2.0f * len));
    o->center = c;
    o->r = 0.5f * (len + r);
}

void iSphereBoundSphere(xSphere* o, const xSphere* a, const xSphere* b)
{
    xASSERT(o && a && b);
    xIsect isx;
    iSphereIsectSphere(a, b, &isx);
    const f32 len = isx.dist;
    const f32 ra = a->r;
    const f32 rb = b->r;
    if (isx.contained <= 0.0f)
    {
        // b's centre lies within a. a is the answer only when b lies wholly
        // inside it; a b reaching beyond a gets the enclosing sphere below.
        if (len + rb <= ra)
        {
            *o = *a;
            return;
        }
        // The general formula divides by len, so spheres with a common centre must be settled
        // before it.
        if (len == 0.0f)
        {
            *o = *b; // concentric, b the larger
            return;
        }
    }
    // Here a lies wholly inside b. In the equal case the formula below gives b too: the factor is
    // 1 and the radius rb.
    if (len + ra < rb)
    {
        *o = *b;
        return;
    }
    xVec3 c = a->center;
    // The new sphere spans from the far side of a to the far side of b. With ra = 2, rb = 1 and
    // len = 5 the factor is 4/10, a move of 2, and the radius is 4.
    xVec3AddScaled(&c, &isx.norm, (rb + len - ra) / (2.0f * len));
    o->center = c;
    o->r = 0.5f * (len + ra + rb);
}

void iSphereIsectVec(const xSphere* s, const xVec3* v, xIsect* isx)
{
    xASSERT(s && v && isx);
    xVec3Sub(&isx->norm, v, &s->center);
    isx->dist = xVec3Length(&isx->norm);
    isx->penned = isx->dist - s->r;
}

void iSphereIsectSphere(const xSphere* a, const xSphere* b, xIsect* isx)
{
    xASSERT(a && b && isx);
    xVec3Sub(&isx->norm, &b->center, &a->center);
    isx->dist = xVec3Length(&isx->norm);
    isx->penned = isx->dist - a->r - b->r;
    // Leaves b's radius out, so a negative value tells that b's centre is inside a, not all of b.
    // Radii 3 and 2 at distance 2 give -1, yet b reaches 4 from a's centre.
    isx->contained = isx->dist - a->r;
}

// Range defaults of the ray tests: 0 and 1 unless the caller set them.
static void ray_defaults(xRay3* ray)
{
    // Writes to the caller's ray but leaves the flag clear, so the next test on the same ray fills
    // the default in again.
    if (!(ray->flags & XRAY3_USE_MIN))
    {
        ray->min_t = 0.0f;
    }
    if (!(ray->flags & XRAY3_USE_MAX))
    {
        ray->max_t = 1.0f;
    }
}

// Result of a line that is inside the shape between the parameters x1 and
// x2 (x1 <= x2).
static void ray_two_roots(const xRay3* ray, f32 x1, f32 x2, xIsect* isx)
{
    if (x1 < ray->min_t)
    {
        // The exit is not compared with max_t: a ray that starts inside is a hit even when it ends
        // before the surface, and dist may then exceed max_t.
        isx->dist = x2;
        if (x2 < ray->min_t)
        {
            isx->penned = 1.0f;
            isx->contained = 1.0f;
        }
        else
        {
            // Starts inside: the exit is reported.
            isx->penned = -1.0f;
            isx->contained = -1.0f;
        }
    }
    else if (x1 <= ray->max_t)
    {
        isx->dist = x1;
        isx->penned = -1.0f;
        isx->contained = 1.0f;
    }
    else
    {
        isx->dist = x1;
        isx->penned = 1.0f;
        isx->contained = 1.0f;
    }
}

void iSphereIsectRay(const xSphere* s, xRay3* ray, xIsect* isx)
{
    xASSERT(s && ray && isx);
    const f32 a = xVec3Dot(&ray->dir, &ray->dir);
    xMATH_VALIDATE(xabs(a - 1) < 1e-3f);
    ray_defaults(ray);

    xVec3Sub(&isx->norm, &ray->origin, &s->center);
    // Coefficients of |norm + t*dir|^2 = r^2 in t. From (-3,0,0) along +x at a unit sphere on the
    // origin, a = 1, b = -6, c = 8 and the roots are 2 and 4: a miss with the default max_t of 1,
    // a hit at 2 with max_t = 5.
    const f32 b = 2.0f * xVec3Dot(&isx->norm, &ray->dir);
    const f32 c = xVec3Dot(&isx->norm, &isx->norm) - s->r * s->r;

    if (a == 0.0f)
    {
        // A ray of zero length is its origin: inside or not, for every t
        // (reported as the box test reports a ray that never leaves).
        if (c <= 0.0f)
        {
            ray_two_roots(ray, -1e38f, 1e38f, isx);
        }
        else
        {
            isx->penned = 1.0f;
            isx->contained = 1.0f;
        }
        return;
    }

    f32 x1 = 0.0f;
    f32 x2 = 0.0f;
    const s32 roots = xMathSolveQuadratic(a, b, c, &x1, &x2);
    if (roots == 0)
    {
        isx->penned = 1.0f;
        isx->contained = 1.0f;
    }
    else if (roots == 1)
    {
        isx->dist = x1;
        isx->penned = (x1 >= ray->min_t && x1 <= ray->max_t) ? -1.0f : 1.0f;
        isx->contained = 1.0f;
    }
    else
    {
        ray_two_roots(ray, x1, x2, isx);
    }
}

void iCylinderIsectVec(const xCylinder* c, const xVec3* v, xIsect* isx)
{
    xASSERT(c && v && isx);
    // h is half the height: a centre at y = 5 with h = 2 covers 3 to 7. Points on the surface
    // count as inside.
    const bool inside = v->y >= c->center.y - c->h && v->y <= c->center.y + c->h &&
                        xVec2Dist(c->center.x, c->center.z, v->x, v->z) <= c->r;
    isx->penned = inside ? -1.0f : 1.0f;
}

void iBoxIsectVec(const xBox* box, const xVec3* v, xIsect* isx)
{
    xASSERT(box && v && isx);
    const bool inside = v->x >= box->lower.x && v->x <= box->upper.x && v->y >= box->lower.y && v->y <= box->upper.y &&
                        v->z >= box->lower.z && v->z <= box->upper.z;
    isx->penned = inside ? -1.0f : 1.0f;
}

// Region index (0 below, 1 within, 2 above) and offset to the box on one axis.
static int box_axis(f32 p, f32 lo, f32 hi, f32* toBox)
{
    // The offset is signed so that p plus the offset lies on the box: for an extent of 2 to 6, p =
    // 1 gives 1 and p = 9 gives -3.
    if (p < lo)
    {
        *toBox = lo - p;
        return 0;
    }
    if (p > hi)
    {
        *toBox = hi - p;
        return 2;
    }
    *toBox = 0.0f;
    return 1;
}

void iBoxVecDist(const xBox* box, const xVec3* v, xIsect* isx)
{
    xASSERT(box && v && isx);
    const int ix = box_axis(v->x, box->lower.x, box->upper.x, &isx->norm.x);
    const int iy = box_axis(v->y, box->lower.y, box->upper.y, &isx->norm.y);
    const int iz = box_axis(v->z, box->lower.z, box->upper.z, &isx->norm.z);
    const int outside = (ix != 1) + (iy != 1) + (iz != 1);
    if (outside != 0)
    {
        // Above on x, within on y and below on z gives 9*2 + 3*1 + 0 = 21, outside on two axes and
        // so an edge. The largest value, 26, fits the five bits.
        const u32 region = static_cast<u32>(9 * ix + 3 * iy + iz);
        isx->flags = (isx->flags & ~XISECT_BOX_REGION_MASK) | (region << XISECT_BOX_REGION_SHIFT);
        isx->flags |= outside == 3 ? XISECT_BOX_CORNER : (outside == 2 ? XISECT_BOX_EDGE : XISECT_BOX_FACE);
    }
    isx->dist = xVec3Length(&isx->norm);
}

// Overlap code of the extent [q - r, q + r] with [lower, upper] on one axis;
// 2 and 5 mean no overlap.
static u32 sphere_axis_code(f32 q, f32 r, f32 lower, f32 upper)
{
    // 0 overhangs both ends, 1 the lower end, 4 the upper end, and 3 lies within. The comparisons
    // are strict, so an extent that just touches the box counts as overlapping.
    const f32 lo = q - r;
    const f32 hi = q + r;
    if (lo < lower)
    {
        if (hi < lower)
        {
            return 2;
        }
        return hi > upper ? 0 : 1;
    }
    if (lo > upper)
    {
        return 5;
    }
    return hi > upper ? 4 : 3;
}

void iBoxIsectSphere(const xBox* box, const xSphere* s, xIsect* isx)
{
    xASSERT(box && s && isx);
    const u32 cx = sphere_axis_code(s->center.x, s->r, box->lower.x, box->upper.x);
    const u32 cy = sphere_axis_code(s->center.y, s->r, box->lower.y, box->upper.y);
    const u32 cz = sphere_axis_code(s->center.z, s->r, box->lower.z, box->upper.z);
    if (cx == 2 || cx == 5 || cy == 2 || cy == 5 || cz == 2 || cz == 5)
    {
        isx->penned = 1.0f;
        return;
    }
    iBoxIsectVec(box, &s->center, isx);
    if (isx->penned <= 0.0f)
    {
        xVec3 mid;
        xVec3Add(&mid, &box->upper, &box->lower);
        xVec3SMulBy(&mid, 0.5f);
        isx->penned = -1.0f;
        isx->contained = -1.0f;
        // With the sphere's centre in the box, norm runs from the box's centre to the sphere's; on
        // the path below it runs from the sphere's centre to the nearest point of the box.
        xVec3Sub(&isx->norm, &s->center, &mid);
        isx->dist = xVec3Length(&isx->norm);
        return;
    }
    // Must precede iBoxVecDist, which keeps these low bits and adds the region above them; the
    // plain assignment clears what an earlier test left.
    isx->flags = cx | (cy << 4) | (cz << 8);
    iBoxVecDist(box, &s->center, isx);
    // Overlap on all three axes does not prove a hit near an edge or corner. A centre 3 beyond one
    // face and 4 beyond another with radius 4.5 passes the axis codes, but the distance is 5 and
    // penned 0.5.
    isx->penned = isx->dist - s->r;
    isx->contained = 1.0f;
}

bool ClipPlane(f32 denom, f32 numer, f32& t0, f32& t1)
{
    // Keeps the t for which denom * t >= numer. A positive denom makes that a lower limit and
    // raises t0, a negative one an upper limit and lowers t1; at 0 the line runs parallel and is
    // wholly in or out.
    if (denom > 0.0f)
    {
        if (numer > denom * t1)
        {
            return false;
        }
        if (numer > denom * t0)
        {
            t0 = numer / denom;
        }
        return true;
    }
    if (denom < 0.0f)
    {
        if (numer > denom * t0)
        {
            return false;
        }
        if (numer > denom * t1)
        {
            t1 = numer / denom;
        }
        return true;
    }
    return numer <= 0.0f;
}

bool ClipBox(const xVec3& extent, const xVec3& origin, const xVec3& dir, f32& t0, f32& t1)
{
    // Two opposite planes for each axis. With extent 1, origin -3 and direction 1 on x, the first
    // raises t0 to 2 and the second lowers t1 to 4.
    return ClipPlane(dir.x, -origin.x - extent.x, t0, t1) && ClipPlane(-dir.x, origin.x - extent.x, t0, t1) &&
           ClipPlane(dir.y, -origin.y - extent.y, t0, t1) && ClipPlane(-dir.y, origin.y - extent.y, t0, t1) &&
           ClipPlane(dir.z, -origin.z - extent.z, t0, t1) && ClipPlane(-dir.z, origin.z - extent.z, t0, t1);
}

void iBoxIsectRay(const xBox* box, xRay3* ray, xIsect* isx)
{
    xASSERT(box && ray && isx);
    const f32 a = xVec3Dot(&ray->dir, &ray->dir);
    xMATH_VALIDATE(xabs(a - 1) < 1e-3f);
    ray_defaults(ray);

    xVec3 extent;
    xVec3Sub(&extent, &box->upper, &box->lower);
    xVec3SMulBy(&extent, 0.5f);
    xVec3 mid;
    xVec3Add(&mid, &box->upper, &box->lower);
    xVec3SMulBy(&mid, 0.5f);
    xVec3 origin;
    xVec3Sub(&origin, &ray->origin, &mid);

    // The whole line is clipped, not the ray's range; ray_two_roots needs an entry before min_t to
    // recognise a start inside the box.
    f32 t0 = -1e38f;
    f32 t1 = 1e38f;
    if (!ClipBox(extent, origin, ray->dir, t0, t1))
    {
        isx->penned = 1.0f;
        isx->contained = 1.0f;
        return;
    }
    ray_two_roots(ray, t0, t1, isx);
}
