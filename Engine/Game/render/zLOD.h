#ifndef ZLOD_H
#define ZLOD_H

// Level of detail: per model, the camera distances at which an entity's
// model gives way to simpler models and beyond which it is not drawn. The
// tables come from the scene's "LODT" assets; the entities whose model a
// table names are managed, and every frame a share of them is re-evaluated
// round-robin.

#include "xTypes.h"

struct xBase;
struct xEnt;
struct xModelBucket;
struct xModelInstance;
struct zScene;

constexpr u32 k_ZLOD_LEVELS = 3;

// One table, resolved: the bucket pairs of its models (null where the
// asset named none or the model is missing) and its distances squared.
struct zLODTable
{
    xModelBucket** baseBucket;
    f32 noRenderDist;
    u32 flags; // k_ZLOD_IGNORE_SCALE
    xModelBucket** lodBucket[k_ZLOD_LEVELS];
    f32 lodDist[k_ZLOD_LEVELS];
};

// The instance's scale does not stretch the distances.
constexpr u32 k_ZLOD_IGNORE_SCALE = 0x1;

// One managed entity model.
struct zLODManager
{
    s32 numextra; // instances after the root in the model chain
    zLODTable* lod;
    xModelInstance* model;
    f32 adjustNoRenderDist; // squared distance beyond which the model is hidden
};

constexpr u32 MAX_MANAGED_LODS = 2900;

// "LODT" on disc (big-endian words): a table count, then 36-byte tables:
// the full-detail model id, the no-render distance, the flags, three model
// ids of decreasing detail and the three distances they start at.
constexpr u32 k_ZLOD_ASSET_TABLE_SIZE = 36;

extern zLODTable* sLODTableList;
extern u32 sLODTableCount;
extern zLODManager* sManagerList;
extern u32 sManagerCount;
extern u32 sManagerIndex;
extern f32 sLODFadeDistance;

// The number of tables an asset of `size` bytes really holds: its count,
// cut to what fits after it (0 when not even the count fits).
u32 zLODAssetTables(const void* data, u32 size);
// Registers the LODT layout with the package reader.
void zLODRegisterSchemas();

// Scene set-up: reads the scene's tables and registers its entities.
void zLOD_Setup(f32 fadeDistance);
// Re-evaluates `percent_update` percent of the managed models (at least
// one).
void zLOD_Update(u32 percent_update);
// The table whose full-detail model is the entity's model, or null.
zLODTable* zLOD_Get(xEnt* ent);

void AddToLODList(xEnt* ent);
// Scene walk callback: registers entities that have a model.
xBase* AddToLODList(xBase* base, zScene* scene, void* context);

#endif
