#ifndef ZLIGHTNING_H
#define ZLIGHTNING_H

// Lightning: electric arcs between two points. A fixed pool of 80 bolts
// made at scene init; each bolt wanders around the straight line between
// its end points by sampling one shared, random, periodic shape function at
// two drifting phases, is drawn as two crossed textured strips and hurts
// players that touch it when its collision is on. Callers keep the bolt
// pointer to move or kill it. Level designers place bolts as
// "Effect:Lightning" widgets that start and stop theirs on events.

#include "RwIm3D.h"
#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xSnd.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct RwRaster;
struct zLightningWidget;

// Bolt flags.
constexpr u32 f_LIGHTNING_ACTIVE = 0x1;
constexpr u32 f_LIGHTNING_UNTIMED = 0x10;
constexpr u32 f_LIGHTNING_VISIBLE = 0x40;
constexpr u32 f_LIGHTNING_FADE_OUT = 0x80;
constexpr u32 f_LIGHTNING_PERSIST = 0x100;
constexpr u32 f_LIGHTNING_WEIGHT_SET = 0x200;
constexpr u32 f_LIGHTNING_BRANCH = 0x2000;

constexpr s32 k_LIGHTNING_SLOTS = 80;
constexpr u32 k_LIGHTNING_MAX_VERTS = 480;
constexpr f32 LFUNC_PERIOD = 10.0f;
constexpr f32 LIGHTNING_FADE_DIST = 20.0f;
constexpr f32 LIGHTNING_CULL_DIST = 200.0f;

// How a bolt is made. The add reads the end points once; the fields the
// module does not read are the callers' own.
struct _tagLightningAdd
{
    u32 type;
    f32 setup_degrees;
    f32 move_degrees;
    f32 rot_radius;
    xVec3* start;
    xVec3* end;
    s16 total_points;
    s16 end_points;
    f32 time;
    f32 arc_height;
    f32 thickness;
    f32 segmentsPerMeter;
    xColor_tag color;
    f32 rand_radius;
    u32 flags;
    f32 zeus_normal_offset;
    f32 zeus_back_offset;
    f32 zeus_side_offset;
    f32 branchSpeed;
    u32 mainTexture;   // texture asset id
    u32 branchTexture; // texture asset id
    s32 damage;
    f32 knockBackSpeed;
    xEnt* followStart;
    xEnt* followEnd;
    xSndHandle sndHandle; // a sound the caller started; the bolt stops it when killed
    u8 collisionEnabled;
    u8 isMain;
};

struct zLightningFunc
{
    xVec3 endPoint[2];
    xVec3 endPointB;
    xVec3 direction; // unit, start to end, or zero
    f32 length;
    f32 scale; // wander amplitude
    f32 width;
    f32 endParam[2];  // the two sample phases
    f32 endVel[2];    // their drift directions
    f32 paramSpan[2]; // phase covered by the bolt's length
};

struct zLightning;
// Takes the vertices in place of the module's own draw: once with the
// first strip (second null), then once with the second (first null).
typedef void (*zLightningRenderCB)(zLightning* l, RxObjSpace3DVertex* first, RxObjSpace3DVertex* second, u32 count);

struct zLightning
{
    u32 type;
    u32 flags;
    zLightningFunc func;
    zLightningWidget* widget; // the level object that owns the bolt, or null
    u32 numStrips;
    f32 alphaRamp;
    xColor_tag color;
    f32 time_left;
    f32 time_total;
    zLightning* nextBranch;
    zLightning* prevBranch;
    f32 parentSegment;
    f32 lastParentSegment;
    f32 segmentsPerMeter;
    f32 branchSpeed;
    s32 damage;
    f32 knockBackSpeed;
    RwRaster* mainTexture;
    RwRaster* branchTexture;
    f32 sparkTimer;
    xVec3 collisionPoint;
    f32 genTime;
    u8 randomizeBranchEndPoint;
    u8 collisionEnabled;
    xSndHandle sndHandle; // XSNDMGR_INVALID_SND_HANDLE when there is none
    xEnt* followStart;
    xVec3 followStartOffset;
    xEnt* followEnd;
    xVec3 followEndOffset;
    zLightningRenderCB renderCB;
    void* context;
    f32 weightParam[12]; // P0, P1, P2: coefficients of t^3, t^2, t, 1
};

// Scene init: a new pool, the shape function, the shared add record.
void zLightningInit();
void zLightningUpdate(f32 dt);
void zLightningRender();
// Scene reset: every bolt freed, its sound stopped, its widget idle.
void zLightningReset();

// A bolt made from the record, or null when no slot is free (or a branch
// is asked for: there are none).
zLightning* zLightningAdd(_tagLightningAdd* add);
// Moves a bolt's end points; a null bolt is ignored.
void zLightningModifyEndpoints(zLightning* l, const xVec3* start, const xVec3* end);
void zLightningModifyEndpoints(zLightning* l, const xVec3* start, const xVec3* end, f32 scalePerLength);
// Frees a bolt and stops its sound; null is ignored.
void zLightningKill(zLightning* l);

// ---- the level widget ("Effect:Lightning") ---------------------------------------

struct zLightningAsset
{
    static constexpr u16 VERSION = 2;
    xDynAsset head;
    xVec3 start; // an offset from the followed entity when followStart is set
    xVec3 end;
    xColor_tag color;
    f32 thickness;
    f32 branchSpeed;
    u32 mainTexture;
    u32 branchTexture;
    s32 damage;
    f32 knockBackSpeed;
    u32 sound;     // sound group played while the bolt lives
    u32 soundHit1; // sound groups of a hit
    u32 soundHit2;
    u32 followStart; // object ids, 0 for none
    u32 followEnd;
    u32 collisionEnabled; // only 1 turns collision on

    static const char* type_name() { return "Effect:Lightning"; }
};
static_assert(std::is_standard_layout_v<zLightningAsset> && sizeof(zLightningAsset) == 92);
static_assert(offsetof(zLightningAsset, start) == 16 && offsetof(zLightningAsset, end) == 28);
static_assert(offsetof(zLightningAsset, color) == 40 && offsetof(zLightningAsset, thickness) == 44);
static_assert(offsetof(zLightningAsset, branchSpeed) == 48 && offsetof(zLightningAsset, mainTexture) == 52);
static_assert(offsetof(zLightningAsset, branchTexture) == 56 && offsetof(zLightningAsset, damage) == 60);
static_assert(offsetof(zLightningAsset, knockBackSpeed) == 64 && offsetof(zLightningAsset, sound) == 68);
static_assert(offsetof(zLightningAsset, soundHit1) == 72 && offsetof(zLightningAsset, soundHit2) == 76);
static_assert(offsetof(zLightningAsset, followStart) == 80 && offsetof(zLightningAsset, followEnd) == 84);
static_assert(offsetof(zLightningAsset, collisionEnabled) == 88);

struct zLightningWidget : xBase
{
    zLightning* l; // the running bolt, or null
    zLightningAsset* asset;

    // The scene's creation entry.
    static void Init(void* record, xDynAsset* asset, u32 size);
    static void Init(xBase& object, xDynAsset& asset, unsigned long size);
    void Init(zLightningAsset* asset);
    static void RegisterSchemas();
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32);
};

// Fills the shared add record from the asset and adds its bolt.
zLightning* lightningStart(zLightningAsset* asset);
// The development tweaks on the newest bolt.
void lightningAddTweaks(zLightning* l);

// The add record every widget start fills.
extern _tagLightningAdd gLightningTweakAddInfo;

namespace zLightning_internal
{
// What the module reaches outside itself; null restores the real ones.
struct Hooks
{
    xSndHandle (*play)(iSndGroupHandle group, const xVec3* pos);
    void (*stop)(xSndHandle handle);
    void (*damage)(xEnt* player, s32 damage, const xVec3& knockBack);
};
void SetHooks(const Hooks* hooks);
// A camera (position and forward axis) in place of the scene's; null for
// the scene's. A test camera skips the frustum test.
void SetCamera(const xMat4x3* camera);
// The pool, null before the first scene init.
zLightning* Slots();
// The sound groups of a widget hit.
void HitSounds(iSndGroupHandle& one, iSndGroupHandle& two);
// Cull test of one bolt: true when it is not drawn; `fade` in (0, 1].
bool Cull(const zLightning* l, f32& fade);
// Draws one bolt; the vertex count written (0 when it draws nothing).
u32 RenderOne(zLightning* l);
// Builds one bolt's first strip in the scratch without drawing it; the
// vertex count, 0 for a bolt too long to draw.
u32 Build(zLightning* l, f32 fade);
// The scratch the last bolt was built in.
const RxObjSpace3DVertex* Scratch();
// Over-long bolt reports this run (one at most).
u32 TooLongReports();
// Forgets that the over-long report was printed.
void ResetTooLongReport();
// Forgets the pool (its memory has gone): nothing is updated or drawn
// until the next scene init.
void DropPool();
} // namespace zLightning_internal

#endif
