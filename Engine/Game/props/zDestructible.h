#ifndef ZDESTRUCTIBLE_H
#define ZDESTRUCTIBLE_H

// Destructibles: the breakable side of a platform or a simple object. A
// destructible counts the damage of hits against its hit points and walks
// through the states of its 'DSTR' asset, each with its own model, debris,
// sounds, rumble and animations, until the last state is passed and the
// object is destroyed (or launched, to be destroyed where it lands). It can
// respawn after a delay. The owner creates it when an asset named after its
// model plus "_destruct" exists and forwards the events of others to it.

#include "xTypes.h"
#include "xVec3.h"
#include "zGameCalls.h"

#include <cstddef>
#include <type_traits>

struct xBase;
struct xEnt;
struct xScene;
struct xModelInstance;
struct xAnimFile;
struct zShrapnelAsset;

// 'DSTR' asset head; the states follow at byte 60.
struct xDestructibleAsset
{
    u32 id;
    u32 nstates;
    u32 hit_points;
    u32 hit_filter; // bit 0x2 accepts every hit type
    u32 hit_filter_excluded;
    u32 healthPoints;
    u32 expPoints;
    f32 healthChance;
    f32 expChance;
    u32 launch_flag;
    u32 behaviour; // k_DESTRUCTIBLE_...
    u32 flags;     // 0x2: counts in the combo
    u32 soundgroupidleID;
    f32 respawn; // seconds; 0 never
    u8 target_priority;
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<xDestructibleAsset> && sizeof(xDestructibleAsset) == 60);
static_assert(offsetof(xDestructibleAsset, respawn) == 52 && offsetof(xDestructibleAsset, target_priority) == 56);

// One state record; `nanimations` animation ids follow it.
struct xDestructibleAssetState
{
    u32 percent;
    u32 modelID;
    u32 shrapnelID;
    u32 shrapnelhitID;
    u32 soundgroupidleID;
    u32 soundgroupfxID;
    u32 soundgrouphitID;
    u32 soundgroupfxIDswitch;
    u32 soundgrouphitIDswitch;
    u32 rumbleIDhit;
    u32 rumbleIDswitch;
    u32 fx_flags;
    u32 nanimations;
};
static_assert(sizeof(xDestructibleAssetState) == 52);

// Flight behaviour (`behaviour`).
constexpr u32 k_DESTRUCTIBLE_FLIES = 0x1;
constexpr u32 k_DESTRUCTIBLE_AFFECTS_ALL = 0x2;
constexpr u32 k_DESTRUCTIBLE_SPARES_PLAYERS = 0x8;

// One fire effect of a state (built, not played).
struct zDestructibleFX
{
    f32 timer;
    u32 flags;
    u32 emitterID;
    u32 (*burnRate)(f32 t);
};

struct zDestructibleState
{
    xModelInstance* model;
    zShrapnelAsset* shrapnel;
    zShrapnelAsset* shrapnelhit;
    u32 percent;
    u32 sg_handle_idle;
    u32 sg_handle_hit;
    u32 sg_handle_hit_switch;
    u32 sh_handle_idle; // k_XSNDMGR_INVALID_HANDLE: not playing
    u32 sh_handle_hit;
    u32 sh_handle_hit_switch;
    u32 sg_fx_id;
    u32 sg_fx_id_switch;
    xBase* rumbleHit;
    xBase* rumbleSwitch;
    u32 animCount;
    xAnimFile** animList;
    u32 fxCount;
    zDestructibleFX* fxList;
    const xDestructibleAssetState* record; // inside the asset
};

struct zDestructible
{
    zDestructibleNotifyCallback destroy_notify; // run when destroyed, or null
    void* notify_context;
    xDestructibleAsset* asset;
    u32 id;
    u32 cur_hit_pts;
    u32 curstateidx;
    u32 nstates;
    u32 hit_pts;
    u32 hit_filter;
    u32 hit_filter_excluded;
    u32 healthPoints;
    u32 expPoints;
    f32 healthChance;
    f32 expChance;
    u32 launch_flag;
    u32 behaviour;
    u32 base_modelID;
    u32 sg_handle_idle;
    u32 sh_handle_idle;
    xModelInstance* base_model;
    xModelInstance* base_collision;
    zDestructibleState* dstates;
    f32 hit_to_destroy_timer;
    f32 timer;
    f32 respawn_time;
    xEnt* root_ent;
    u32 flags;
    s32 owner; // 0 simple object, 1 platform
    u8 has_animation;
    u8 active;
    xModelInstance** baseChildrenList;
    s32 baseChildrenCount;
    xModelInstance* baseLook; // the owner model as it was made, put back on destruction and reset
};

// Module constants; the first six are development tweaks.
extern f32 LAUNCH_ANGLE;
extern f32 LAUNCH_VEL;
extern f32 DAMAGE_RADIUS;
extern f32 MAX_TIME_NO_COLLISIONS;
extern f32 HIT_TO_DESTROY_TIME;
extern f32 Y_VELOCITY;
extern const f32 DEG_TO_RAD;
constexpr f32 RESPAWN_THRESHOLD = 0.00001f;
constexpr f32 DOBJ_STD_BOUND_VAR_DEFAULT = 0.5f;

void zDestructibleAsset_Init(u32 assetID, zDestructible*& dest, xEnt* owner, u32 modelInfoID);
// A destructible on storage its owner holds (a rubble piece embeds one):
// `dest` takes `asset` and the owner's `states` (room for `room`), each
// state with the model the owner loaded for it (`models`, one a state);
// `look` keeps the owner's model as it is now, put back on destruction and
// reset. Nothing is allocated: the states get no fire effects and no
// animations. False, with `dest` cleared, when the asset has no states, no
// hit points or more states than `room`; otherwise the destructible is
// reset for the owner.
bool zDestructibleAsset_InitInPlace(xDestructibleAsset* asset, zDestructible& dest, zDestructibleState* states,
                                    u32 room, xModelInstance* const* models, xModelInstance* look, xEnt* owner);
void zDestructibleAsset_Reset(zDestructible*& dest, xEnt* owner);
void zDestructibleAsset_ReReset(zDestructible*& dest, xEnt* owner);
void zDestructibleAsset_EventCB(xBase* to, xBase* from, zDestructible* dest, u32 event, const f32* param,
                                xBase* paramWidget, u32 paramWidgetID);
void zDestructibleAsset_Update(xEnt* owner, zDestructible* dest, xScene* sc, f32 dt);
// Each state model takes the owner model's fade start and end distances.
void zDestructibleAsset_CopyLODDistances(xEnt* owner, zDestructible* dest);

void zDestructible_StateProcess(xEnt* owner, zDestructible* dest, u32 damage, u32 index, const f32* param,
                                xVec3& velocity, s32 padPort, bool changed);
void zDestructible_Swap(xEnt* owner, zDestructible* dest, xVec3& velocity, s32 padPort, bool changed);
void zDestructible_StateChange(xEnt* owner, zDestructible* dest, s32 padPort);
void zDestructible_Launch(xEnt* owner, const xVec3& v);

// The owner's side: every state model must have no more atomics than the
// owner's; the owner's model chain is put back on its own children.
void zDestructibleValidate(xEnt& owner, zDestructible* dest);
void zDestructibleFixBaseModelPointers(xEnt& owner, zDestructible* dest);

// Layout and read step of 'DSTR' assets: the read step checks the state
// count and every record's length against the asset and refuses one with no
// states or no hit points.
void zDestructibleRegisterSchemas();
void* zDestructibleAsset_Read(void* userdata, u32 aid, void* data, u32 size, u32* outsize);
// The state record `index` of a checked asset, or null.
const xDestructibleAssetState* zDestructibleAssetState(const xDestructibleAsset* asset, u32 index);

namespace zDestructible_internal
{
// Where the states' sounds are played (the sound manager by default):
// `group` is the sound group id of the asset.
void SetPlay(u32 (*play)(u32 group, xEnt* owner));
} // namespace zDestructible_internal

#endif
