#ifndef XBOUND_H
#define XBOUND_H

// Bounds: one simple volume around an entity or a transient thing (a
// sphere, an axis-aligned box, an upright cylinder or an oriented box) with
// the quick-cull code of that volume. Whoever moves a bound calls
// xBoundUpdate so that its cached centre and code stay current. The tests
// here dispatch on the bound's type to the primitive shape tests.

#include "xCollide.h"
#include "xMath3.h"
#include "xQuickCull.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xModelInstance;

enum
{
    k_XBOUNDTYPE_NONE = 0,
    k_XBOUNDTYPE_SPHERE = 1,
    k_XBOUNDTYPE_BOX = 2,
    k_XBOUNDTYPE_CYL = 3,
    k_XBOUNDTYPE_OBB = 4
};

struct xBound
{
    xQCData qcd;
    u8 type;
    u8 pad[3];
    // Every shape starts with its centre, so the centre sits in one place
    // whatever the type. For a box, `box.box` is the world box; for an
    // oriented box it is the box in the local space of `mat` and
    // `box.center` the world centre. A cylinder's `center` is its middle and
    // `h` its half height.
    union
    {
        xSphere sph;
        xBBox box;
        xCylinder cyl;
    };
    // Owned by someone else (normally the entity's frame); oriented boxes
    // only. Rows may carry scale.
    xMat4x3* mat;
};
static_assert(std::is_standard_layout_v<xBound>);
static_assert(offsetof(xBound, type) == 32 && offsetof(xBound, sph) == 36);

// Record upkeep.
void xBoundUpdate(xBound* b);
void xBoundFromSphere(xBound& b, const xVec3& center, f32 r);
void xBoundFromSphere(xBound& b, const xSphere& s);

inline xVec3* xBoundCenter(xBound* b)
{
    return &b->sph.center;
}
inline const xVec3* xBoundCenter(const xBound* b)
{
    return &b->sph.center;
}
void xBoundGetCenter(const xBound* b, xVec3* out);

// Conversions; an unsupported type raises an assertion and leaves `out`
// as it was.
void xBoundGetBox(xBox& out, const xBound& b);
void xBoundGetSphere(xSphere& out, const xBound& b);
void xBoundGetCylinder(xCylinder& out, const xBound& b);

// Tests with a collision record. Each primitive fills the record from the
// point of view of its own first operand (see xBoundHitsBound in
// xBound.cpp for which pairs describe b's contact).
void xBoundHitsBound(const xBound* a, const xBound* b, xCollis* c);
void xBoundHitsModel(const xBound* b, const xModelInstance* m, xCollis* colls, u8 count, f32 f);
void xSphereHitsBound(const xSphere* o, const xBound* b, xCollis* c);
void xBoundSphereHitsOBB(const xSphere* s, const xBox* box, const xMat4x3* mat, xCollis* c);
void xRayHitsBound(const xRay3* r, const xBound* b, xCollis* c);
// The ray against the bound grown by `grow` on every side: a sphere by its
// radius, a box by each face, an oriented box in its own frame (its matrix
// scaled alike on every axis, by the right row's length). Cylinders and
// other types do not hit.
bool xRayHitsBoundGrown(const xRay3& ray, const xBound& b, f32 grow);
void xVecHitsBound(const xVec3* v, const xBound* b, xCollis* c);

// Tests without a record.
bool xBoundHitsBound(const xBound& a, const xBound& b);
bool xSphereHitsBound(const xVec3& center, f32 r, const xBound& b);
inline bool xSphereHitsBound(const xSphere& s, const xBound& b)
{
    return xSphereHitsBound(s.center, s.r, b);
}
bool xOBBHitsBound(const xBox& box, const xMat4x3& mat, const xBound& b);
// `tri` points to three vertices.
bool xOBBHitsTriangle(const xBox& box, const xMat4x3& mat, const xVec3* tri);
// A ray against an oriented box whose matrix may carry scale.
void xBoundOBBIsectRay(const xBox* box, const xMat4x3* mat, const xRay3* ray, xIsect* isx);

// Small primitive tests; touching counts as a hit.
inline bool xBoxHitsBox(const xBox& a, const xBox& b)
{
    return a.upper.x >= b.lower.x && a.upper.y >= b.lower.y && a.upper.z >= b.lower.z && a.lower.x <= b.upper.x &&
           a.lower.y <= b.upper.y && a.lower.z <= b.upper.z;
}

inline bool xSphereHitsSphere(const xVec3& c1, f32 r1, const xVec3& c2, f32 r2)
{
    const f32 rr = r1 + r2;
    return c1.Distance2(c2) <= rr * rr;
}

inline bool xSphereHitsSphere(const xSphere& a, const xSphere& b)
{
    return xSphereHitsSphere(a.center, a.r, b.center, b.r);
}

// The centre is taken into the box's local space; the radius is not scaled.
bool xSphereHitsOBB(const xVec3& c, f32 r, const xBox& box, const xMat4x3& mat);

inline bool xSphereHitsOBB(const xSphere& s, const xBox& box, const xMat4x3& mat)
{
    return xSphereHitsOBB(s.center, s.r, box, mat);
}

inline bool xSphereHitsBox(const xSphere& s, const xBox& box)
{
    return xSphereHitsBox(s.center, s.r, box);
}

inline void xBoxFromCapsule(xBox& box, const xVec3& a, const xVec3& b, f32 r)
{
    box.lower.assign((a.x < b.x ? a.x : b.x) - r, (a.y < b.y ? a.y : b.y) - r, (a.z < b.z ? a.z : b.z) - r);
    box.upper.assign((a.x > b.x ? a.x : b.x) + r, (a.y > b.y ? a.y : b.y) + r, (a.z > b.z ? a.z : b.z) + r);
}

inline void xBoxFromCapsule(xBox& box, const xCapsule& c)
{
    xBoxFromCapsule(box, c.start, c.end, c.r);
}

// Development wire drawing of a bound in world space.
void xBoundDraw(const xBound* b);

#endif
