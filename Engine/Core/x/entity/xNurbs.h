#ifndef XNURBS_H
#define XNURBS_H

// B-spline curves ('SPLN'): the paths level designers lay for spline
// motions, curve cameras and tightropes. The curves are non-rational (every
// control point has the same weight). The asset is a 28-byte head, the
// control points and the knots; it stays in package memory. Its two pointer
// slots cannot hold addresses on this host, so the reader builds this
// native record beside it, with `control` and `knot` leading into the
// asset. The curve is immutable: every operation is a query, except the
// strip drawing, which fills the shared vertex buffer for one call.
//
// The parameter range is [knot[p], knot[n + 1]] for degree p and last
// control point n.

#include "RwIm3D.h"
#include "xBase.h"
#include "xMath3.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

// The head as the asset holds it (host order after loading).
struct xNurbsAssetImage
{
    xBaseAsset base;
    s32 degree;
    s32 knotMaxIndex;
    s32 controlMaxIndex;
    u32 knot;    // pointer slot: the stored value is ignored
    u32 control; // pointer slot: the stored value is ignored
};
static_assert(std::is_standard_layout_v<xNurbsAssetImage> && sizeof(xNurbsAssetImage) == 28);
static_assert(offsetof(xNurbsAssetImage, degree) == 8 && offsetof(xNurbsAssetImage, knot) == 20 &&
              offsetof(xNurbsAssetImage, control) == 24);

constexpr s32 XNURBS_MAX_DEGREE = 4;

// Vertices of the strip drawing buffer.
constexpr s32 NURBS_DRAW_MAX = 256;
extern RwIm3DVertex gSectionVerts[NURBS_DRAW_MAX];
extern s32 gTotalSectionVerts;

struct xNurbs
{
    static constexpr s32 MAX_DEGREE = XNURBS_MAX_DEGREE;
    // A guess above this means "no guess" to project_point.
    static constexpr f32 NO_GUESS = 5.0e37f;

    xBaseAsset base;
    s32 degree;
    s32 knotMaxIndex;
    s32 controlMaxIndex;
    f32* knot;      // knotMaxIndex + 1 knots
    xVec3* control; // controlMaxIndex + 1 points

    f32 start() const;
    f32 end() const;
    // The index of the knot span that holds u; u outside the range gives
    // the first or last span.
    s32 find_span(f32 u) const;
    // The degree + 1 basis values that are non-zero at u.
    void find_basis_functions(f32 u, s32 span, f32* N) const;
    // Rows 0..n: the basis values and their derivatives up to order n.
    void find_derivative_basis_functions(f32 u, s32 span, s32 n, f32 ders[][5]) const;
    // The point at u, which must lie in the range.
    void evaluate(f32 u, xVec3& out) const;
    // The derivative of `order` (0: the point) at u clamped into the range;
    // the zero vector for an order above the degree.
    void evaluate(f32 u, s32 order, xVec3& out) const;
    xVec3 evaluate(f32 u, s32 order) const;
    // The curve point closest to p, with its parameter and distance when
    // asked; by Newton steps from the guess, or from a coarse scan.
    xVec3 project_point(const xVec3& p, f32* u, f32* dist, f32 guess) const;
    // Moves u by `dist` along the curve in one first-order step; false when
    // the end (or the start) is reached, or the curve has no tangent at u.
    bool advance_u(f32 u, f32 dist, bool forward, f32& out) const;
    // Length of the polyline through `samples` + 1 points of the curve.
    f32 approximate_length(s32 samples) const;
    // The box of the control points, which holds the curve.
    void getBoundBox(xBox& box) const;
    // Draws a flat strip of `width` along the curve through `segments`
    // steps (steps of 0.05 when negative).
    void DrawCrossSection(s32 segments, f32 width) const;
    // Appends the pair of strip vertices at `to` across the direction
    // from `from`.
    void AddCrossSectionPos(xVec3& from, xVec3& to, f32 halfWidth) const;

private:
    // Degree, counts and arrays fit for evaluation.
    bool usable() const;
};

#endif
