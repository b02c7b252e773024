#ifndef XSURFACE_H
#define XSURFACE_H

// The surface records: a surface object, the 'SURF' asset it is made from
// and the run-time properties its owner's model is drawn with. The core
// owns the table of surface objects and draws and queries them; the game's
// props subsystem fills them from the assets and animates them.

#include "xBase.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct zSurfMatFX
{
    u32 flags;
    u32 bumpmapID;
    u32 envmapID;
    f32 shininess;
    f32 bumpiness;
    u32 dualmapID; // second-pass texture, 0 for none
};

struct zSurfColorFX
{
    u16 flags;
    u16 mode;
    f32 speed;
};

struct zSurfTextureAnim
{
    u16 pad;
    u16 mode;  // 0 forward, 1 backward, 2 random
    u32 group; // group of texture asset ids
    f32 speed; // steps per second
};

struct zSurfUVFX
{
    s32 mode; // 0 scroll, 1 wobble, 2 ping-pong
    f32 rot;
    f32 rot_spd;
    xVec3 trans;
    xVec3 trans_spd;
    xVec3 scale;
    xVec3 scale_spd;
    xVec3 min;
    xVec3 max;
    xVec3 minmax_spd;
};

struct zFootstepsData
{
    u32 particle_emitter;
    u32 sound;
    u32 texture;
    f32 duration;
};

struct zHitDecalData
{
    u32 texture;
    f32 x_size;
    f32 y_size;
};

// The 'SURF' asset: 440 bytes, then linkCount event links.
struct zSurfaceAsset
{
    xBaseAsset base;
    u8 game_damage_type; // damage the surface deals (0: none; 5 crushes)
    u8 game_sticky;
    u8 game_damage_flags;
    u8 surf_type;
    u8 phys_pad;
    u8 sld_start;
    u8 sld_stop;
    // 0x08 cannot be stood on, 0x10 out of bounds, 0x40 climbable wall,
    // 0x80 grabbable (admitted to the nearest floor search)
    u8 phys_flags;
    f32 friction;
    zSurfMatFX matfx;
    zSurfColorFX colorfx;
    u32 texture_anim_flags;
    zSurfTextureAnim texture_anim[2];
    u32 uvfx_flags;
    zSurfUVFX uvfx[2];
    u8 on; // non-zero: the surface starts on
    u8 surf_pad[3];
    f32 oob_delay;
    f32 walljump_scale_xz;
    f32 walljump_scale_y;
    f32 damage_timer;
    f32 damage_bounce;
    u32 impact_sound;
    u8 dash_impact_type;
    u8 dash_pad[3];
    f32 dash_impact_throw_back;
    f32 dash_spray_magnitude;
    f32 dash_cool_rate;
    f32 dash_cool_amount;
    f32 dash_pass;
    f32 dash_ramp_max_distance;
    f32 dash_ramp_min_distance;
    f32 dash_ramp_key_speed;
    f32 dash_ramp_height;
    u32 dash_ramp_target_movepoint_id;
    s32 damage_amount; // hit points a touch costs a player; 0: harmless
    s32 damage_type;   // the hit source of that damage
    zFootstepsData off_surface;
    zFootstepsData on_surface;
    zHitDecalData hit_decal_data[3];
    f32 off_surface_time;
    u8 swimmable_surface; // non-zero for a surface one can swim in
    u8 dash_fall;
    u8 need_button_press;
    u8 dash_attach;
    u8 footstep_decals;
    u8 pad1;
    u8 pad2;
    u8 pad3;
    u8 pad4;
    u8 driving_surface_type;
    u8 tail_pad[2];
};
using zSurfAssetQV = zSurfaceAsset;
constexpr u32 k_ZSURFACE_ASSET_SIZE = 440;
static_assert(std::is_standard_layout_v<zSurfaceAsset> && sizeof(zSurfaceAsset) == k_ZSURFACE_ASSET_SIZE);
static_assert(offsetof(zSurfaceAsset, phys_flags) == 15 && offsetof(zSurfaceAsset, friction) == 16);
static_assert(offsetof(zSurfaceAsset, matfx) == 20 && offsetof(zSurfaceAsset, colorfx) == 44);
static_assert(offsetof(zSurfaceAsset, texture_anim_flags) == 52 && offsetof(zSurfaceAsset, texture_anim) == 56);
static_assert(offsetof(zSurfaceAsset, uvfx_flags) == 80 && offsetof(zSurfaceAsset, uvfx) == 84);
static_assert(sizeof(zSurfUVFX) == 96 && offsetof(zSurfaceAsset, on) == 276);
static_assert(offsetof(zSurfaceAsset, oob_delay) == 280 && offsetof(zSurfaceAsset, impact_sound) == 300);
static_assert(offsetof(zSurfaceAsset, dash_impact_type) == 304 &&
              offsetof(zSurfaceAsset, dash_impact_throw_back) == 308);
static_assert(offsetof(zSurfaceAsset, dash_ramp_target_movepoint_id) == 344);
static_assert(offsetof(zSurfaceAsset, damage_amount) == 348 && offsetof(zSurfaceAsset, damage_type) == 352);
static_assert(offsetof(zSurfaceAsset, off_surface) == 356 && offsetof(zSurfaceAsset, on_surface) == 372);
static_assert(offsetof(zSurfaceAsset, hit_decal_data) == 388 && offsetof(zSurfaceAsset, off_surface_time) == 424);
static_assert(offsetof(zSurfaceAsset, swimmable_surface) == 428 && offsetof(zSurfaceAsset, pad1) == 433);
static_assert(offsetof(zSurfaceAsset, driving_surface_type) == 437);

// The 'MAPR' asset: id, count, then count entries naming the surface of a
// world material.
struct zMaterialMapEntry
{
    u32 surfaceAssetID;
    u32 materialIndex;
};
struct zMaterialMapAsset
{
    u32 id;
    u32 count;
};
static_assert(sizeof(zMaterialMapEntry) == 8 && sizeof(zMaterialMapAsset) == 8);

struct RwTexture;
struct xGroup;
// One texture-animation slot: the group of textures it cycles through,
// its place in the group and the frame list cached at setup.
struct zSurfacePropTexAnim
{
    u16 mode = 0;                        // 0 forward, 1 backward, 2 random
    f32 speed = 0.0f;                    // steps per second
    f32 frame = 0.0f;                    // progress towards the next step
    u32 group = 0;                       // asset id of the group
    u32 group_idx = 0;                   // current frame
    xGroup* group_ptr = nullptr;         // the group object, or null
    RwTexture** txtr_animList = nullptr; // frame list, or null
    u32 txtr_animCount = 0;              // entries in the frame list
    u32 txtr_animCapacity = 0;           // room in the frame list
};
// One UV effect: rotation in degrees, translation and scale (u and v).
struct zSurfacePropUVFX
{
    s32 mode = 0; // 0 scroll, 1 wobble, 2 ping-pong
    f32 rot = 0.0f;
    f32 rot_spd = 0.0f;
    f32 minmax_timer[2] = {};
    f32 trans[3] = {};
    f32 trans_spd[3] = {};
    f32 scale[3] = {1.0f, 1.0f, 1.0f};
    f32 scale_spd[3] = {};
    f32 min[3] = {};
    f32 max[3] = {};
    f32 minmax_spd[3] = {};
};
struct zSurfaceProps
{
    zSurfaceAsset* asset;  // or null
    u32 texanim_flags = 0; // 0x1 group 0 on, 0x2 group 1 on
    zSurfacePropTexAnim texanim[2] = {};
    u32 uvfx_flags = 0; // 0x1 first UV effect on, 0x2 second on
    zSurfacePropUVFX uvfx[2] = {};
    RwTexture* txtr_matFXDualMap = nullptr;
};

struct xSurface : xBase
{
    u32 idx;
    u32 type;                         // 1: owned by one entity; 3: keeps updating while the game is paused
    xBase* ent;                       // the owning entity when type is 1
    zSurfaceProps* moprops = nullptr; // the surface's properties, or null
    u32 state = 0;                    // 0: on, 1: off
    f32 friction = 0.0f;
};

class xSerial;

// The scene's table of surface objects. Init makes count zero-filled
// records (none for 0), each knowing its index.
void xSurfaceInit(u16 count);
void xSurfaceExit();
void xSurfaceReset(xSurface* surf);
u16 xSurfaceGetNumSurfaces();
// The n-th surface; null without a table or past its end.
xSurface* xSurfaceGetByIdx(u16 n);
// Saves and restores the object head only (the enabled bit).
void xSurfaceSave(xSurface* surf, xSerial* s);
void xSurfaceLoad(xSurface* surf, xSerial* s);

#endif
