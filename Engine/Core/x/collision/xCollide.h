#ifndef XCOLLIDE_H
#define XCOLLIDE_H

// The result record of every collision query, the classification of a
// contact into an entity's six directional slots, and the closed-form tests
// between simple shapes (spheres, boxes, oriented boxes, upright cylinders,
// discs and cones).
//
// A caller sets the request bits of the values it wants; a test sets
// k_HIT_IT and fills what was asked for. Tests never clear request bits.

#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xModelInstance;

// Flag bits of xCollis::flags.
constexpr u32 k_HIT_IT = 0x1;
// 0x2, 0x4 and 0x8 are the entity collision pass's floor (0x2 | 0x4) and
// ceiling (0x2 | 0x8) marks; no shape test touches them.
// The tested sphere's centre (a ray's origin) lies inside the other volume.
constexpr u32 k_HIT_INSIDE = 0x10;
constexpr u32 k_HIT_CALC_DIST = 0x100;
constexpr u32 k_HIT_CALC_NORM = 0x200;
constexpr u32 k_HIT_CALC_TOHIT = 0x400;
constexpr u32 k_HIT_CALC_DEPEN = 0x800;
constexpr u32 k_HIT_CALC_HDNG = 0x1000;
constexpr u32 k_HIT_CALC_TRI = 0x2000;
// World ray tests take only the triangles marked for objects.
constexpr u32 k_HIT_OBJECT_TRIS = 0x4000;
// The contact may not be classified as floor or ceiling.
constexpr u32 k_HIT_NOFLOOR = 0x20000;
// Everything the entity collision pass asks of each slot.
constexpr u32 k_HIT_CALC_MASK =
    k_HIT_CALC_DIST | k_HIT_CALC_NORM | k_HIT_CALC_TOHIT | k_HIT_CALC_DEPEN | k_HIT_CALC_HDNG;
static_assert(k_HIT_CALC_MASK == 0x1F00);

// Searching tests start `dist` here and keep the smallest value found.
constexpr f32 XCOLLIS_DIST_FAR = 1e38f;

// A model contact anchored on its triangle, so that it follows the triangle
// when the model moves. World tests keep the clump collision triangle's
// reference in `index`.
struct tri_data
{
    u32 index;
    f32 r;
    f32 d;
};

struct xCollis
{
    // Closest points of a capsule contact: t along the capsule's segment,
    // and p0 + u*(p1 - p0) + v*(p2 - p0) on the triangle.
    struct tri_tuv
    {
        f32 t;
        f32 u;
        f32 v;
    };

    u32 flags;
    u32 oid;              // material id, model triangle index or object id
    void* optr;           // the hit object (set by callers)
    xModelInstance* mptr; // the hit model instance (set by callers)
    f32 dist;
    f32 test_dist; // world tests' scratch: the best dist before the current section
    xVec3 norm;    // from the hit surface toward the tested shape
    xVec3 tohit;   // from the tested shape's centre to the contact point
    xVec3 depen;   // depenetration (sign convention per test)
    xVec3 hdng;    // unit vector along tohit
    union
    {
        tri_tuv tuv;
        tri_data tri;
    };
};
static_assert(std::is_standard_layout_v<xCollis>);
static_assert(sizeof(tri_data) == 12 && sizeof(xCollis::tri_tuv) == 12);

// Directional slots of an entity's contacts.
enum _xCollsIdx
{
    k_XCOLLS_IDX_FLOOR = 0,
    k_XCOLLS_IDX_CEIL = 1,
    k_XCOLLS_IDX_FRONT = 2,
    k_XCOLLS_IDX_LEFT = 3,
    k_XCOLLS_IDX_REAR = 4,
    k_XCOLLS_IDX_RIGHT = 5,
    k_XCOLLS_IDX_COUNT = 6
};

// The slot of a contact whose vector from the entity's centre is `tohit`, in
// the upright frame `mat` of the entity. The frame's `right` row points to
// the entity's left.
int xCollideGetCollsIdx(const xCollis* c, const xVec3* tohit, const xMat3x3* mat);

// Record-filling tests: true on a hit. The sphere and box tests clear
// k_HIT_IT on a miss; the cylinder tests leave the record untouched.
bool xSphereHitsSphere(const xSphere* a, const xSphere* b, xCollis* coll);
bool xSphereHitsBox(const xSphere* s, const xBox* box, xCollis* coll);
bool xBoxHitsSphere(const xBox* box, const xSphere* s, xCollis* coll);
// `box` in the local space of `mat`, whose rows may have different lengths.
bool xSphereHitsOBB_nu(const xSphere* s, const xBox* box, const xMat4x3* mat, xCollis* coll);
// Upright cylinders: `center` is the middle, `h` the half height; `dist` is
// the horizontal penetration.
bool xSphereHitsVCylinder(const xSphere* s, const xCylinder* cyl, xCollis* coll);
bool xCylinderHitsSphere(const xCylinder* cyl, const xSphere* s, xCollis* coll);
// Overlap only: k_HIT_IT set or cleared, nothing else written.
bool xObbHitsObb(const xBox* a, const xMat4x3* amat, const xBox* b, const xMat4x3* bmat, xCollis* coll);
// `a` is a world axis-aligned box.
bool xBoxHitsObb(const xBox* a, const xBox* b, const xMat4x3* bmat, xCollis* coll);

// Boolean tests; touching counts as a hit.
bool xSphereHitsBox(const xVec3& center, f32 r, const xBox& box);
bool xOBBHitsOBB(const xBox& a, const xMat4x3& amat, const xBox& b, const xMat4x3& bmat);
// Separating axes between two oriented boxes (each box in its matrix's local
// space; rows may carry scale).
bool Mgc_BoxBoxTest(const xBox* a, const xMat4x3* amat, const xBox* b, const xMat4x3* bmat);
// Upright cylinder standing on `base`, reaching up to base.y + cylH.
bool xSphereHitsVCylinder(const xVec3& center, f32 r, const xVec3& base, f32 cylR, f32 cylH);
// Horizontal disc.
bool xSphereHitsVCircle(const xVec3& center, f32 r, const xVec3& circleCenter, f32 circleR);
// Truncated cone from p1 (radius r1) to p2 (radius r2).
bool xSphereHitsCone(const xVec3& center, f32 r, const xVec3& p1, f32 r1, const xVec3& p2, f32 r2);

#endif
