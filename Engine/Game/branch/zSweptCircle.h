#ifndef ZSWEPTCIRCLE_H
#define ZSWEPTCIRCLE_H

// A circle swept along a direction in the ground plane (x and z; height is
// ignored), stopped by the NPC walls and by point obstacles: it keeps the
// nearest contact found so far. The branch build's own; the navigation
// mesh's circle is zMeshSweptCircle there.

#ifdef X_BRANCH

#include "xVec2.h"
#include "xVec3.h"

// xVec2 here holds (x, z).
struct zSweptCircle
{
    xVec2 start; // centre at the start of the sweep
    f32 radius;
    f32 dist;     // length of the sweep
    xVec2 dir;    // unit direction of the sweep
    xVec2 end;    // centre at the end of the sweep
    xVec2 left;   // (-dir.z, dir.x)
    f32 curDist;  // distance to the nearest contact so far
    xVec2 curEnd; // centre at curDist
    bool hitSomething;
    xVec2 contactPoint;

    // A sweep from `start` along `delta` for `dist` (delta is a direction:
    // the end is start + delta * dist), in the ground plane.
    void PrepareXZ(const xVec3& start, f32 radius, const xVec3& delta, f32 dist);
    // Forgets every contact: the whole sweep is free again.
    void Reset();
    // Records a contact with point `p` when it is nearer than the nearest
    // so far; true when it did.
    bool SweptCircleToPoint(const xVec2& p);
};
static_assert(sizeof(zSweptCircle) == 64);

#endif

#endif
