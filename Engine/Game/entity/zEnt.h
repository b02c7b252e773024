#ifndef ZENT_H
#define ZENT_H

// Game entities: an entity with the animation table of its animation list.
// Buttons, simple objects, platforms, pendulums, generators, triggers and
// the player initialise, set up, reset, save and load through here, and
// translate the animation events of links into animation states.

#include "xBase.h"
#include "xEnt.h"
#include "xTypes.h"

class xSerial;
struct xAnimTable;
struct xAnimPlay;
struct xAnimState;
struct zScene;

struct zEnt : xEnt
{
    xAnimTable* atbl; // null without a usable animation list
};

// States of the automatic event-driven animation table.
constexpr u32 XENT_ANIM_IDLE = 0;
constexpr u32 XENT_ANIM_NOMORE = 5;
// Numbered states of an animation list ("loop%d", "stop%d").
constexpr s32 ZANIMLIST_NUM = 10;

void zEntInit(zEnt* ent, xEntAsset* asset, u32 type);
void zEntSetup(zEnt* ent);
void zEntReset(zEnt* ent);
void zEntSave(zEnt* ent, xSerial* s);
void zEntLoad(zEnt* ent, xSerial* s);
void zEntUpdate(zEnt* ent, zScene* sc, f32 dt);

// Animation events (eEventAnimPlay to eEventAnimPlayMaybe) sent to an
// entity: the automatic form with miscflags 0x01, else the animation list.
void zEntAnimEvent(zEnt* ent, u32 event, const f32* params);
// eEventSetUpdateDistance: the entity updates only within `distance` of
// the camera, or always when it is 0 or less.
void zEntSetUpdateDistance(xEnt* ent, f32 distance);
// eEventLaunchShrapnel: the burst of the shrapnel asset `widget` (when it
// is one) from the entity's model, standing still.
void zEntLaunchShrapnel(xEnt* ent, xBase* widget);
void zEntAnimEventCore(xModelInstance* model, xAnimTable* atbl, u32 animEvent, const f32* animParam, xEnt* ent);
void zEntTransitionToState(xAnimPlay* play, xAnimState* state);

// Sends `toEvent` to every object of the current scene whose base type is
// `type`, in the scene's object order; nothing happens without a scene.
void zEntEventAllOfType(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam, u32 type);
// The same with no sender, source event 0 and no parameters.
void zEntEventAllOfType(u32 toEvent, u32 type);

// Sends `toEvent` to every object of the current scene in object order
// except groups (empty entries are reported and skipped); nothing happens
// without a scene.
void zEntEventAll(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam);

#endif
