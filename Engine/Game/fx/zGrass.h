#ifndef ZGRASS_H
#define ZGRASS_H

// Grass: knolls ("effect:grass" assets, each a painted 'GRSM' mesh and a
// prelit blade model) gathered at scene entry, their triangles sorted into
// a world grid of 5-unit cells; each frame the cells near the camera are
// filled with at most 512 blade clones, culled, faded towards the cull
// distance, swayed by four wind waves and drawn batched by model.

#include "xBase.h"
#include "xTypes.h"

struct xDynAsset;

namespace zGrass
{
void pre_render();
}

namespace zGrass
{
void scene_enter();
void scene_exit();
void setup();
void update(f32 dt);
void render();
} // namespace zGrass

namespace zGrass
{
// Scene reset: knolls back to their start visibility, every clone free.
void reset();

// Creation entry of the dynamic-type table for "effect:grass".
void load(void* record, xDynAsset* asset, u32 asset_size);
s32 event_handler(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Registers the 'GRSM' and "effect:grass" layouts.
void RegisterSchemas();
// Read step of 'GRSM': refuses a mesh whose counts do not fit it.
void* MeshRead(void* userdata, u32 aid, void* data, u32 size, u32* outsize);

struct knoll_type;

// The level object of one "effect:grass" asset.
struct base_widget : xBase
{
    knoll_type* knoll; // null when the asset yielded no knoll
};
} // namespace zGrass

#endif
