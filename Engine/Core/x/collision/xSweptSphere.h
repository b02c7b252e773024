#ifndef XSWEPTSPHERE_H
#define XSWEPTSPHERE_H

// A sphere of fixed radius moved along a straight segment: the query and
// its result in one record. The caller prepares it, runs any number of
// tests on it (each accepts only a hit nearer than the best so far,
// `curdist`) and reads the result.
//
// For now: the record, its preparation and reset, and the sweep against a
// sphere. The tests against the world, models, boxes, polygons and the
// scene's entities, and the result derivation, come with the rest of the
// swept-sphere queries.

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

struct xSweptSphere
{
    u8 detect_initial_penetration;
    u8 init_collide; // the start overlapped the world
    xVec3 start;
    xVec3 end;
    f32 radius;
    u16 xEntFilterFlags;
    f32 dist; // length of the sweep
    xVec3 dir;
    xBox box; // around the whole swept capsule
    xQCData qcd;
    f32 curdist; // travel to the nearest hit so far; dist while nothing was hit
    u32 oid;
    void* optr;
    xModelInstance* mptr;
    xVec3 worldContact;
    s32 hitIt;
    xVec3 worldPos;
    xVec3 worldNormal;
    xVec3 worldTangent;
    xJSPHeader* jsp;
    xClumpCollBSPTriangle* bspTriangle;
    xCollideSphereHitType type;
};

// From `start` along the unit vector `dir` for `dist`.
void xSweptSpherePrepare(xSweptSphere& sws, const xVec3& start, const xVec3& dir, f32 dist, f32 radius,
                         u16 filterFlags);
// From `start` to `end`.
void xSweptSpherePrepare(xSweptSphere* sws, const xVec3* start, const xVec3* end, f32 radius, u16 filterFlags);
// Forgets the hit so that a new series of tests can run on the same sweep.
void xSweptSphereResetCollision(xSweptSphere* sws);
// The sweep against a sphere; true when it improved the record.
bool xSweptSphereToSphere(xSweptSphere& sws, const xVec3& center, f32 radius);

#endif
