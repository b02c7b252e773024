#ifndef XSWEPTSPHERESCENE_H
#define XSWEPTSPHERESCENE_H

// Swept-sphere queries against what a scene holds: the world geometry's
// sections, one model (through its collision tree when it has one), a
// bound, an entity, the players' collision spheres, and the whole scene
// through its collision grids. Each test only accepts a hit no farther
// than the record's curdist, so any number of them can run on one record.
// The queries share one context (one query at a time; a callback must not
// start another query).

#include "RwTypes.h"
#include "xMath3.h"
#include "xSweptSphere.h"
#include "xTypes.h"
#include "zGameCalls.h"

struct RpAtomic;
struct RpGeometry;
struct xBound;
struct xEnt;
struct xEnv;
struct xScene;

struct zSweptSphereGlobals
{
    s32 hitFound;      // the running world or model test hit
    xMat4x3* modelMat; // model to world of the running model test
};

// What the model-triangle callback is handed.
struct SweptSphereCollParam
{
    RpGeometry* geometry;
    xSweptSphere* sws;
    u8 singleSided;
};

// The state of the running query.
struct xSweptSphereContext
{
    zSweptSphereGlobals sSwsGlobal;
    s32 sSweptSphereEntFound;     // an entity or player test of the scene query hit
    xEnt* sSweptSphereMover;      // never tested
    u8 sSweptSphereCollType;      // an entity is tested when its chkby shares a bit; 8 (NPC) damages reactive props
    s32 sSweptSpherePenby;        // non-zero: an entity is tested when its penby shares a bit
    s32 sSweptSphereIgnoreMovers; // skip entities that moved this frame
    u8 sSweptSphereNPCIgnoreGoo;  // the NPC entity test skips goo

    // Once-per-run reports.
    bool reportedPreinstanced;
    bool reportedUpScale;
    bool reportedAtScale;

    // The game's answers the entity tests ask for (tests put their own in).
    bool (*isReactive)(const xEnt* ent);
    void (*reactiveDamage)(xEnt* ent, zHitSource source, f32 amount);
    bool (*isGoo)(const xEnt* ent);
};

xSweptSphereContext& xSweptSphereGetContext();
// Back to the start state, with the game's own answers.
void xSweptSphereResetContext();

// The world geometry of the environment.
s32 xSweptSphereToEnv(xSweptSphere* sws, xEnv* env);
// One model's triangles: `mat` places the atomic; single-sided tests only
// the triangles' front sides.
s32 xSweptSphereToModel(xSweptSphere* sws, RpAtomic* model, const RwMatrix* mat, bool singleSided);
// A bound: sphere, box or oriented box.
s32 xSweptSphereToBound(xSweptSphere* sws, const xBound* bound);
// One entity; `ray` is the sweep as a ray (origin start, dir, max_t dist).
s32 xSweptSphereToEnt(xSweptSphere* sws, xEnt* ent, xRay3* ray);
s32 xNPCSweptSphereToEnt(xSweptSphere* sws, xEnt* ent, xRay3* ray);

// The world, then every entity of the three collision grids.
s32 xSweptSphereToScene(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby);
// The world, then the entities of the two non-NPC grids that did not move
// this frame.
s32 xSweptSphereToNonMoving(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby);
// The entities of the two non-NPC grids.
s32 xSweptSphereToStatDyn(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby);
s32 xNPCSweptSphereToStatDyn(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby, u8 ignoreGoo);
// The entities of the NPC grid.
s32 xSweptSphereToNPC(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby);
// Every other player's collision spheres; the nearest hit.
s32 xSweptSphereToPlayer(xSweptSphere* sws, xScene* sc, xEnt* mover, u8 collType, s32 penby);
// The same, but the first player in container order whose sphere improves
// the record is the answer (written to `player`).
s32 xSweptSphereToPlayer(xSweptSphere* sws, xScene* sc, xEnt* mover, zPlayer** player, u8 collType, s32 penby);

// The most collision spheres a player is asked for.
constexpr s32 XSWEPTSPHERE_MAX_PLAYER_SPHERES = 10;

#endif
