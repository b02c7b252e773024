#ifndef XSCENE_H
#define XSCENE_H

// The engine scene: the scene id, the physics switches and constants, and
// the entity lists by collision kind that movement, collision and ray
// queries walk. The game scene (zScene) extends it.

#include "xMemMgr.h"
#include "xTypes.h"

struct xBase;
struct xEnt;
struct xEnv;
class xSerial;

// Physics switches (`flags`).
constexpr u16 k_XSCENE_GRAVITY = 0x1;
constexpr u16 k_XSCENE_FRICTION = 0x2;
constexpr u16 k_XSCENE_DRAG = 0x4;

// Trigger asset flags that file a trigger among the special triggers, and
// the flag that keeps it out of both trigger lists; the trigger record
// follows the 80-byte entity asset and its flags lie at byte 140.
constexpr u16 k_XSCENE_SPECIAL_TRIGGER_FLAGS = 0x380E;
constexpr u16 k_XSCENE_UNLISTED_TRIGGER_FLAG = 0x0010;
constexpr u32 k_XSCENE_TRIGGER_FLAGS_OFFSET = 140;

struct xScene
{
    u32 sceneID; // four characters, the first in the high byte
    u16 flags;   // k_XSCENE_GRAVITY, ...
    u16 numTrigs;
    u16 numSpecialTriggers;
    u16 numStats;
    u16 numDyns;
    u16 numNpcs;
    u16 numActEnts;
    f32 gravity;
    f32 drag;
    f32 friction;
    u16 numEntsAllocd; // capacity of actEnts: the sum of the five below
    u16 numTrigsAllocd;
    u16 numSpecialTriggersAllocd;
    u16 numStatsAllocd;
    u16 numDynsAllocd;
    u16 numNpcsAllocd;
    xEnt** trigs;
    xEnt** specialTriggers;
    xEnt** stats;
    xEnt** dyns;
    xEnt** npcs;
    xEnt** actEnts; // every entity added, in the order added
    xEnv* env;
    xMemPool mempool; // animation players
    xBase* (*resolvID)(u32 id);
    const char* (*base2Name)(xBase* b);
    const char* (*id2Name)(u32 id);
};

// Sets up an engine scene with the given list capacities; the lists come
// from the active heap.
void xSceneInit(xScene* sc, u16 numTrigs, u16 numSpecialTrigs, u16 numStats, u16 numDyns, u16 numNpcs);
// The scene's storage goes with its memory level; these only check their
// arguments.
void xSceneExit(xScene* sc);
void xSceneSave(xScene* ent, xSerial* s);
void xSceneLoad(xScene* ent, xSerial* s);
void xSceneSetup(xScene* sc);
// Files an entity into the list of its collision kind and appends it to
// the active entities. An entity that arrives at a full list is reported
// and left out of that list.
void xSceneAddEnt(xScene* sc, xEnt* ent);
// The object under `id` (null while no resolver is installed).
xBase* xSceneResolvID(xScene* sc, u32 id);
// The name of the object or asset `id`: "" without a scene, null while no
// callback is installed.
const char* xSceneID2Name(xScene* sc, u32 id);
// Calls `func` for the active entities in order; stops after the first call
// that returns null.
void xSceneForAllEnts(xScene* sc, xEnt* (*func)(xEnt*, xScene*, void*), void* data);

#endif
