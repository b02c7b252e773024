#ifndef ZMESHCOLLISION_H
#define ZMESHCOLLISION_H

// Swept circles against navigation meshes: a walker moves as a circle in
// x and z, stopped by the mesh's walls (edges without a neighbour) and by
// the circles of others standing on the mesh, sliding along what it
// meets; and circles that already overlap walls or circles are pushed out.

#include "xNavigationMeshAsset.h"
#include "xTypes.h"
#include "xVec2.h"

class zMeshPosition;

// The most sub-meshes a mesh may have for these searches.
constexpr s32 MAX_SUB_MESH_COUNT = 3;

struct zMeshSweptCircle
{
    xVec2 start;
    f32 radius;
    f32 dist;
    xVec2 dir;
    xVec2 end;
    xVec2 left;
    f32 curDist; // free travel before the nearest contact found so far
    bool hitSomething;
    u32 hitEdge;            // edge id of the wall hit; 0 for a circle
    zMeshCircle* hitCircle; // null for a wall
    xVec2 contactPoint;
    xVec2 finalPosition;
    xVec2 hitNormal;

    void Prepare(const xVec2& start, f32 radius, const xVec2& dir, f32 dist);
    void GetResults();
};

// The branch build's own zSweptCircle is the NPC walls' ground-plane
// circle; the other builds know the mesh's under that name too.
#ifndef X_BRANCH
using zSweptCircle = zMeshSweptCircle;
#endif

struct CircleCollisionResults
{
    xVec2 testedDir;
    f32 dist;
    xVec2 contact;
    xVec2 normal;
};

struct zMeshCollisionRecord
{
    xVec2 depenDir;
    f32 depenDist;
    zMeshCircle* penetratedCircle; // null for a wall
    u32 penetratedEdgeID;          // 0 for a circle
};

// (sub-mesh << 16) | (smaller vertex << 8) | larger vertex.
u32 zMeshCollisionEdgeID(s32 subMesh, u32 v0, u32 v1);
void zMeshCollisionClearFlags();

bool zMeshCollisionSweptCircleToPoint(zMeshSweptCircle& sc, const xVec2& point, const xVec2& rel, const xVec2& normal);
bool zMeshCollisionSweptCircleToCircles(zMeshSweptCircle& sc, zMeshCircle* circles);
bool zMeshCollisionSweptCircleToMesh(zMeshSweptCircle& sc, const zMeshPosition& pos);
bool zMeshCollisionSweptCircleToMeshRecurse(zMeshSweptCircle& sc, xNavigationMeshAsset* mesh, s32 subMesh,
                                            s32 triangle);
bool zMeshCollisionFindShortestCollision(const xVec2& start, f32 radius, const xVec2& offset, const xVec2& dir,
                                         f32 distance, CircleCollisionResults& out, const zMeshPosition& pos,
                                         zMeshCircle* circles);
void zMeshCollisionComputeResponse(s32 count, const CircleCollisionResults* results, s32 index, const xVec2& dir,
                                   xVec2& wanted);
bool zMeshCollisionCheckNaiveResponseWorks(s32 count, const CircleCollisionResults* results, s32 index,
                                           const xVec2& move);
// Moves the position by `move` with collision; true when it is still valid.
bool zMeshCollisionSweptCircleEnemies(zMeshPosition& pos, f32 radius, const xVec2& move, zMeshCircle* circles);
bool zMeshCollisionFindMeshPenetration(const zMeshPosition& pos, f32 radius, zMeshCollisionRecord* records, s32& count);
bool zMeshCollisionFindMeshPenetrationRecurse(const xVec2& p, f32 radius, xNavigationMeshAsset* mesh, s32 subMesh,
                                              s32 triangle, zMeshCollisionRecord* records, s32& count);
bool zMeshCollisionCirclesIntersecting(const xVec3& c0, f32 r0, const xVec3& c1, f32 r1);
bool zMeshCollisionFindCirclePenetration(const xVec3& p, f32 radius, zMeshCircle* circles,
                                         zMeshCollisionRecord* records, s32& count, s32 ignoredBaseType);
bool zMeshCollisionSeenBefore(u32 edgeID, const zMeshCollisionRecord* records, s32 count);
bool zMeshCollisionSeenBefore(const zMeshCircle* circle, const zMeshCollisionRecord* records, s32 count);
// Pushes the position out of the walls and circles it overlaps (at most
// five pushes).
bool zMeshCollisionDepenetrateEnemies(zMeshPosition& pos, f32 radius, zMeshCircle* circles, s32 ignoredBaseType);

#endif
