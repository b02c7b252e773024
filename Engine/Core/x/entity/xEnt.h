#ifndef XENT_H
#define XENT_H

// The entity record and the entity asset head. Every visible or collidable
// object of a scene (players, props, platforms, triggers, NPCs, pickups,
// boulders) embeds an xEnt first in its own record and specialises it
// through the hooks below; the record is plain data with function
// pointers.
//
// Calling order for an entity type: allocate the type's record zero-filled;
// xEntInit; set collType, collLev and bound.type and load the model;
// xEntInitForType; then set-up once all objects exist, reset at every scene
// reset, and the update and render hooks each frame.

#include "xBase.h"
#include "xBound.h"
#include "xCollide.h"
#include "xGrid.h"
#include "xMath3.h"
#include "xpkrschema.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

// The first 80 bytes of every entity asset; the kind's own fields and the
// links follow.
struct xEntAsset
{
    xBaseAsset base;
    u8 flags;
    u8 subtype;
    u8 pflags;
    u8 moreFlags;
    u32 surfaceID;
    xVec3 ang; // yaw, pitch, roll in radians
    xVec3 pos;
    xVec3 scale;
    f32 redMult;
    f32 greenMult;
    f32 blueMult;
    f32 seeThru;
    f32 seeThruSpeed;
    u32 modelInfoID;
    u32 animListID;
};
static_assert(std::is_standard_layout_v<xEntAsset> && sizeof(xEntAsset) == 80);
static_assert(offsetof(xEntAsset, flags) == 8 && offsetof(xEntAsset, subtype) == 9);
static_assert(offsetof(xEntAsset, pflags) == 10 && offsetof(xEntAsset, moreFlags) == 11);
static_assert(offsetof(xEntAsset, surfaceID) == 12 && offsetof(xEntAsset, ang) == 16);
static_assert(offsetof(xEntAsset, pos) == 28 && offsetof(xEntAsset, scale) == 40);
static_assert(offsetof(xEntAsset, redMult) == 52 && offsetof(xEntAsset, greenMult) == 56);
static_assert(offsetof(xEntAsset, blueMult) == 60 && offsetof(xEntAsset, seeThru) == 64);
static_assert(offsetof(xEntAsset, seeThruSpeed) == 68 && offsetof(xEntAsset, modelInfoID) == 72);
static_assert(offsetof(xEntAsset, animListID) == 76);

// Layout of the entity asset head, for the layouts of the assets that begin
// with it: xPKRS_Array(1, xEntAssetSchema), then the kind's own fields.
extern const xPKRSchemaStep xEntAssetSchema[];

// Collision types (`collType`): one bit each; `chkby`, `penby` and the
// collision record's `chk` and `pen` are masks of them.
constexpr u8 XENT_COLLTYPE_NONE = 0x00;
constexpr u8 XENT_COLLTYPE_TRIG = 0x01;
constexpr u8 XENT_COLLTYPE_STAT = 0x02;
constexpr u8 XENT_COLLTYPE_DYN = 0x04;
constexpr u8 XENT_COLLTYPE_NPC = 0x08;
constexpr u8 XENT_COLLTYPE_PLYR = 0x10;
constexpr u8 XENT_COLLTYPE_INHIBITOR = 0x20;
constexpr u8 XENT_COLLTYPE_ENV = 0x40; // the world geometry; masks only
constexpr u8 k_XENT_COLLTYPE_TRIG = XENT_COLLTYPE_TRIG;

// Collision levels (`collLev`).
constexpr u8 XENT_COLLLEV_FASTEST = 0;
constexpr u8 XENT_COLLLEV_AABB = 1;
constexpr u8 XENT_COLLLEV_SPHERE = 2;
constexpr u8 XENT_COLLLEV_OBB = 3;
constexpr u8 XENT_COLLLEV_BOUND = 4;
constexpr u8 XENT_COLLLEV_MODEL = 5;

// Entity flags (`flags`). 0x08, 0x10 and 0x40 belong to the owning types.
constexpr u8 XENT_FLAG_VISIBLE = 0x01;
constexpr u8 XENT_FLAG_STACKABLE = 0x02;
constexpr u8 XENT_FLAG_VISIBILITY_CULLED = 0x04; // survives resets
constexpr u8 XENT_FLAG_NO_SHADOW = 0x20;
constexpr u8 XENT_FLAG_HIDDEN = 0x80;

// Physics flags (`pflags`).
constexpr u8 k_XENT_IS_MOVING = 0x01;
constexpr u8 k_XENT_HAS_VELOCITY = 0x02;
constexpr u8 k_XENT_HAS_GRAVITY = 0x04;
constexpr u8 XENT_PFLAG_DRAG = 0x08;
constexpr u8 XENT_PFLAG_FRICTION = 0x10;
constexpr u8 XENT_PFLAG_PUSH_UP = 0x20;
constexpr u8 XENT_PFLAG_ROOT_SHADOW_ONLY = 0x40;

// Extra flags (`moreFlags`): the low byte comes from the asset, the high
// byte is run-time state kept across resets.
constexpr u16 XENT_MORE_FLAGS_MODEL_COLL = 0x0002;
constexpr u16 XENT_MORE_FLAGS_MOVES = 0x0008;
constexpr u16 XENT_MORE_FLAGS_HITTABLE = 0x0010;
constexpr u16 k_MORE_FLAGS_ANIM_COLL = 0x0020;
constexpr u16 XENT_MORE_FLAGS_DRAW_BOUND = 0x0040;
constexpr u16 XENT_MORE_FLAGS_SIMPLE_OBJ = 0x0080;
constexpr u16 XENT_MORE_FLAGS_MOVES_RT = 0x0100;
constexpr u16 XENT_MORE_FLAGS_MAGNETIC = 0x0200;

// Run-time flags (`miscflags`), all cleared by every reset.
constexpr u8 XENT_MISC_AUTO_ANIM = 0x01;
constexpr u8 XENT_MISC_DEBUG_SELECTED = 0x04;
constexpr u8 XENT_MISC_CHECKPOINT_COLL = 0x08;

struct xEnt;
struct xScene;
struct xModelInstance;
struct xFFX;
struct xShadowSimpleCache;
struct xEntShadow;
struct anim_coll_data;

// The per-frame motion record of a moving entity. `mode` says which of the
// requested deltas are valid this frame.
struct xEntFrame
{
    xMat4x3 mat;    // current placement
    xMat4x3 oldmat; // placement at the start of the frame
    xVec3 oldvel;
    xRot oldrot;
    xRot drot;  // rotation delta requested this frame
    xRot rot;   // axis and angle, or Euler angles
    xVec3 dvel; // velocity delta requested this frame
    xVec3 vel;
    u32 mode;
    xVec3 dpos; // position delta requested this frame

    xVec3* setDpos() { return &dpos; }
    const xVec3* getDpos() const { return &dpos; }
};

// Fixed placement of an entity relative to the entity that carries it.
struct xEntDriveInfo
{
    xMat4x3 driveMat;   // placement in the driver's local space
    xVec3 centerOffset; // bound centre in the driver's local space
    u32 flags;          // 0x1 active, 0x2 carry position only, 0x4 skip the next driven update
};

// Collision results of a mover: six summary slots (_xCollsIdx) and the
// contacts gathered from slot k_XCOLLS_IDX_COUNT on, by kind.
constexpr u32 k_XENT_MAX_COLL = 18;

struct xEntCollis;
typedef void (*xEntCollisPostCallback)(xEnt* ent, xScene* sc, f32 dt, xEntCollis* coll);
typedef s32 (*xEntCollisDepenqCallback)(xEnt* ent, xEnt* other, xScene* sc, f32 dt, xCollis* coll);

struct xEntCollis
{
    u8 chk; // collision types this mover tests against
    u8 pen; // collision types this mover is pushed out of
    u8 env_sidx;
    u8 env_eidx;
    u8 npc_sidx;
    u8 npc_eidx;
    u8 dyn_sidx;
    u8 dyn_eidx;
    u8 stat_sidx;
    u8 stat_eidx;
    u8 idx; // next free slot
    xCollis colls[k_XENT_MAX_COLL];
    xEntCollisPostCallback post;     // run at the end of the collision step, or null
    xEntCollisDepenqCallback depenq; // non-zero: push the mover out of that contact; or null
};

// Hooks of an entity.
typedef void (*xEntVisUpdateCallback)(xEnt* ent);
typedef void (*xEntUpdateCallback)(xEnt* ent, xScene* sc, f32 dt);
typedef void (*xEntBoundUpdateCallback)(xEnt* ent, xVec3* pos);
typedef void (*xEntMoveCallback)(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame);
typedef void (*xEntRenderCallback)(xEnt* ent);
typedef void (*xEntTranslateCallback)(xEnt* ent, xVec3* dpos, xMat4x3* mat);

struct xEnt : xBase
{
    xEntAsset* asset; // in package memory; read again on every reset
    u16 idx;
    u8 flags;
    u8 miscflags;
    u8 subType;
    u8 pflags;
    u16 moreFlags;
    u8 isCulled : 2;
    u8 collisionEventReceived : 2; // 1 collision on, 2 collision off (set by the event dispatcher)
    u8 driving_count : 7;          // entities riding on this one
    u8 driving_reset : 1;
    u8 num_ffx;
    u8 collType;
    u8 collLev;
    u8 chkby;                        // kinds of mover that test against this entity
    u8 penby;                        // kinds of mover pushed out of this entity
    xEntVisUpdateCallback visUpdate; // after show and hide, or null
    xModelInstance* model;           // root of the rendered model chain, or null
    xModelInstance* collModel;       // separate collision model, or null
    xModelInstance* camcolModel;     // separate camera-collision model, or null
    xEntUpdateCallback update;
    xEntUpdateCallback endUpdate; // last step of the end of update, or null
    xEntBoundUpdateCallback bupdate;
    xEntMoveCallback move; // run by the move step, or null
    xEntRenderCallback render;
    xEntFrame* frame;   // only for types that move
    xEntCollis* collis; // only for movers that run the collision step
    xGridBound gridb;   // must be followed by `bound` (the grid reads its quick-cull code)
    xBound bound;
    xEntTranslateCallback transl;
    xFFX* ffx;
    xEnt* driver; // the entity this one is carried by, or null
    xEnt* driven; // the entity stacked on this one, or null
    xEntDriveInfo* driveInfo;
    xShadowSimpleCache* simpShadow;
    xEntShadow* entShadow;
    anim_coll_data* anim_coll;
    void* user_data;
};

void xEntInit(xEnt* ent, xEntAsset* asset);
void xEntInitForType(xEnt* ent);

// Once every object of the scene exists: surface binding, drivers, model
// colours, hittable and shadow flags, collision geometry and the bound fit.
void xEntSetup(xEnt* ent);
// Back to the asset's state: at scene start and at every reset. The first
// form places the entity at the asset's position and angles.
void xEntReset(xEnt* ent);
void xEntReset(xEnt* ent, const xVec3& pos, const xVec3& ang);
// Resolves the entities this one is carried by (links with destination
// event eEventDrivenby) and, for a non-zero first parameter, its fixed
// placement on the driver. Setup only (it reports a driver missing from
// the scene); reset re-binds through xEntDrivenByReset, which skips a
// driver not created yet without a report.
void xEntDrivenBySetup(xEnt* ent);
void xEntDrivenByReset(xEnt* ent);
// Sets the hittable bit (moreFlags 0x10) by base type or hit links; never
// clears it.
void xEntAddHittableFlag(xEnt* ent);
// Decides the receives-shadow base flag by base type and the model's pipe.
void xEntAddShadowRecFlag(xEnt* ent);

// True for the base types whose objects are entities and may be attached
// to.
bool xEntValidType(unsigned char baseType);

// True when the entity is drawn: always while invisible walls are shown,
// else when it is visible and neither visibility-culled nor hidden.
bool xEntIsVisible(const xEnt* ent);

void xEntShow(xEnt* ent);
void xEntHide(xEnt* ent);
void xEntVisibilityCullOn(xEnt* ent);
void xEntVisibilityCullOff(xEnt* ent);

// The base state and one bit: visible.
void xEntSave(xEnt* ent, xSerial* s);
void xEntLoad(xEnt* ent, xSerial* s);

xVec3* xEntGetCenter(const xEnt* ent);
// The model's matrix and the address of its position; null without a
// model.
xMat4x3* xEntGetFrame(const xEnt* ent);
xVec3* xEntGetPos(const xEnt* ent);
void xEntAddToPos(xEnt* ent, const xVec3* dpos);

bool xEntMoves(const xEnt& ent);
void xEntSetMagnetic(xEnt* ent, bool on);

// The box around the positions of every entity initialised since the scene
// began; the scene sizes its grids and quick-cull cells from it.
extern xBox all_ents_box;
extern s32 all_ents_box_init;
void xEntGrowGlobalBoundingBox(const xVec3* pos);
xBox* xEntGetAllEntsBox();

void xEntSceneInit();
void xEntSceneExit();

// Checkpoint hooks of the scene's checkpoint store and reset.
void xEntLoadCheckPoint();
void xEntStoreCheckPoint();

#endif
