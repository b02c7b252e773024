#ifndef XFXRIBBON_H
#define XFXRIBBON_H

// Ribbons: bands of triangles drawn through a trail of joints. Ribbons are
// owned by their users (or borrowed from the game's ribbon pool); joint
// memory (1024 joints in 32 blocks of 32) and the 32 activity records
// belong to this module and to the scene's heap level.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct RwRaster;

struct tweak_callback;

namespace xFXRibbon
{
// Scene entry: fresh joint memory and activity records (scene heap).
void scene_enter();
// Scene exit: forgets the records and joints (they go with the scene's
// memory).
void scene_exit();
// Ages every active ribbon's joints (the effect update of the frame).
void update_all(f32 dt);
// Draws every active ribbon, grouped by texture and blend pair.
void render_all();

// One node of a ribbon's colour curve: colour and width scale over the
// joint's life (time 0..1).
struct curve_node
{
    f32 time;
    xColor_tag color;
    f32 scale;
};
// The flags of a configuration: the texture runs once along each strip
// (else it repeats per joint); the texture runs along v (else along u);
// brightened for the glow.
enum : u32
{
    texture_stretch = 0x1,
    vmajor = 0x2,
    bright = 0x4,
};
// What every joint of a ribbon looks like and how long it lives.
struct config
{
    f32 life_time = 1.0f;
    u32 blend_src = 0;
    u32 blend_dst = 0;
    f32 pivot = 0.5f;
    u32 flags = 0; // texture_stretch, vmajor, bright
    RwRaster* raster = nullptr;
    const curve_node* curve = nullptr;
    u32 curve_size = 0;
};
// One joint: where, its width direction, width and alpha scales, and the
// flags given at insertion (1: starts a new strip).
struct joint_data
{
    xVec3 loc;
    xVec3 norm;
    f32 size;
    f32 alpha;
    u32 flags;
};
// A ribbon. Its configuration is copied in, so the caller's record may go.
struct ribbon;
struct activity; // an active ribbon's record (module-private)

// A ribbon from the current heap (scene memory during a scene), without a
// configuration, or null when memory is out. With `noDebug` 0 a development
// build gives it its tweak record at once (else add_tweaks makes one).
ribbon* create(int noDebug = 1);
void set_default_config(ribbon* r);
void set_config(ribbon* r, const config& cfg);
// The ribbon's configuration, or null.
const config* get_config(const ribbon* r);
// The ribbon's development tweaks, under `prefix` when one is given, else
// under "FX|Ribbon|<name>|" (the ribbon's address without a name). Each
// change goes back to the ribbon and then to `cb`'s change hook, with
// `context` (either may be null).
void add_tweaks(ribbon* r, const char* prefix, const char* name, const tweak_callback* cb, void* context);
// The ribbon's test spiral is running (development builds).
bool need_update(const ribbon* r);
// Appends a joint.
void insert(ribbon* r, const joint_data& j);
// Removes every joint of the ribbon and gives its activity back (null:
// nothing).
void clear(ribbon* r);
// Holds an activity record (inserted and not cleared since).
bool visible(const ribbon* r);
// Seconds the newest joint has left (0 without joints).
f32 time_remaining(const ribbon* r);
// Gives `other` this ribbon's configuration, then clears `other`.
void copy_parameters(const ribbon* r, ribbon* other);
// Life 1.0, blend factors 5 and 6, pivot 0.5, no flags, a plain white
// curve and the texture "fx_streak1".
void load_default_config(config& cfg);
// The texture of that name, or null.
RwRaster* get_raster(const char* name);
// The texture of that asset id, or null.
RwRaster* get_raster(u32 textureID);
// Moves the newest joint to `loc` (nothing without joints).
void move_newest(ribbon* r, const xVec3& loc);
// The ribbon's joints, oldest first, and their number (0 without any).
u32 joints(ribbon* r, joint_data** first);
} // namespace xFXRibbon

// What tests look at.
namespace xFXRibbon_internal
{
struct render_log
{
    u32 strips;          // strips drawn
    u32 strip_joints[8]; // joint counts of the first strips
    u32 raster_sets;     // texture raster changes
    u32 blend_sets;      // blend pair changes
    u32 drawn[8];        // index in the sequence of ribbons drawn
};
const render_log& last_render();
// Colour and width of a ribbon's joint (0 the newest) as drawn now.
void eval(xFXRibbon::ribbon* r, u32 newest_index, xColor_tag& color, f32& width);
s32 activities_used();
// A tweakable ribbon's test spiral: one joint a frame on a circle round the
// player (or `center` when unbound or without a player) plus `offset`.
struct test_spiral
{
    bool active;
    bool repeat;
    bool bound; // to the player
    xVec3 center;
    xVec3 offset;
    f32 radius_inner;
    f32 radius_outer;
    f32 freq; // radius swings a second
    f32 duration;
    f32 orient; // angle of the band about the circle's radius
    f32 random_orient_increase;
    f32 time; // seconds into the run
};
// The ribbon's spiral, or null (no tweak record, or a release build).
test_spiral* spiral(xFXRibbon::ribbon* r);
// The textures of the scene in the "texture" pick list, sorted by name.
u32 texture_count();
const char* texture_name(u32 i);
// Blocks of joint memory taken.
u32 blocks_used();
} // namespace xFXRibbon_internal

#endif
