#ifndef ZGRID_H
#define ZGRID_H

// The scene's entity grids: one for ordinary colliders, one with large
// cells for oversized colliders, one for NPCs and one for entities the
// player can grab. Built when a scene starts, kept current by every bound
// update of an entity, killed when the scene ends.

#include "zGameCalls.h"
#include "xGrid.h"
#include "xTypes.h"

struct zScene;
struct xEnt;

// 1 while the grids exist.
extern s32 zGridInitted;

void zGridInit(zScene* s);
// Refiles every entity of the scene that has a model (not triggers or
// players) after running its bound update.
void zGridReset(zScene* s);
void zGridExit(zScene* s);

bool IsEntityGrabbable(const xEnt* ent);

struct xIniFile;

// Models whose entities always receive shadows and are checked by the
// shadow caster: model-info ids from the configuration, none by default.
constexpr s32 k_ZGRID_MAX_SPECIAL_MODELS = 58;
extern u32 special_models[k_ZGRID_MAX_SPECIAL_MODELS];
extern s32 special_models_count;
// Reads "ShadowModels" from the game's configuration: asset names
// separated by spaces or commas.
void zGridParseINI(xIniFile* ini);
// Flags the scene's entities whose model is one of the special models.
void hack_flag_shadows(zScene* s);

#endif
