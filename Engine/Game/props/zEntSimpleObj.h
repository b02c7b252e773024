#ifndef ZENTSIMPLEOBJ_H
#define ZENTSIMPLEOBJ_H

// Simple objects: the level's ordinary props (a model with collision,
// optional animation, an optional destructible, fading, and the usual show,
// hide, collision and animation events), and the manager that updates and
// draws the ones that never move as one sorted batch. Track-physics
// objects, rubble chunks and carryable objects are simple objects too.

#include "xEntRender.h"
#include "xMath3.h"
#include "xTypes.h"
#include "zEnt.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct zScene;
struct xScene;
struct xEntFrame;
struct RpWorld;
struct RpAtomic;
struct xAnimFile;
struct xModelBucket;
struct xModelInstance;
struct zReactiveAnimationData;
struct zReactiveGenre;

// The simple object's own part of its asset, after the entity record.
struct xSimpleObjAsset
{
    f32 animSpeed;     // not read
    u32 initAnimState; // not read
    u8 collType;       // collision type (0 none)
    u8 flags;          // k_SIMPLEOBJ_ASSET_...
    u8 pad[2];
};
static_assert(std::is_standard_layout_v<xSimpleObjAsset> && sizeof(xSimpleObjAsset) == 12);

// Byte offsets and sizes of the 'SIMP' and 'TRCK' assets.
constexpr u32 k_SIMPLEOBJ_ASSET_PART = 80;
constexpr u32 k_SIMPLEOBJ_ASSET_LINKS = 92;
// A track-physics object has 60 more bytes before its links.
constexpr u32 k_TRACKPHYSICS_ASSET_LINKS = 152;

// Asset flags (`xSimpleObjAsset::flags`).
constexpr u8 k_SIMPLEOBJ_ASSET_FAST_ANIM = 0x01;
constexpr u8 k_SIMPLEOBJ_ASSET_FACE_CAMERA = 0x02;
constexpr u8 k_SIMPLEOBJ_ASSET_FACE_PLAYER = 0x04;
constexpr u8 k_SIMPLEOBJ_ASSET_FLAG_08 = 0x08;
constexpr u8 k_SIMPLEOBJ_ASSET_UPRIGHT = 0x10;
constexpr u8 k_SIMPLEOBJ_ASSET_SPECIAL_COLL = 0x20;

// Object flags (`sflags`).
constexpr u32 k_ZENTSIMPLEOBJ_NOT_BATCHED_04 = 0x4;
// The object moves (a launch drives its model, water floats it): never in
// the static batch.
constexpr u32 k_ZENTSIMPLEOBJ_MOVING = 0x8;
constexpr u32 k_ZENTSIMPLEOBJ_NO_MANAGER = 0x10;
constexpr u32 k_ZENTSIMPLEOBJ_FACE_CAMERA = 0x20;
constexpr u32 k_ZENTSIMPLEOBJ_FACE_PLAYER = 0x40;
constexpr u32 k_ZENTSIMPLEOBJ_FROM_ASSET_08 = 0x80;
constexpr u32 k_ZENTSIMPLEOBJ_UPRIGHT = 0x100;
constexpr u32 k_ZENTSIMPLEOBJ_REACTIVE = 0x200;

// Batch entry flags (`zSimpleMgr::flags`, beside the first bucket's pipe
// flags with their low three bits cleared).
constexpr u32 k_SIMPLEMGR_VISIBLE = 0x1;
constexpr u32 k_SIMPLEMGR_BUCKETED = 0x2;
constexpr u32 k_SIMPLEMGR_NO_FOG = 0x08;
constexpr u32 k_SIMPLEMGR_CULL_NONE = 0x10;
constexpr u32 k_SIMPLEMGR_CULL_BACK = 0x20;

// The most surfaces a destructible's model chain keeps over a reset.
constexpr u32 MAX_ENT_SURFS = 32;

// One entry of the static batch.
struct zSimpleMgr
{
    u32 flags;
    RpAtomic* lodAtomic[2];
    xMat4x3* mat;
    xModelInstance* model;
    xSphere worldBound; // the model's world sphere, radius x 1.1
    f32 noRenderDist;   // squared; 1e38 draws at any distance
    f32 lodDist0;       // squared; beyond it the second level (1e38 never)
    f32 fadeDist;       // squared fade start (1e38 none)
    xModelBucket** lodBucket[2];
    struct zEntSimpleObj* ent;
    u32 atomicKey; // stable sort keys, in scene order of first use
    u32 lightKey;
};

// Animation data of a simple object; reactive props keep their state here.
struct zEntAnimData
{
    zReactiveAnimationData* reactiveAnimationData; // active record, or null
    zReactiveGenre* reactGenre;                    // null for other objects
    zSimpleMgr* smgrExtra;                         // second manager of a flammable prop
    xAnimFile* anim;                               // plain animation, or null
    f32 animTime;
};

struct zEntSimpleObj : zEnt
{
    xSimpleObjAsset* sasset;
    u32 sflags;
    struct zDestructible* destructible;
    zSimpleMgr* smgr;
    zEntAnimData anim;
    xEntOpacity opacity;
};

// Object-table entries: row "Simple" (false, true) and row "Track" (true,
// true). An asset too short for its record and links makes an inert,
// disabled object and a report.
void zEntSimpleObj_Init(void* obj, void* asset);
void zEntTrackPhysics_Init(void* obj, void* asset);
void zEntSimpleObj_Init(zEntSimpleObj* obj, xEntAsset* asset, bool trackPhysics, bool destructible);
void zEntSimpleObj_Setup(zEntSimpleObj* obj);
void zEntSimpleObj_Reset(zEntSimpleObj* obj, xScene* sc);
// Re-initialisation before the manager is built.
void zEntSimpleObj_ReReset(zEntSimpleObj* obj, xScene* sc);
void zEntSimpleObj_Save(zEntSimpleObj* obj, xSerial* s);
void zEntSimpleObj_Load(zEntSimpleObj* obj, xSerial* s);
void zEntSimpleObj_Update(zEntSimpleObj* obj, xScene* sc, f32 dt);
void zEntSimpleObj_Render(xEnt* ent);
// Makes the object count as moving; it does nothing else.
void zEntSimpleObj_Move(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame);
s32 zEntSimpleObjEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

// The move of a simple object whose model matrix another object writes: it
// keeps that matrix.
void zEntSimpleObj_CustomMove(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame);

// After something moved the object: its batch entry's world sphere again.
void zEntSimpleObj_MoveUpdate(zEntSimpleObj* obj);

// The manager: built at scene setup over the scene's simple objects; the
// batched update and draw (pre-effects render); the custom objects' update
// and render, in list order.
void zEntSimpleObj_MgrInit(zEntSimpleObj** objs, u32 count);
void zEntSimpleObj_MgrCustomUpdate(zScene* s, f32 dt);
void zEntSimpleObj_MgrUpdateRender(RpWorld* world, f32 dt);
void zEntSimpleObj_MgrCustomRender();

// True for the base types that carry the simple-object record.
bool zEntSimpleObj_IsSimpleType(u32 baseType);

// Layouts of 'SIMP' and 'TRCK' assets.
void zEntSimpleObjRegisterSchemas();

namespace zEntSimpleObj_internal
{
// The manager's lists, for tests and tools.
u32 BatchCount();
zSimpleMgr* Batch();
u32 CustomCount();
zEntSimpleObj** Custom();
// Render-state switches (fog or cull mode) and immediate draws of the
// last batched render.
u32 StateChanges();
u32 ImmediateDraws();
// The development switch that stops the batch drawing.
extern bool sRenderModels;
} // namespace zEntSimpleObj_internal

// zEntSimpleObjSetWaterFlag is declared with the game's calls.
#include "zGameCalls.h"

#endif
