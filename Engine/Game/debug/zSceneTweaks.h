#ifndef ZSCENETWEAKS_H
#define ZSCENETWEAKS_H

// Pick lists of the loaded scene for tweak select entries: textures,
// entities, models, objects of each base type and assets of each type.
// Every list is an array of label texts, a parallel array of asset ids and
// a count; entry 0 is the "nothing" entry with id 0. The scene builds them
// once its assets are in (add_scene_tweaks); they live in the tweak pool
// until the scene ends. Also a raster-to-texture-id map, texture
// information entries and per-model visibility switches in the tweak menu.
// The release build has none of this.

#include "xTypes.h"

struct RwRaster;
struct RpAtomic;

struct asset_type_tweak_map
{
    u32 type;
    u32 dyn_type;
    const char** labels;
    u32* ids;
    s32 size;
};

struct temp_asset_info
{
    u32 type;
    u32 dyn_type;
    u32 id;
};

struct raster_pair
{
    RwRaster* raster;
    u32 id;
};

struct ModelTweakInit
{
    const char* label;
    u32 id;
    RpAtomic* pointer;
};

void add_scene_tweaks();
// Removes the menu entries that refer into the scene (texture information
// lines, model switches); the scene exit calls it before the tweak pool
// is reset.
void remove_scene_tweaks();

int zSceneGetTextureTweakMap(const char**& labels, u32*& ids);
int zSceneGetEntityTweakMap(const char**& labels, u32*& ids);
int zSceneGetModelTweakMap(const char**& labels, u32*& ids);
int zSceneGetWidgetTweakMap(const char**& labels, u32*& ids, int type);
int zSceneGetAssetTweakMap(const char**& labels, u32*& ids, unsigned asset_type, unsigned dyn_type);
u32 zSceneGetTextureIDFromRaster(RwRaster* raster);
void zSceneSetLastSceneID(unsigned value);

// Comparators of the lists.
int icompare_strings(const void* a, const void* b);
int compare_temp_asset_info(const void* a, const void* b);
int compare_asset_type_tweak_map(const void* a, const void* b);
int compare_raster(const void* raster, const void* pair);

namespace zscenetweaks_internal
{
// The id a pick-list label names.
u32 LabelID(const char* label);
RpAtomic* const* ModelPointers();
unsigned LastSceneID();
} // namespace zscenetweaks_internal

#endif
