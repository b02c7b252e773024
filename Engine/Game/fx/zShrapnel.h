#ifndef ZSHRAPNEL_H
#define ZSHRAPNEL_H

// Not built yet: shrapnel.

#include "xTypes.h"
#include "xVec3.h"
#include "zGameCalls.h"

struct xModelInstance;

// The head of a shrapnel asset ('SHRP', 12 bytes); its piece records
// follow. `initCB` is the asset's spawn routine, kept as a handle (0: none)
// and filled at scene entry; until the pieces exist nothing fills it.
struct zShrapnelAsset
{
    s32 fassetCount;
    u32 shrapnelID;
    u32 initCB;
};
static_assert(sizeof(zShrapnelAsset) == 12);

// A spawn routine: asset, parent model, start offset, start velocity, a
// callback per piece (each but the asset may be null).
typedef void (*zShrapnelInitCallback)(zShrapnelAsset* asset, xModelInstance* parent, xVec3* pos, xVec3* vel,
                                      void* cb);

// The spawn routine behind an asset's `initCB`, or null when it has none.
zShrapnelInitCallback zShrapnel_GetInitCB(const zShrapnelAsset* asset);

// The default spawn routine; throws nothing until the pieces exist.
void zShrapnel_DefaultInit(zShrapnelAsset* asset, xModelInstance* parent, xVec3* pos, xVec3* vel, void* cb);

void zShrapnel_GameInit();

struct zScene;

void zShrapnel_SceneInit(zScene* s);

void zShrapnel_Update(f32 dt);

void zShrapnel_Render();

// Scene reset: back to the start state; nothing is kept here yet.
void zShrapnel_Reset();

#endif
