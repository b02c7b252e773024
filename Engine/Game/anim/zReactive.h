#ifndef ZREACTIVE_H
#define ZREACTIVE_H

// Reactive animation: static props (simple objects) whose static model is
// listed in a "RANM" asset react to the player and to damage. Each listed
// model is a genre: a skinned bound model with idle, move-through, hit and
// burn animations, three sound groups, an optional burnt model and fire
// parameters. A prop is drawn by its simple-object manager until something
// happens to it; it then borrows a model instance and an animation player
// (at most 64 props at a time), plays the reaction and goes back to its
// static model, or to the burnt one for good after burning.
//
// The genre rows stay big-endian in the asset and are read field by field,
// never past the rows the asset holds.

#include "xMath3.h"
#include "xTypes.h"
#include "zGameCalls.h"

struct RpAtomic;
struct xAnimTable;
struct xAnimState;
struct xBound;
struct xEnt;
struct zEntSimpleObj;
struct zSimpleMgr;

constexpr u32 ZREACTIVE_TYPE = 0x52414E4D; // 'RANM'
constexpr u32 ZREACTIVE_VERSION = 5;
constexpr u32 ZREACTIVE_HEADER_SIZE = 16;
constexpr u32 ZREACTIVE_ROW_SIZE = 60;
constexpr u32 ZREACTIVE_LINK_SIZE = 32;
constexpr u32 ZREACTIVE_MAX_ACTIVE = 64;
constexpr u32 ZREACTIVE_SFLAG = 0x200;
// The instance flag that makes the simple-object renderer apply the colour
// multipliers.
constexpr u16 ZREACTIVE_COLOR_FLAG = 0x4000;

// One row of a "RANM" asset, in host order.
struct asset_entry
{
    u32 model_static;
    u32 model_bound;
    f32 lod_dist;
    u32 anim_idle;
    u32 anim_move_through;
    u32 anim_hit;
    u32 sound_idle;
    u32 sound_move_through;
    u32 sound_hit;
    u32 model_burnt;
    u32 anim_burn;
    f32 burn_fuel;
    f32 burn_flame_size;
    f32 burn_emit_scale;
    f32 move_through_radius;
};
static_assert(sizeof(asset_entry) == ZREACTIVE_ROW_SIZE);

struct zReactiveGenre
{
    RpAtomic* model_static;
    RpAtomic* model_bound;
    RpAtomic* model_burnt; // null: not flammable
    u32 sound_idle;        // sound group handles; the invalid handle for none
    u32 sound_move_through;
    u32 sound_hit;
    xAnimTable* table;
    xAnimState* anim_idle;
    xAnimState* anim_move_through;
    xAnimState* anim_hit;
    xAnimState* anim_burn;
    f32 lod_dist2;
    f32 burn_fuel;
    f32 burn_flame_size;
    f32 burn_emit_scale;
    f32 move_through_radius2;
    char* name;
};

// Bits of kill_flags: the prop goes back to its static (or burnt) model
// when the current animation ends.
constexpr s32 kill_lod = 0x1;
constexpr s32 kill_no_idle = 0x2;
constexpr s32 kill_burning = 0x4;
constexpr s32 kill_requested = 0x8;

struct zReactiveAnimationData
{
    s32 kill_flags;
    zEntSimpleObj* owner;
    zReactiveGenre* genre;
    u32 sound_idle_handle; // the invalid handle when no idle sound plays
};

// Scene hooks.
void zReactiveSceneEnter();
void zReactiveReset();
void zReactiveUpdate(f32 dt);
void zReactiveRender();

// True for a simple object marked reactive.
bool zReactiveIsReactive(const xEnt* ent);
bool zReactiveIsReactive(const zEntSimpleObj& ent);

// Simple-object manager hooks.
s32 zReactiveCountExtraModels(zEntSimpleObj** objects, s32 count);
bool zReactiveNeedExtraModel(zEntSimpleObj* ent);
void zReactivePreBucket(zEntSimpleObj* ent);
void zReactiveAddExtraSimpleMgr(zEntSimpleObj* ent, zSimpleMgr* smgr);
bool zReactiveSelectLOD(zEntSimpleObj* ent, f32 distance2);
void zReactiveDeactivate(zEntSimpleObj* ent, bool immediate);

// Reactions.
s32 zReactiveHitTestBound(xEnt** out, s32 max, const xBound& bound);
s32 zReactiveHitTestSphere(xEnt** out, s32 max, const xSphere& sphere);
bool zReactiveMoveThrough(zEntSimpleObj* ent, f32 speed);
// Damage from combat, explosions and swept spheres; `ent` must be a
// reactive prop.
void zReactiveDamage(xEnt* ent, zHitSource source, f32 amount);

// Registers the asset's byte-order layout.
void zReactiveRegisterSchemas();

namespace zReactive_internal
{
// What the module reaches outside the animation and model layers: its
// assets, its models and its sounds. Tests put fakes here; null restores
// the engine's.
struct Hooks
{
    s32 (*assetCount)(u32 type);
    void* (*assetByType)(u32 type, s32 index, u32* size);
    void* (*findAsset)(u32 id, u32* size);
    RpAtomic* (*findAtomic)(u32 id, u32* resolved);
    u32 (*soundGroup)(u32 id);
    u32 (*playSound)(u32 group, s32 flags, const xVec3* pos);
    void (*stopSound)(u32& handle);
};
void SetHooks(const Hooks* hooks);

s32 GenreCount();
zReactiveGenre* Genre(s32 index);
u32 ActiveCount();
u32 ActiveCapacity();
u32 TotalReactives();
// Rows of one asset that are read (the header's count, clamped to the rows
// the asset holds).
u32 RowsRead(const void* asset, u32 size);
} // namespace zReactive_internal

#endif
