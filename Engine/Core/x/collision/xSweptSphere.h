#ifndef XSWEPTSPHERE_H
#define XSWEPTSPHERE_H

// A sphere of fixed radius moved along a straight segment: the query and
// its result in one record. The caller prepares it, runs any number of
// tests on it (each accepts only a hit nearer than the best so far,
// `curdist`) and reads the result.
//
// Here: the record, its preparation, reset and results, the sweep against
// a sphere and against boxes. The polygon tests are xCollideSphere.h; the
// world, model, entity and scene queries are xSweptSphereScene.h.

#include "xMath3.h"
#include "xQuickCull.h"
#include "xTypes.h"

struct xJSPHeader;
struct xClumpCollBSPTriangle;
struct xModelInstance;

enum xCollideSphereHitType
{
    exCOLLIDESPHEREHITTYPE_UNKNOWN = 0,
    exCOLLIDESPHEREHITTYPE_INTERIOR = 1,
    exCOLLIDESPHEREHITTYPE_EDGE = 2,
    exCOLLIDESPHEREHITTYPE_VERTEX = 3
};

// A plane {norm, d}: the points p with norm . p == d.
struct xPlane
{
    xVec3 norm;
    f32 d;

    void Init(const xVec3& p) { d = norm.dot(p); }
    f32 Dist(const xVec3& p) const { return norm.dot(p) - d; }
    void Project(xVec3& out, const xVec3& p, f32 k) const { out.AddScale(p, norm, -k); }
};

struct xSweptSphere
{
    u8 detect_initial_penetration = 0;
    u8 init_collide = 0; // the start overlapped the world
    xVec3 start{};
    xVec3 end{};
    f32 radius = 0.0f;
    u16 xEntFilterFlags = 0;
    f32 dist = 0.0f; // length of the sweep
    xVec3 dir{};
    xBox box{}; // around the whole swept capsule
    xQCData qcd{};
    f32 curdist = 0.0f; // travel to the nearest hit so far; dist while nothing was hit
    u32 oid = 0;
    void* optr = nullptr;
    xModelInstance* mptr = nullptr;
    xVec3 worldContact{};
    s32 hitIt = 0;
    xVec3 worldPos{};
    xVec3 worldNormal{};
    xVec3 worldTangent{};
    xJSPHeader* jsp = nullptr;
    xClumpCollBSPTriangle* bspTriangle = nullptr;
    xCollideSphereHitType type = exCOLLIDESPHEREHITTYPE_UNKNOWN;
    // Plane of the triangle hit: world space for the world geometry, the
    // model's own space for a model hit found through its collision tree.
    xPlane tri_plane{};

    xSweptSphere() = default;
    // Prepared from `start` to `end` (xSweptSpherePrepare).
    xSweptSphere(const xVec3& start, const xVec3& end, f32 radius, u16 filterFlags);
};

// From `start` along the unit vector `dir` for `dist`.
void xSweptSpherePrepare(xSweptSphere& sws, const xVec3& start, const xVec3& dir, f32 dist, f32 radius,
                         u16 filterFlags);
// From `start` to `end`.
void xSweptSpherePrepare(xSweptSphere* sws, const xVec3* start, const xVec3* end, f32 radius, u16 filterFlags);
// Forgets the hit so that a new series of tests can run on the same sweep.
void xSweptSphereResetCollision(xSweptSphere* sws);
// Later world tests first check whether the start already overlaps the
// world. Call after preparing (preparing clears it).
void xSweptSphereDetectInitialPenetration(xSweptSphere& sws);
inline void xSweptSphereDetectInitialPenetration(xSweptSphere* sws)
{
    xSweptSphereDetectInitialPenetration(*sws);
}
// Fills hitIt, worldPos, worldNormal and worldTangent from the nearest hit.
void xSweptSphereGetResults(xSweptSphere& sws);
inline void xSweptSphereGetResults(xSweptSphere* sws)
{
    xSweptSphereGetResults(*sws);
}
// The sweep against a sphere; true when it improved the record.
bool xSweptSphereToSphere(xSweptSphere& sws, const xVec3& center, f32 radius);
// The sweep against an axis-aligned box, and against a box placed by a
// matrix (which may scale it); true when it improved the record. Both
// write only curdist and worldContact.
bool xSweptSphereToBox(xSweptSphere& sws, const xBox& box);
inline bool xSweptSphereToBox(xSweptSphere* sws, const xBox* box)
{
    return xSweptSphereToBox(*sws, *box);
}
bool xSweptSphereToOBB(xSweptSphere* sws, const xBox* box, const xMat4x3* mat);

#endif
