#ifndef ZNPCDODGELIST_H
#define ZNPCDODGELIST_H

// The scene's table of up to 40 flying objects (thrown or fired entities)
// that behaviour NPCs may dodge. Each object sweeps a cone around its
// flight line, widened by the asking NPC's radius and limited in length by
// the object's speed; an NPC inside a cone, facing the object and soon to
// be reached dodges to the side away from the flight line.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;

constexpr s32 k_NPC_DODGE_LIST_SIZE = 40;

struct zNPCDodgeListObject
{
    const xEnt* target;       // what the object flies at
    const xEnt* flyingObject; // the object; the slot is in use while set
    xMat4x3 oldMat;           // the object's matrix at its last registration
};

extern f32 ZNPC_DODGE_LIST_CONE_INTERSECT_ANGLE;      // full cone angle, degrees
extern f32 ZNPC_DODGE_LIST_CONE_HEIGHT_SQ_MULTIPLIER; // reach: this x speed^2 against distance^2
extern bool ZNPC_DODGE_LIST_DRAW_CONE;
extern f32 ZNPC_DODGE_LIST_GLACIVO_ICE_BLAST_RANGE_MULTIPLIER;
extern bool ZNPC_DODGE_LIST_ENABLE_DODGE;

// Scene set-up: the table from the active heap, the cone from the angle
// setting, every slot empty, the settings' tweaks.
void zNPCDodgeListInit();
// Empties every slot (scene set-up and the NPC manager's scene reset).
void zNPCDodgeListReset();
// Scene exit: the table goes with the scene's memory, so it is dropped here;
// until the next set-up every entry does nothing.
void zNPCDodgeListExit();
// Once a frame from the game loop; the table only changes by registration.
void zNPCDodgeListUpdate(f32 dt);
// 0: no dodge; 1 or 2: the side to dodge to, `poi` the object's position.
s32 zNPCDodgeListGetDodgeDirection(xEnt* ent, xVec3& poi);

// Puts `object` (flying at `target` with `velocity`) in the first free slot,
// or updates its slot; false when the table is full or not set up.
bool zNPCDodgeListAdd(const xEnt* object, const xEnt* target, const xVec3& position, const xVec3& velocity);
// Empties the object's slot.
void zNPCDodgeListRemove(const xEnt* object);

#endif
