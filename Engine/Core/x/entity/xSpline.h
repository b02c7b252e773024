#ifndef XSPLINE_H
#define XSPLINE_H

// Piecewise cubic curves in 3-D with an optional arc-length table. The
// curved legs between move points are one-segment Bezier curves of this
// kind; a move-point motion walks them at a constant speed by looking up
// the curve parameter for the distance it has travelled.
//
// The parameter of a curve of types 1 to 3 is the segment index plus the
// local parameter in [0, 1]; a B-spline (type 4) is evaluated at its knot
// parameter, in [0, knot[N + 3]]. Arc tables and arc-distance lookups work
// in segment-plus-local units for every type (the two agree for a B-spline
// whose knots satisfy knot[i + 3] = i).
//
// Records, point copies and tables come from the active heap level (tag
// eMemMgrTag_Spline) and go with it; nothing is freed singly.

#include "xTypes.h"
#include "xVec3.h"

// One cubic: value ((a0 t + a1) t + a2) t + a3.
struct xCoef
{
    f32 a[4];
};

// One cubic per axis.
struct xCoef3
{
    xCoef x;
    xCoef y;
    xCoef z;
};

// Curve types.
constexpr u16 k_XSPLINE3_COEF = 1;    // coef[] per segment
constexpr u16 k_XSPLINE3_HERMITE = 2; // p12[] tangents at each segment's ends
constexpr u16 k_XSPLINE3_BEZIER = 3;  // p12[] inner control points
constexpr u16 k_XSPLINE3_BSPLINE = 4; // bctrl[] and knot[]

struct xSpline3
{
    u16 type;       // k_XSPLINE3_...; other values evaluate to nothing
    u16 flags;      // given at construction, not read here
    u32 N;          // segments (points - 1)
    u32 allocN;     // capacity in segments
    xVec3* points;  // allocN + 1 entries, N + 1 used
    f32* time;      // one per point, or null; not read here
    xVec3* p12;     // two per segment (types 2 and 3)
    xVec3* bctrl;   // N + 3 B-spline control points (type 4)
    f32* knot;      // B-spline knots (type 4): N + 7 entries, range [0, knot[N + 3]]
    xCoef3* coef;   // one per segment (type 1)
    u32 arcSample;  // arc-length samples per segment; 0 without a table
    f32* arcLength; // N * arcSample cumulative lengths, or null
};

// Basis matrices: rows are the four inputs, columns the coefficients of
// t^3, t^2, t and 1.
extern const f32 sBasisBezier[4][4];  // P0, C1, C2, P1
extern const f32 sBasisHermite[4][4]; // P0, T0, T1, P1

// A zero-filled record of `type` with a copy of `count` points (and of the
// times when given) in room for max(capacity, count) points; no tables.
// Null for a count of 0.
xSpline3* AllocSpline3(xVec3* points, f32* time, u32 count, u32 capacity, u32 flags, u32 type);

// A Bezier curve through the points; segment i takes element i of `ctrl1`
// and of `ctrl2` as its inner control points. Without both control arrays
// the curve is left to xSpline3_Catmullize and its control points stay 0.
xSpline3* xSpline3_Bezier(xVec3* points, f32* time, u32 count, u32 capacity, xVec3* ctrl1, xVec3* ctrl2);

// Builds (or rebuilds) the arc-length table with `samples` entries per
// segment (at least 1).
void xSpline3_ArcInit(xSpline3* spl, u32 samples);

// A B-spline's control points are recomputed to interpolate its points;
// then an existing arc table is rebuilt.
void xSpline3_Update(xSpline3* spl);
void xSpline3_Catmullize(xSpline3* spl);

// Value (order 0) or derivative (orders 1 to 3; higher orders give the
// zero vector) at parameter t.
void xSpline3_EvalSeg(xSpline3* spl, f32 t, u32 order, xVec3* out);

// Value or derivative at arc distance `dist` from the start; returns the
// parameter used. Without a table the distance is taken as the parameter.
f32 xSpline3_EvalArcApprox(xSpline3* spl, f32 dist, u32 order, xVec3* out);

// The curve's total length (the table's last entry).
f32 xSpline3_ArcTotal(xSpline3* spl);

#endif
