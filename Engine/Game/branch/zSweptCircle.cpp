// The ground-plane swept circle of the NPC walls.

#ifdef X_BRANCH

#include "zSweptCircle.h"

#include <cmath>

void zSweptCircle::PrepareXZ(const xVec3& s, f32 r, const xVec3& delta, f32 d)
{
    start = {s.x, s.z};
    radius = r;
    const xVec3 e = {s.x + delta.x * d, s.y + delta.y * d, s.z + delta.z * d};
    end = {e.x, e.z};
    if (delta.y >= 0.00001f || delta.y <= -0.00001f)
    {
        // A look-ahead that climbs or falls is shorter on the ground: the
        // ground part of the sweep is its direction and its length.
        const f32 gx = end.x - start.x;
        const f32 gz = end.y - start.y;
        const f32 len = std::sqrt(gx * gx + gz * gz);
        if (len > 0.0f)
        {
            dir = {gx / len, gz / len};
        }
        else
        {
            dir = {0.0f, 0.0f};
        }
        dist = len;
    }
    else
    {
        // A level direction is taken as the unit ground direction.
        dir = {delta.x, delta.z};
        dist = d;
    }
    left = {-dir.y, dir.x};
    Reset();
}

void zSweptCircle::Reset()
{
    curDist = dist;
    curEnd = end;
    hitSomething = false;
}

bool zSweptCircle::SweptCircleToPoint(const xVec2& p)
{
    const xVec2 w = {start.x - p.x, start.y - p.y};
    const f32 b = -(dir.x * w.x + dir.y * w.y);
    if (b <= 0.0f)
    {
        return false;
    }
    const f32 a = left.x * w.x + left.y * w.y;
    if (a <= -radius || a >= radius)
    {
        return false;
    }
    if (w.x * w.x + w.y * w.y <= radius * radius)
    {
        hitSomething = true;
        curDist = 0.0f;
        curEnd = start;
        contactPoint = p;
        return true;
    }
    const f32 s = std::sqrt(radius * radius - a * a + 0.00001f);
    if (b >= curDist + s)
    {
        return false;
    }
    curDist = b - s;
    curEnd = {start.x + dir.x * curDist, start.y + dir.y * curDist};
    hitSomething = true;
    contactPoint = p;
    return true;
}

#endif
