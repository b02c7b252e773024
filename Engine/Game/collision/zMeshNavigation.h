#ifndef ZMESHNAVIGATION_H
#define ZMESHNAVIGATION_H

// Steering on the active navigation mesh: the direction along the
// shortest way through the chain of triangles, bending that direction
// around the circles that block it, and a sliding swept-sphere move
// against the scene.

#include "xSweptSphere.h"
#include "xTypes.h"
#include "xVec2.h"
#include "xVec3.h"

class zMeshPosition;
struct xEnt;
struct zMeshCircle;

extern bool STEERING_DEBUG_RENDER;
extern f32 STEERING_FAKE_VELOCITY;
extern f32 STEERING_PUSHVEC_SCALE;

// The direction (y 0) towards `destination` for a walker of `radius`.
bool zMeshNavigationGetDirection(const zMeshPosition& start, const zMeshPosition& destination, f32 radius, xVec3& out);
xVec2 GetMeshDirection(const zMeshPosition& start, const zMeshPosition& destination, f32 radius);
xVec2 GetMeshDirection(zMeshPosition& current, const zMeshPosition& destination, f32 radius, xVec2& left, xVec2& right);
void zMeshNavigationAddTweaks();

// One contact of a swept sphere.
struct SphereCollisionResults
{
    xVec3 tested_dir;
    f32 dist;
    s32 collisionFlags;
    xVec3 contact;
    xVec3 normal;
    f32 collidingSphereRadius;
    u32 oid;
    void* optr;
    xModelInstance* mptr;
    xJSPHeader* jsp;
    xClumpCollBSPTriangle* bspTriangle;
    xCollideSphereHitType hitTriangleType;
    xPlane triPlane;
    s32 sphereIndex;
};

class zMeshNavigationCommon
{
public:
    // Bends `dir` around the nearest circle in the way; the circle, or null.
    static zMeshCircle* AvoidCircles(xEnt* ent, const zMeshPosition* pos, zMeshCircle* self, const xVec2& dir,
                                     xVec2& steer);
    static void DetermineSteeringDirection(xEnt* ent, zMeshCircle* self, const xVec2& dir, zMeshCircle* blocking,
                                           xVec2& side, s32& groupSize);
    static void SimpleSweptSphereCollide(xEnt* ent, const xSphere& sphere, const xVec3& base, xVec3& move);
    static bool FindShortestCollision(xEnt* ent, xSweptSphere& sws, s32 penby);
    static bool FindShortestCollision(xEnt* ent, const xSphere& sphere, const xVec3& offset, const xVec3& dir,
                                      f32 distance, SphereCollisionResults& out);
    static void SweptSphereCollideComputeResponse(s32 count, const SphereCollisionResults* results, s32 index,
                                                  const xVec3& dir, xVec3& wanted);
    static bool CollisionResponse(const xVec3& move, const SphereCollisionResults& r, xVec3& out);
    static bool CombineTwoNormals(const xVec3& n0, const xVec3& n1, const xVec3& move, xVec3& out);
    static bool CheckNaiveResponseWorks(s32 count, const SphereCollisionResults* results, s32 index, const xVec3& move);
    static bool CheckCombinationResponseWorks(s32 count, const SphereCollisionResults* results, s32 index, s32 other,
                                              const xVec3& move);
    // Unit length in place; returns the former length, or 0 (unchanged)
    // below a squared length of 1e-6.
    static f32 Normalize(xVec3& v);

    // The sweep hook the move uses (the scene by default; tests put their
    // own in).
    static bool (*sweep)(xEnt* ent, xSweptSphere& sws, s32 penby);
};

#endif
