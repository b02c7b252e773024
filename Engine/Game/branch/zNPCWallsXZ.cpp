// The branch build's NPC walls: segments in the ground plane with ray, line
// and swept-circle tests.

#ifdef X_BRANCH

#include "zNPCWalls.h"

#include "xDebug.h"

#include <cfloat>
#include <cmath>

namespace
{
// Tests rays and swept circles against wall segments in the ground plane, with z held in the y of
// each xVec2. Initialize derives a wall's unit direction, length and normal, which the circle test
// relies on. Ray queries keep the smallest fraction across the walls, while circle queries pass
// one shared zSweptCircle from wall to wall, a contact shortening the sweep the next wall sees.
// The circle must therefore be prepared first.
f32 Cross(const xVec2& a, const xVec2& b)
{
    return a.x * b.y - a.y * b.x;
}

f32 Dot(const xVec2& a, const xVec2& b)
{
    return a.x * b.x + a.y * b.y;
}

xVec2 Sub(const xVec2& a, const xVec2& b)
{
    return {a.x - b.x, a.y - b.y};
}
} // namespace

void zNPCWalls::zWall::InitializeXZ(const xVec3& a, const xVec3& b)
{
    Initialize(xVec2{a.x, a.z}, xVec2{b.x, b.z});
}

void zNPCWalls::zWall::Initialize(const xVec2& s, const xVec2& e)
{
    start = s;
    end = e;
    const xVec2 d = Sub(e, s);
    const f32 len2 = d.x * d.x + d.y * d.y;
    length = 0.0f;
    // The limit is on the squared length, so points closer than about 0.0003 leave length at 0 and
    // fail the assertion.
    if (len2 >= 0.0000001f)
    {
        length = std::sqrt(len2);
        dir = {d.x / length, d.y / length};
    }
    xASSERTMSG(length > 0.0f, "this->length>0.0f");
    normal = {dir.y, -dir.x};
}

bool zNPCWalls::zWall::IntersectsRay(const xVec2& p, const xVec2& d, f32& t, xVec2& hit) const
{
    const xVec2 e = Sub(end, start);
    const f32 denom = Cross(d, e);
    t = 0.0f;
    if (denom == 0.0f)
    {
        return false;
    }
    // Solves p + d*s = start + e*u. For a wall from (0,0) to (4,0), p (1,2) and d (0,-4), denom is
    // 16, u 0.25 and s 0.5, a hit at (1,0).
    const f32 u = ((p.y - start.y) * d.x - (p.x - start.x) * d.y) / denom;
    // The half-open range gives a corner shared end to start to the second wall; the negated form
    // also rejects NaN.
    if (!(u >= 0.0f && u < 1.0f))
    {
        return false;
    }
    const f32 s = ((p.y - start.y) * e.x - (p.x - start.x) * e.y) / denom;
    if (!(s >= 0.0f && s < 1.0f))
    {
        return false;
    }
    t = s;
    hit = {p.x + d.x * s, p.y + d.y * s};
    return true;
}

f32 zNPCWalls::zWall::IntersectsLine(const xVec2& p, const xVec2& d) const
{
    const xVec2 e = Sub(end, start);
    const f32 denom = Cross(d, e);
    if (denom > -0.00001f && denom < 0.00001f)
    {
        // Nearly parallel reads as past the wall's end, so the circle test falls back to the end
        // point.
        return FLT_MAX;
    }
    return ((p.y - start.y) * d.x - (p.x - start.x) * d.y) / denom;
}

bool zNPCWalls::zWall::IntersectsSweptCircle(zSweptCircle& sc) const
{
    const f32 d0 = Dot(Sub(sc.start, start), normal);
    const f32 d1 = Dot(Sub(sc.curEnd, start), normal);
    // Rejects a circle that moves away or along, starts behind the wall, or already stops short of
    // it. Past this check the wall's line is reached before curDist, so a face contact below
    // overwrites curDist without comparing.
    if (d0 <= d1 || d0 < 0.0f || d1 >= sc.radius)
    {
        return false;
    }
    if (d0 <= sc.radius)
    {
        const f32 u = Dot(Sub(sc.start, start), dir);
        if (u < 0.0f)
        {
            return sc.SweptCircleToPoint(start);
        }
        if (u > length)
        {
            return sc.SweptCircleToPoint(end);
        }
        sc.hitSomething = true;
        sc.curDist = 0.0f;
        sc.curEnd = sc.start;
        sc.contactPoint = {start.x + dir.x * u, start.y + dir.y * u};
        return true;
    }
    const xVec2 q = {sc.start.x - normal.x * sc.radius, sc.start.y - normal.y * sc.radius};
    const f32 f = IntersectsLine(q, sc.dir);
    if (f > 1.0f)
    {
        return sc.SweptCircleToPoint(end);
    }
    if (f < 0.0f)
    {
        return sc.SweptCircleToPoint(start);
    }
    sc.hitSomething = true;
    sc.contactPoint = {start.x + dir.x * (length * f), start.y + dir.y * (length * f)};
    const xVec2 w = Sub(sc.start, sc.contactPoint);
    const f32 a = Dot(sc.left, w);
    const f32 b = Dot(sc.dir, w);
    // Backs the centre off until the circle just touches the contact point: radius 1, starting 3
    // away and heading straight in, gives a 0, b -3 and curDist about 2. The small term guards the
    // root against rounding at grazing angles.
    sc.curDist = -b - std::sqrt(sc.radius * sc.radius - a * a + 0.00001f);
    sc.curEnd = {sc.start.x + sc.dir.x * sc.curDist, sc.start.y + sc.dir.y * sc.curDist};
    return true;
}

bool zNPCWalls::IntersectsRayXZ(const xVec3& s, const xVec3& delta, f32& t, xVec3& hitPoint, xVec3& n) const
{
    f32 best = 1e38f;
    s32 index = -1;
    xVec2 bestHit = {0.0f, 0.0f};
    const xVec2 p = {s.x, s.z};
    const xVec2 d = {delta.x, delta.z};
    for (s32 i = 0; walls && i < numberOfWalls; i++)
    {
        f32 wt = 0.0f;
        xVec2 h;
        if (walls[i].IntersectsRay(p, d, wt, h) && wt < best)
        {
            best = wt;
            index = i;
            bestHit = h;
        }
    }
    if (index < 0)
    {
        return false;
    }
    t = best;
    hitPoint = {bestHit.x, 0.0f, bestHit.y};
    n = {walls[index].normal.x, 0.0f, walls[index].normal.y};
    return true;
}

bool zNPCWalls::Intersects(const xVec3& start, const xVec3& move, f32& t, xVec3& point, xVec3& normal) const
{
    return IntersectsRayXZ(start, move, t, point, normal);
}

bool zNPCWalls::IntersectsSweptCircle(zSweptCircle& sc, s32& wallID) const
{
    wallID = -1;
    for (s32 i = 0; walls && i < numberOfWalls; i++)
    {
        if (walls[i].IntersectsSweptCircle(sc))
        {
            // A later contact is never farther than the one before, so the last wall to report is
            // the nearest.
            wallID = i;
        }
    }
    return sc.hitSomething;
}

const xVec2& zNPCWalls::GetWallNormal(s32 wallID) const
{
    static const xVec2 none = {0.0f, 0.0f};
    xASSERTMSG(wallID < numberOfWalls && wallID >= 0, "wallID<numberOfWalls && wallID>=0");
    if (wallID < 0 || wallID >= numberOfWalls || !walls)
    {
        return none;
    }
    return walls[wallID].normal;
}

#endif
