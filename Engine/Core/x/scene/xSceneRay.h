#ifndef XSCENERAY_H
#define XSCENERAY_H

// Scene-wide queries over the entity grids, the entities' bounds and models
// and the world geometry: rays cast through the scene, the grid cells a ray
// segment crosses, one entity against a ray, and the floor triangle edge or
// corner nearest to a point inside a search box (ledge detection).

#include "xCollide.h"
#include "xMath3.h"
#include "xQuickCull.h"
#include "xTypes.h"

struct xEnt;
struct xGrid;
struct xModelInstance;
struct xScene;

// Calls rentcb(sc, r, qcr, entity, data) for every entity filed in the
// cells the ray's segment passes near, and for every entity on the grid's
// list of too-big entities, whose quick-cull code overlaps `qcr`. The ray
// is changed: both XRAY3_USE_MIN and XRAY3_USE_MAX are set (missing values
// become 0 and 1 first), and a direction with |z| <= 0.00001 gets
// z = +-0.00001.
void xRayHitsGrid(xGrid* grid, xScene* sc, xRay3* r, void (*rentcb)(xScene*, xRay3*, xQCData*, xEnt*, void*),
                  xQCData* qcr, void* data);
// Entity callback of the plain scene query: the entity's bound only;
// `data` is the result record.
void xRayHitsEnt(xScene* sc, xRay3* r, xQCData* qcr, xEnt* ent, void* data);
// The nearest hit among the scene's entities (by bound; entities with
// `chkby` 0 are ignored) and the world geometry. For an entity `oid`,
// `optr` and `mptr` name it; for the world `optr` and `mptr` are null.
void xRayHitsScene(xScene* sc, xRay3* r, xCollis* coll);
// One entity against a ray, down to its model when it collides by model.
void xRayHitsEntFlags(xScene* sc, xRay3* r, xCollis* coll, xQCData* qcr, xEnt* ent, u8 chkby);
// The nearest hit among the entities selected by the masks (collType 0x02
// or 0x04: colliders, 0x08: NPCs) and, with collType 0x40, the world.
void xRayHitsSceneFlags(xScene* sc, const xRay3* r, xCollis* coll, u8 chkby, u8 collType);

// The callable the flagged scene query hands to the grids.
struct cbRayHitsEnt
{
    const xRay3& ray;
    xCollis& coll;
    u8 chkby;
    u8 collType;
    u32 flags; // the record's request flags, without k_HIT_IT

    cbRayHitsEnt(const xRay3& r, xCollis& c, u8 chk, u8 type)
        : ray(r), coll(c), chkby(chk), collType(type), flags(c.flags & ~k_HIT_IT)
    {
    }
    // Always true: the grid walk goes on.
    bool operator()(xEnt& ent);
};

// The axis-aligned box around a ray's segment, and around a line.
void xBoxFromRay(xBox& box, const xRay3& ray);
void xBoxFromLine(xBox& box, const xLine3& line);

// Triangle (three corners) against an axis-aligned box: true on overlap.
bool Mgc_TriBoxTest(xVec3* tri, xBox* box);
void ProjectTriangle(xVec3* axis, xVec3* tri, f32* min, f32* max);
void ProjectBox(xVec3* axis, xBox* box, f32* min, f32* max);

// The floor search's query and result.
struct xNearFloorPoly
{
    xBox box;        // the search region
    xVec3 facingVec; // only x and z are used
    f32 facingDot;   // least cosine between facingVec and the way to the point; <= 0: no test
    f32 floorDot;    // least y of a triangle's unit normal
    xVec3 center;    // the box's centre
    xVec3 vert[3];   // the found triangle's corners
    f32 neardist;    // from center to the found point
    xVec3 nearpt;
    s32 nearvert; // index of the found corner, or -1
    s32 nearedge; // index of the edge whose inner point was found, or -1
    u32 oid;      // a world triangle's material id, or a model triangle's index
    xEnt* optr;   // the entity whose model holds the triangle; null for the world
    xModelInstance* mptr;
};

// Fills the outputs of `nfpoly` with the floor triangle edge or corner
// nearest to the box's centre; true when one was found.
bool xSceneNearestFloorPoly(xScene* sc, xNearFloorPoly* nfpoly, u8 chkby, u8 collType);

#ifdef X_DEBUG
// Development counts of the scene queries: entity ray checks, scene ray
// queries, quick-cull rejections of entity checks and scene updates.
extern u32 xscRayentNchks;
extern u32 xscRayscNchks;
extern u32 xscNqcrejects;
extern u32 xscNupdates;
#endif

#endif
