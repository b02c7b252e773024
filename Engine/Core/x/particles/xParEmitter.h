#ifndef XPAREMITTER_H
#define XPAREMITTER_H

// Particle emitters: level objects built from 'PARE' assets that create
// particles in one particle system's group at a rate, with birth values
// (life, sizes, colours) from a 'PARP' properties asset, at a fixed
// position or at the object they are attached to (an entity, a move
// point or the members of a group).

#include "iModel.h"
#include "xBase.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>

struct xScene;
struct xPar;
struct xParSys;
struct xParGroup;

// An interpolated value: two values A and B, a mode (in the asset the
// mode's number or the name hash of its name), a period and a frequency.
struct xParInterp
{
    f32 val[2];
    u32 interp;
    f32 freq;
    f32 oofreq;

    void order(); // puts A <= B
};
static_assert(sizeof(xParInterp) == 20);

// Interpolation modes.
enum
{
    k_XPARINTERP_CONST_A = 0,
    k_XPARINTERP_CONST_B,
    k_XPARINTERP_RANDOM,
    k_XPARINTERP_LINEAR,
    k_XPARINTERP_SINE,
    k_XPARINTERP_COSINE,
    k_XPARINTERP_SAWTOOTH,
    k_XPARINTERP_STEP,
    k_XPARINTERP_COUNT
};

struct xParEmitterAsset
{
    xBaseAsset base;
    u8 emit_flags;
    u8 emit_type; // shape 0 .. 16
    u16 pad;
    u32 propID;
    u8 region[28]; // the shape's parameters
    u32 attachToID;
    xVec3 pos;
    xVec3 vel;
    f32 vel_angle_variation;
    u32 cull_mode; // 3: drop particles born farther than the distance; else nearer
    f32 cull_dist_sqr;
};
static_assert(std::is_standard_layout_v<xParEmitterAsset> && sizeof(xParEmitterAsset) == 84);
static_assert(offsetof(xParEmitterAsset, propID) == 12 && offsetof(xParEmitterAsset, attachToID) == 44);
static_assert(offsetof(xParEmitterAsset, pos) == 48 && offsetof(xParEmitterAsset, vel) == 60);
static_assert(offsetof(xParEmitterAsset, cull_mode) == 76 && offsetof(xParEmitterAsset, cull_dist_sqr) == 80);

constexpr u32 k_XPAREMITTER_SHAPE_COUNT = 17;

// emit_flags bits.
constexpr u8 k_XPAREMITTER_ACTIVE = 0x01;
constexpr u8 k_XPAREMITTER_CULL = 0x02;
constexpr u8 k_XPAREMITTER_ATTACH_VELOCITY = 0x08;
constexpr u8 k_XPAREMITTER_ATTACH_VISIBILITY = 0x10;
constexpr u8 k_XPAREMITTER_YAW_ONLY = 0x20;

struct xParEmitterPropsAsset
{
    xBaseAsset base;
    u32 parSysID;
    xParInterp rate; // particles a second; its period is the rate clock's
    xParInterp life;
    xParInterp size_birth;
    xParInterp size_death;
    xParInterp color_birth[4];
    xParInterp color_death[4];
    xParInterp vel_scale;
    xParInterp vel_angle;
    xVec3 vel;
    u32 emit_limit;
    f32 emit_limit_reset_time;
};
static_assert(std::is_standard_layout_v<xParEmitterPropsAsset> && sizeof(xParEmitterPropsAsset) == 312);
static_assert(offsetof(xParEmitterPropsAsset, rate) == 12 && offsetof(xParEmitterPropsAsset, life) == 32);
static_assert(offsetof(xParEmitterPropsAsset, color_birth) == 92 &&
              offsetof(xParEmitterPropsAsset, color_death) == 172);
static_assert(offsetof(xParEmitterPropsAsset, vel_scale) == 252 && offsetof(xParEmitterPropsAsset, vel) == 292);
static_assert(offsetof(xParEmitterPropsAsset, emit_limit) == 304);

struct xParEmitter : xBase
{
    xParEmitterAsset* tasset;
    xParGroup* group;
    xParEmitterPropsAsset* prop;
    u32 sortID;
    u8 rate_mode;
    xVec3 last_emit_position;
    xVec3 last_emit_velocity;
    f32 rate;
    f32 rate_time;
    f32 rate_fraction;
    f32 rate_fraction_cull;
    u8 emit_flags; // bit 0: emitting
    u8 tweak_flags;
    u8 rot[3];
    xModelTag tag;
    f32 oocull_distance_sqr;
    f32 distance_to_cull_sqr;
    void* attachTo;
    xParSys* parSys;
    xBase* emit_volume;
    xVec3 last_attach_loc;
};

struct xParEmitterCustomSettings : xParEmitterPropsAsset
{
    u32 custom_flags;
    u32 attachToID; // not applied
    xVec3 pos;
    xVec3 last_emit_position;
    xVec3 vel;
    xVec3 last_emit_velocity;
    f32 vel_angle_variation;
    u8 rot[3]; // not applied
    f32 radius;
    f32 emit_interval_current; // not applied
    xBase* emit_volume;
};

// custom_flags bits.
constexpr u32 k_XPAREMITTER_CUSTOM_RESTORE = 0x0001;
constexpr u32 k_XPAREMITTER_CUSTOM_LIFE = 0x0002;
constexpr u32 k_XPAREMITTER_CUSTOM_SIZE_BIRTH = 0x0004;
constexpr u32 k_XPAREMITTER_CUSTOM_SIZE_DEATH = 0x0008;
constexpr u32 k_XPAREMITTER_CUSTOM_RATE = 0x0010;
constexpr u32 k_XPAREMITTER_CUSTOM_VEL_ANGLE = 0x0040;
constexpr u32 k_XPAREMITTER_CUSTOM_POS = 0x0100;
constexpr u32 k_XPAREMITTER_CUSTOM_VEL = 0x0200;
constexpr u32 k_XPAREMITTER_CUSTOM_COLOR_BIRTH = 0x0400;
constexpr u32 k_XPAREMITTER_CUSTOM_COLOR_DEATH = 0x0800;
constexpr u32 k_XPAREMITTER_CUSTOM_RADIUS = 0x1000;
constexpr u32 k_XPAREMITTER_CUSTOM_VOLUME = 0x2000;

void xParEmitterInit(void* obj, void* asset);
void xParEmitterInit(xBase* b, xParEmitterAsset* asset);
// Binds a properties record (null: the all-zero one): its values' modes
// are converted in the record and the rate is set from it.
void xParEmitterSetProps(xParEmitter* pe, xParEmitterPropsAsset* props);
// Check an emitter asset and a properties asset against their format at
// init: unknown flags and shapes' choices are said, numbers that are not
// numbers (or negative distances) are said and played as 0, modes that are
// neither a mode nor a mode's name are said. False when anything was said.
bool xParEmitterAssetCheck(xParEmitterAsset* a);
bool xParEmitterPropsCheck(xParEmitterPropsAsset* p);
void xParEmitterSetup(xParEmitter* pe);
// The attach object (and the offset point's model tag) and the volume
// object from the asset's ids; setup and the menu call them.
void xParEmitterResolveAttach(xParEmitter* pe);
void xParEmitterResolveVolume(xParEmitter* pe);
#ifdef X_DEBUG
// The branch "Particle Emitters|NAME" (NAME the asset's name, or its id as
// "0x%08X"), which fills itself with the emitter's entries when opened.
void xParEmitterAddTweaks(xParEmitter* pe);
// Fills the branch now (the branch's open hook).
void xParEmitterExpandTweaks(xParEmitter* pe);
// Removes every emitter's branch (they point into the scene); the scene
// exit runs it. The module's "Debug" menu stays.
void xParEmitterRemoveTweaks();
#endif
void xParEmitterReset(xParEmitter* pe);
s32 xParEmitterEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                       u32 toParamWidgetID);
void xParEmitterUpdate(xBase* emitter, xScene* sc, f32 dt);
xPar* xParEmitterEmit(xParEmitter* pe, f32 dt);
xPar* xParEmitterEmit(xParEmitter* pe, f32 dt, f32 shape_dt);
xPar* xParEmitterEmitCustom(xParEmitter* pe, f32 dt, xParEmitterCustomSettings* info);
s32 xParEmitterCull(xParEmitter* pe, xPar* p);
xPar* xParEmitterEmitSetTexIdxs(xPar* p, const xParSys* ps);

f32 xParInterpCompute(s32 mode, xParInterp* r, f32 t, s32 draw, f32 current);
u32 xParInterpConvertInterpMode(xParInterp* r);

// Layout schemas of 'PARE' (region by shape) and 'PARP'.
void xParEmitterRegisterSchemas();

#endif
