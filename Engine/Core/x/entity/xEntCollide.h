#ifndef XENTCOLLIDE_H
#define XENTCOLLIDE_H

// The entity collision step: a mover with a collision record (xEntCollis)
// is tested against the NPCs, the static and dynamic entities near it and
// the world geometry. The contacts are gathered into the record's slots by
// kind, then the mover is pushed out of its floor (or ceiling, while moving
// up) and the walls it penetrates.
//
// Slots 0 to 5 are summaries (only floor and ceiling are filled here);
// contacts fill slots 6 to 17. Entity contacts stop at slot 14 so that the
// last three slots always stay free for the world.

#include "xTypes.h"

struct xEnt;
struct xScene;
struct xGrid;

// Per-entity test run by the grid walks: (other entity, scene, mover).
// Returns the other entity.
typedef xEnt* (*xEntCollCheckCallback)(xEnt* other, xScene* sc, void* mover);

// Entity-versus-entity contacts stop before this slot.
constexpr u8 k_XENTCOLL_ENT_LIMIT = 15;
// Steepest walkable floor, in radians (30 degrees).
extern const f32 nsn_angle;

void xEntCollide(xEnt* ent, xScene* sc, f32 dt);

void xEntBeginCollide(xEnt* ent, xScene* sc, f32 dt);
void xEntCollCheckNPCsByGrid(xEnt* p, xScene* sc, xEntCollCheckCallback test);
void xEntCollCheckByGrid(xEnt* p, xScene* sc, xEntCollCheckCallback test);
void xEntCollCheckOneGrid(xEnt* p, xScene* sc, xEntCollCheckCallback test, xGrid* grid);
void xEntCollCheckEnv(xEnt* p, xScene* sc);
xEnt* xEntCollCheckOneEntNoDepen(xEnt* other, xScene* sc, void* mover);
void xEntCollideFloor(xEnt* p, xScene* sc, f32 dt);
void xEntCollideCeiling(xEnt* p, xScene* sc, f32 dt);
void xEntCollideWalls(xEnt* p, xScene* sc, f32 dt);
void xEntEndCollide(xEnt* ent, xScene* sc, f32 dt);

#endif
