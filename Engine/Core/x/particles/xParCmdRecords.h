#ifndef XPARCMDRECORDS_H
#define XPARCMDRECORDS_H

// The command records of every particle command type, field by field, and
// the engine's update functions. The record sizes are the registry's; a
// slot's copy of any of them fits its 48-byte buffer.

#include "xParCmd.h"
#include "xString.h"
#include "xTypes.h"
#include "xVec3.h"

struct xParCmdMove : xParCmdAsset // types 0, 1, 2, 10 (dir, dim, acc, dim)
{
    xVec3 dir;
};
typedef xParCmdMove xParCmdMoveRandom;
typedef xParCmdMove xParCmdAccelerate;
typedef xParCmdMove xParCmdMoveRandomPar;
static_assert(sizeof(xParCmdMove) == 20);

struct xParCmdJet : xParCmdAsset // 4
{
    xVec3 center;
    xVec3 acc;
    f32 gravity;
    f32 epsilon;
    f32 radiusSqr;
};
static_assert(sizeof(xParCmdJet) == 44);

struct xParCmdKillOld : xParCmdAsset // 5
{
    f32 ageMax;
};
struct xParCmdKillSlow : xParCmdAsset // 6
{
    f32 speedLimitSqr;
    u32 kill_less_than;
};
struct xParCmdFollow : xParCmdAsset // 7
{
    f32 gravity;
    f32 epsilon;
};
struct xParCmdOrbitPoint : xParCmdAsset // 8
{
    xVec3 center;
    f32 gravity;
    f32 epsilon;
    f32 maxRadiusSqr;
};
struct xParCmdOrbitLine : xParCmdAsset // 9
{
    xVec3 p;
    xVec3 axis;
    f32 gravity;
    f32 epsilon;
    f32 maxRadiusSqr;
};
struct xParCmdPoly3rd : xParCmdAsset // 11, 19
{
    f32 constant, a, a2, a3;
};
typedef xParCmdPoly3rd xParCmdScale3rdPolyReg;
typedef xParCmdPoly3rd xParCmdAlpha3rdPolyReg;

struct xParCmdTexAnim : xParCmdAsset // 13
{
    u8 anim_mode;
    u8 anim_wrap_mode;
    u8 pad_anim;
    u8 throttle_spd_less_than;
    f32 throttle_spd_sqr;
    f32 throttle_time;
    f32 throttle_time_elapsed;
};
struct xParCmdPlayerCollision : xParCmdAsset // 14
{
    f32 min, max;
};
struct xParCmdRandomVelocityPar : xParCmdAsset // 15
{
    f32 x, y, z;
};
struct xParCmdCustom : xParCmdAsset // 16
{
    u32 user_id;
    f32 user_val[4];
};
struct xParCmdKillDistance : xParCmdAsset // 17
{
    f32 dSqr;
    u32 kill_greater_than;
};
struct xParCmdAge : xParCmdAsset // 18
{
    f32 age_rate;
};
struct xParCmdApplyWind : xParCmdAsset // 20
{
    f32 strength;
};
struct xParCmdRotPar : xParCmdAsset // 21
{
    xVec3 min;
    xVec3 max;
};
struct xParCmdApplyCamMat : xParCmdAsset // 22
{
    xVec3 apply;
};
struct xParCmdRotateAround : xParCmdAsset // 23
{
    xVec3 pos;
    f32 unused1;
    f32 radius_growth;
    f32 yaw;
};
struct xParCmdSelect : xParCmdAsset // 24, 25
{
    s32 type;
};
typedef xParCmdSelect xParCmdSmokeAlpha;
typedef xParCmdSelect xParCmdScale;

struct xParCmdClipVolumes : xParCmdAsset // 26
{
    s32 unused;
};
struct xParCmdAnimalMagentism : xParCmdAsset // 27
{
    f32 magnetism;
};
struct xParCmdDamagePlayer : xParCmdAsset // 28
{
    s32 damage;
    s32 granular;
};
struct xParCmdCollideFall : xParCmdAsset // 29
{
    f32 y;
    f32 bounce;
};
struct xParCmdShaperData : xParCmdAsset // 30
{
    f32 custAlpha[4];
    f32 custSize[4];
    f32 dampSpeed;
    f32 gravity;
};
struct xParCmdAlphaInOutData : xParCmdAsset // 31
{
    f32 custAlpha[4];
};
struct xParCmdSizeInOutData : xParCmdAsset // 32
{
    f32 custSize[4];
};
struct xParCmdDampenData : xParCmdAsset // 33
{
    f32 dampSpeed;
};
struct xParCmdCollideFallSticky : xParCmdCollideFall // 34
{
    f32 sticky;
};

static_assert(sizeof(xParCmdKillOld) == 12 && sizeof(xParCmdKillSlow) == 16 && sizeof(xParCmdFollow) == 16);
static_assert(sizeof(xParCmdOrbitPoint) == 32);
static_assert(sizeof(xParCmdOrbitLine) == 44);
static_assert(sizeof(xParCmdPoly3rd) == 24 && sizeof(xParCmdTexAnim) == 24);
static_assert(sizeof(xParCmdPlayerCollision) == 16 && sizeof(xParCmdRandomVelocityPar) == 20);
static_assert(sizeof(xParCmdCustom) == 28 && sizeof(xParCmdKillDistance) == 16 && sizeof(xParCmdAge) == 12);
static_assert(sizeof(xParCmdApplyWind) == 12 && sizeof(xParCmdRotPar) == 32 && sizeof(xParCmdApplyCamMat) == 20);
static_assert(sizeof(xParCmdRotateAround) == 32);
static_assert(sizeof(xParCmdSelect) == 12 && sizeof(xParCmdClipVolumes) == 12);
static_assert(sizeof(xParCmdAnimalMagentism) == 12 && sizeof(xParCmdDamagePlayer) == 16);
static_assert(sizeof(xParCmdCollideFall) == 16 && sizeof(xParCmdShaperData) == 48);
static_assert(sizeof(xParCmdAlphaInOutData) == 24 && sizeof(xParCmdSizeInOutData) == 24);
static_assert(sizeof(xParCmdDampenData) == 12 && sizeof(xParCmdCollideFallSticky) == 20);

// The engine's update functions.
void xParCmdMove_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdMoveRandom_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdAccelerate_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdVelocityApply_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdKillSlow_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdFollow_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdOrbitPoint_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdOrbitLine_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdMoveRandomPar_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdScale3rdPolyReg_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdTex_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdTexAnim_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdRandomVelocityPar_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdAge_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdAlpha3rdPolyReg_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdApplyWind_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdRotPar_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdRotateAround_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdSmokeAlpha_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdScale_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdCollideFall_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmdCollideFallSticky_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmd_Shaper_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmd_AlphaInOut_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmd_SizeInOut_Update(xParCmd* c, xParGroup* g, f32 dt);
void xParCmd_DampenSpeed_Update(xParCmd* c, xParGroup* g, f32 dt);

// A slot switched to another type in the menu: the new type's start
// values; bytes the type does not list keep their contents.
void reset_command(xParCmdAsset* record);
// The texture sheet's derived fields after an edit: count, cell width
// and height.
void xParCmdTexDerive(xParCmdTex* t);

#ifdef X_DEBUG
// The entries of one record's fields under the menu path `prefix` (which
// ends in '|' or is the slot's own name for vector fields without one).
void add_command_tweaks(const char* prefix, xParCmdAsset* record);
// The entries of one command slot: its type (a change resets the fields
// to the new type's values, rebinds the system's sheet command and
// rebuilds the entries) and its fields. Called by the emitter menu with
// "Particle Emitters|NAME|\x01Commands|NN|".
void xParCmdAddTweaks(const char* prefix, xParCmd& slot);
// The emitter name inside a menu path "Particle Emitters|NAME|...";
// empty for any other path.
substr xParCmdEmitterName(const substr& name);
#endif

// A field of a record as the menu shows it (tests, tools).
struct xParCmdField
{
    u8 offset;
    u8 kind; // k_XPARCMD_FIELD_*
    const char* name;
    f32 vmin, vmax;
    f32 reset[3];
    bool has_reset;
    const char* const* labels;
    u8 label_count;
    bool tex_callback;
};
enum
{
    k_XPARCMD_FIELD_F32 = 0,
    k_XPARCMD_FIELD_VEC,
    k_XPARCMD_FIELD_U8,
    k_XPARCMD_FIELD_U32,
    k_XPARCMD_FIELD_S32,
    k_XPARCMD_FIELD_SELECT_U8,
    k_XPARCMD_FIELD_SELECT_S32,
};
// The fields of a type in menu order; count 0 for a type without any.
const xParCmdField* xParCmdFields(u32 type, u32& count);

#endif
