#ifndef XLINE3_H
#define XLINE3_H

// Closest points between segments, triangles and points (the region
// partition of the squared-distance function over the parameter domain).
//
// Segment a0-a1: a0 + s*(a1 - a0), s in [0, 1].
// Triangle t0, t1, t2: t0 + s*(t1 - t0) + t*(t2 - t0), s, t >= 0, s + t <= 1.
// Edge 0 runs t0-t1, edge 1 t0-t2, edge 2 t1-t2.
//
// A segment of zero length is treated as its point.

#include "xMath3.h"

// Squared distance from v to the segment p1-p2 into isx->dist, the vector
// from the nearest end (p1, or p2 beyond it) to v into isx->norm; returns
// the squared distance.
f32 xLine3VecDist2(const xVec3* p1, const xVec3* p2, const xVec3* v, xIsect* isx);

// Parameters s (on a) and t (on b) of the closest points of two segments.
void xLine3LineMinDist(const xVec3* a0, const xVec3* a1, const xVec3* b0, const xVec3* b1, f32* s, f32* t);

// Triangle parameters of the point of the triangle closest to p.
void xTri3VecMinDist(const xVec3* t0, const xVec3* t1, const xVec3* t2, const xVec3* p, f32* s, f32* t);

// Segment parameter r and triangle parameters s, t of the closest points.
void xLine3TriMinDist(const xVec3* a0, const xVec3* a1, const xVec3* t0, const xVec3* t1, const xVec3* t2, f32* r,
                      f32* s, f32* t);

#endif
