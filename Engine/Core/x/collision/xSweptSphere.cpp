/*
 * Prepares the sweep record, resets it, tests it against a sphere and turns the nearest hit into a
 * position, normal and tangent. Preparation sets curdist to the full length; a test lowers curdist
 * and writes worldContact when it finds a nearer hit, and xSweptSphereGetResults derives the rest
 * from those two. The order is therefore prepare, test, get results, with a reset between two
 * series of tests on the same sweep.
 */
#include "xSweptSphere.h"

#include "xBox.h"
#include "xDebug.h"
#include "xMathInlines.h"

#include <cmath>

namespace
{
// Shared tail of both preparations once the sweep is known to be long
// enough.
void PrepareBounds(xSweptSphere& sws)
{
    sws.curdist = sws.dist;
    sws.init_collide = 0;
    xCapsule cap;
    cap.start = sws.start;
    cap.end = sws.end;
    cap.r = sws.radius;
    xBoxInitBoundCapsule(&sws.box, &cap);
    // The cull data is computed from the box, so the box has to be filled first.
    xQuickCullForBox(&sws.qcd, &sws.box);
}

void ClearNaN(f32& v)
{
    if (std::isnan(v))
    {
        xFAIL("NAN");
        v = 0.0f;
    }
}
} // namespace

void xSweptSpherePrepare(xSweptSphere& sws, const xVec3& start, const xVec3& dir, f32 dist, f32 radius, u16 filterFlags)
{
    sws.detect_initial_penetration = 0;
    sws.xEntFilterFlags = filterFlags;
    sws.jsp = nullptr;
    sws.bspTriangle = nullptr;
    sws.type = exCOLLIDESPHEREHITTYPE_UNKNOWN;
    sws.start = start;
    sws.end.AddScale(start, dir, dist);
    sws.radius = radius;
    sws.optr = nullptr;
    sws.mptr = nullptr;
    sws.dist = dist;
    // The early return leaves dir, box and qcd unset for this sweep, so nothing may rely on them
    // when dist is 0.
    if (dist < 0.0001f)
    {
        // Every later test reports nothing.
        sws.dist = 0.0f;
        sws.curdist = 0.0f;
        return;
    }
    sws.dir = dir;
    PrepareBounds(sws);
}

void xSweptSpherePrepare(xSweptSphere* sws, const xVec3* start, const xVec3* end, f32 radius, u16 filterFlags)
{
    sws->xEntFilterFlags = filterFlags;
    sws->jsp = nullptr;
    sws->bspTriangle = nullptr;
    sws->type = exCOLLIDESPHEREHITTYPE_UNKNOWN;
    sws->start = *start;
    sws->end = *end;
    sws->radius = radius;
    sws->optr = nullptr;
    sws->mptr = nullptr;
    xVec3 d;
    d.Sub(*end, *start);
    xVec3 dir;
    sws->dist = xVec3NormalizeSafe(dir, d);
    if (sws->dist < 0.0001f)
    {
        sws->dist = 0.0f;
        sws->curdist = 0.0f;
        return;
    }
    sws->detect_initial_penetration = 0;
    sws->dir = dir;
    PrepareBounds(*sws);
}

// Gives curdist the full length back and keeps the prepared path, box and filter. A sweep prepared
// as too short stays dead, since its dist is 0.
void xSweptSphereResetCollision(xSweptSphere* sws)
{
    sws->curdist = sws->dist;
    sws->optr = nullptr;
    sws->mptr = nullptr;
    sws->init_collide = 0;
    sws->bspTriangle = nullptr;
    sws->type = exCOLLIDESPHEREHITTYPE_UNKNOWN;
}

bool xSweptSphereToSphere(xSweptSphere& sws, const xVec3& center, f32 radius)
{
    xVec3 t = center;
    ClearNaN(t.x);
    ClearNaN(t.y);
    ClearNaN(t.z);
    ClearNaN(sws.start.x);
    ClearNaN(sws.start.y);
    ClearNaN(sws.start.z);
    if (sws.curdist <= 0.0f)
    {
        return false;
    }

    xVec3 d;
    d.Sub(t, sws.start);
    const f32 a = d.dot(sws.dir);
    if (a < 0.001f)
    {
        return false; // not ahead of the sweep
    }
    xVec3 p;
    p.AddScale(d, sws.dir, -a); // the part of d across the sweep
    const f32 R = sws.radius + radius;
    const f32 p2 = p.length2();
    // The margin drops grazing paths and keeps the number under the root below positive.
    if (p2 + 0.0001f >= R * R)
    {
        return false;
    }
    // Half the chord that the path cuts through a sphere of radius R, so contact comes h before
    // the closest approach. Radius 1 from the origin along +x against radius 4 at (10, 3, 0): R 5,
    // a 10, p2 9, h 4, along 6, and the contact is (6.8, 0.6, 0).
    const f32 h = xsqrt(R * R - p2);
    const f32 along = a - h;
    if (along < 0.0001f)
    {
        // Touching or overlapping at the start: the contact divides the
        // centre line in the ratio of the radii.
        sws.curdist = 0.0f;
        xVec3 n = d;
        const f32 len = n.length();
        n.normalize();
        sws.worldContact.AddScale(t, n, -len * radius / R);
        return true;
    }
    if (along >= sws.curdist)
    {
        return false;
    }
    sws.curdist = along;
    const f32 k = sws.radius / R;
    sws.worldContact = sws.start;
    sws.worldContact.AddScale(p, k);
    sws.worldContact.AddScale(sws.dir, along + k * h);
    return true;
}

xSweptSphere::xSweptSphere(const xVec3& s, const xVec3& e, f32 r, u16 filterFlags)
{
    xSweptSpherePrepare(this, &s, &e, r, filterFlags);
}

void xSweptSphereDetectInitialPenetration(xSweptSphere& sws)
{
    sws.detect_initial_penetration = 1;
}

namespace
{
// A unit vector across `dir` (dir is a unit vector).
xVec3 AcrossDir(const xVec3& dir)
{
    xVec3 axis;
    // The axis must not be near parallel to dir, or the cross product would shrink towards zero
    // and have no usable direction.
    if (dir.x > 0.8f || dir.x < -0.8f)
    {
        axis.assign(0.0f, 1.0f, 0.0f);
    }
    else
    {
        axis.assign(1.0f, 0.0f, 0.0f);
    }
    xVec3 right;
    right.cross(dir, axis);
    xVec3NormalizeSafe(right);
    return right;
}
} // namespace

void xSweptSphereGetResults(xSweptSphere& sws)
{
    sws.hitIt = 0;
    // After an initial overlap xSweptSphereToEnv has already written position, contact and normal;
    // they are kept and hitIt stays 0.
    if (sws.init_collide || sws.dist == 0.0f || sws.curdist == sws.dist)
    {
        return;
    }
    sws.hitIt = 1;
    sws.worldPos.AddScale(sws.start, sws.dir, sws.curdist);
    xVec3 n;
    n.Sub(sws.worldPos, sws.worldContact);
    xVec3NormalizeSafe(sws.worldNormal, n);
    xVec3 t;
    t.cross(sws.dir, sws.worldNormal);
    if (t.length2() < 1e-7f)
    {
        // Moving along the normal: any direction across the motion.
        t = AcrossDir(sws.dir);
    }
    // This product points against the motion: dir (1, 0, 0) and normal (0, 1, 0) give (-1, 0, 0),
    // which the check below turns round.
    xVec3 tan;
    tan.cross(t, sws.worldNormal);
    xVec3NormalizeSafe(sws.worldTangent, tan);
    if (sws.worldTangent.dot(sws.dir) < 0.0f)
    {
        sws.worldTangent.negate();
    }
}
