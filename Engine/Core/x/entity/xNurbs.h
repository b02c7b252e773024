#ifndef XNURBS_H
#define XNURBS_H

// B-spline curves ('SPLN'). The asset is a 28-byte head, the control
// points and the knots; it stays in package memory. Its two pointer slots
// cannot hold addresses on this host, so the reader builds this native
// record beside it, with `control` and `knot` leading into the asset.
// Evaluation comes with the motion code.

#include "xBase.h"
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

struct xNurbs
{
    xBaseAsset base;
    s32 degree;
    s32 knotMaxIndex;
    s32 controlMaxIndex;
    f32* knot;      // knotMaxIndex + 1 knots
    xVec3* control; // controlMaxIndex + 1 points
};

#endif
