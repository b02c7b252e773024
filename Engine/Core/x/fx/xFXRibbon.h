#ifndef XFXRIBBON_H
#define XFXRIBBON_H

// Ribbons.
// Each entry does nothing until the visual effects exists.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RwRaster;

namespace xFXRibbon
{
void scene_enter();
void render_all();

// One node of a ribbon's colour curve: colour and width scale over the
// joint's life (time 0..1).
struct curve_node
{
    f32 time;
    xColor_tag color;
    f32 scale;
};
// What every joint of a ribbon looks like and how long it lives.
struct config
{
    f32 life_time = 1.0f;
    u32 blend_src = 0;
    u32 blend_dst = 0;
    f32 pivot = 0.5f;
    u32 flags = 0;
    RwRaster* raster = nullptr;
    const curve_node* curve = nullptr;
    u32 curve_size = 0;
};
// One joint: where, its width direction, width and alpha scales, and the
// flags given at insertion (1: starts a new strip).
struct joint
{
    xVec3 loc;
    xVec3 norm;
    f32 size;
    f32 alpha;
    u32 flags;
};
// A ribbon of the scene's pool. None exist until ribbons exist.
struct ribbon;

// A free ribbon of the pool, or null (none until ribbons exist).
ribbon* pool_get();
// Gives a ribbon back to the pool (null: nothing).
void pool_return(ribbon* r);
// A ribbon that lives outside the pool (a template), or null.
ribbon* create();
void set_default_config(ribbon* r);
void set_config(ribbon* r, const config& cfg);
// The ribbon's configuration, or null.
const config* get_config(const ribbon* r);
void add_tweaks(ribbon* r, const char* prefix);
// Appends a joint.
void insert(ribbon* r, const joint& j);
// Removes every joint of the ribbon (null: nothing).
void clear(ribbon* r);
// Life 1.0, blend factors 5 and 6, pivot 0.5, no flags, a white curve
// fading out and the texture "fx_streak1".
void load_default_config(config& cfg);
// The texture of that name, or null.
RwRaster* get_raster(const char* name);
// The texture of that asset id, or null.
RwRaster* get_raster(u32 textureID);
// Moves the newest joint to `loc` (nothing without joints).
void move_newest(ribbon* r, const xVec3& loc);
// The ribbon's joints, oldest first, and their number (0 without any).
u32 joints(ribbon* r, joint** first);
} // namespace xFXRibbon

#endif
