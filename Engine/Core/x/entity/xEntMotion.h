#ifndef XENTMOTION_H
#define XENTMOTION_H

// Asset-driven motions that an owning entity (platform, pendulum, button)
// embeds and runs from its move hook: extend/retract, orbit, a ride along
// a NURBS curve, a walk along move points, a mechanism (slide, rotate and
// scale in timed phases), a pendulum swing, and a still type. A motion
// never moves its owner itself: each step writes a position delta, a new
// frame matrix or a new orientation into the owner's xEntFrame and sets
// the frame's mode bits, and the entity update pipeline applies the frame.
//
// Per owner: xEntMotionInit from the owner's init, xEntMotionSetup once
// every scene object exists, xEntMotionReset from the owner's reset, then
// xEntMotionMove once a frame from the owner's move hook.

#include "xBound.h"
#include "xEnt.h"
#include "xMath3.h"
#include "xpkrschema.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xScene;
struct xNurbs;
struct xMovePoint;
struct xSpline3;

// Motion types.
constexpr u8 k_XENTMOTIONTYPE_ER = 0;
constexpr u8 k_XENTMOTIONTYPE_ORBIT = 1;
constexpr u8 k_XENTMOTIONTYPE_SPLINE = 2;
constexpr u8 k_XENTMOTIONTYPE_MP = 3;
constexpr u8 k_XENTMOTIONTYPE_MECH = 4;
constexpr u8 k_XENTMOTIONTYPE_PEN = 5;
constexpr u8 k_XENTMOTIONTYPE_NONE = 6;

// Motion flags (`ent_motion_flags`).
constexpr u16 k_XENTMOTION_ORIENT = 0x0001; // move-point and spline motions face along the path
constexpr u16 k_XENTMOTION_STOPPED = 0x0004;
constexpr u16 k_XENTMOTION_LOOP = 0x0010; // a spline motion starts again at the curve's start

// Move-point type flags (`xEntMotionMPData::flags`).
constexpr u32 k_XENTMOTIONMP_STOP_AT_POINT = 0x1;

// Mechanism flags (`xEntMotionMechData::flags`).
constexpr u8 k_XENTMOTIONMECH_RETURNS = 0x01;
constexpr u8 k_XENTMOTIONMECH_ONCE = 0x02;

// Mechanism types.
constexpr u8 k_XENTMOTIONMECH_SLIDE = 0;
constexpr u8 k_XENTMOTIONMECH_ROT = 1;
constexpr u8 k_XENTMOTIONMECH_SLIDE_ROT = 2;
constexpr u8 k_XENTMOTIONMECH_SLIDE_THEN_ROT = 3;
constexpr u8 k_XENTMOTIONMECH_ROT_THEN_SLIDE = 4;
constexpr u8 k_XENTMOTIONMECH_SCALE = 5;
constexpr u8 k_XENTMOTIONMECH_SLIDE_SCALE = 6;

// Mechanism states.
constexpr s32 k_XENTMECH_SLIDING_FORTH = 0;
constexpr s32 k_XENTMECH_ROTATING_FORTH = 1;
constexpr s32 k_XENTMECH_WAITING_TO_RETURN = 2;
constexpr s32 k_XENTMECH_SLIDING_BACK = 3;
constexpr s32 k_XENTMECH_ROTATING_BACK = 4;
constexpr s32 k_XENTMECH_WAITING_TO_BEGIN = 5;
constexpr s32 k_XENTMECH_DONE = 6;
constexpr s32 k_XENTMECH_UNDONE = 7;
constexpr s32 k_XENTMECH_SCALING_FORTH = 8;
constexpr s32 k_XENTMECH_SCALING_BACK = 9;

// Type data of the asset, from byte 4 of the motion asset.
struct xEntMotionERData
{
    xVec3 ret_pos;  // retracted position (world)
    xVec3 ext_dpos; // retracted to extended
    f32 ext_tm;
    f32 ext_wait_tm;
    f32 ret_tm;
    f32 ret_wait_tm;
};
static_assert(sizeof(xEntMotionERData) == 40);

struct xEntMotionOrbitData
{
    xVec3 center;
    f32 w; // semi-axis along world X
    f32 h; // semi-axis along world Z
    f32 period;
};
static_assert(sizeof(xEntMotionOrbitData) == 24);

struct xEntMotionSplineData
{
    u32 spline_id;
    f32 speed; // distance per second along the curve
    f32 lean_modifier;
};
static_assert(sizeof(xEntMotionSplineData) == 12);

struct xEntMotionMPData
{
    u32 flags; // k_XENTMOTIONMP_...
    u32 mp_id; // start move point
    f32 speed;
};
static_assert(sizeof(xEntMotionMPData) == 12);

struct xEntMotionMechData
{
    u8 type;
    u8 flags;      // k_XENTMOTIONMECH_...
    u8 sld_axis;   // 0 right, 1 up, 2 at
    u8 rot_axis;   // 0 X, 1 Y, 2 Z
    u8 scale_axis; // 0 X, 1 Y, 2 Z, 3 XY, 4 XZ, 5 YZ, 6 XYZ
    u8 pad[3];
    f32 sld_dist;
    f32 sld_tm;
    f32 sld_acc_tm;
    f32 sld_dec_tm;
    f32 rot_dist; // degrees
    f32 rot_tm;
    f32 rot_acc_tm;
    f32 rot_dec_tm;
    f32 ret_delay;
    f32 post_ret_delay;
    f32 scale_amount;
    f32 scale_duration;
};
static_assert(sizeof(xEntMotionMechData) == 56);
static_assert(offsetof(xEntMotionMechData, sld_dist) == 8 && offsetof(xEntMotionMechData, scale_duration) == 52);

struct xEntMotionPenData
{
    u8 flags;
    u8 plane;
    u8 pad[2];
    f32 len;    // pivot down to the entity's origin
    f32 range;  // amplitude, radians
    f32 period; // seconds per full swing
    f32 phase;  // radians at time 0
};
static_assert(sizeof(xEntMotionPenData) == 20);

// The motion asset, embedded in the owner's asset.
struct xEntMotionAsset
{
    u8 type;
    u8 use_banking;
    u16 ent_motion_flags;
    union
    {
        xEntMotionERData er;
        xEntMotionOrbitData orb;
        xEntMotionSplineData spl;
        xEntMotionMPData mp;
        xEntMotionMechData mech;
        xEntMotionPenData pen;
    };
};
static_assert(std::is_standard_layout_v<xEntMotionAsset> && sizeof(xEntMotionAsset) == 60);
static_assert(offsetof(xEntMotionAsset, ent_motion_flags) == 2 && offsetof(xEntMotionAsset, er) == 4);

// Layout of the motion asset for the owners' asset layouts. The type data
// depends on the type byte, so an owner whose asset holds the motion at
// byte `at` writes:
//   xPKRS_At(at), xPKRS_U8(2), xPKRS_U16(1), xPKRS_Select(at, 1, xEntMotionAssetTypeCases)
// Each case converts the 56 bytes of type data. An unknown type refuses the
// asset.
extern const xPKRSchemaCase xEntMotionAssetTypeCases[];

// Speed with an optional ramp toward dest_speed.
struct xEntSpeedData
{
    f32 speed;
    f32 acceleration;
    f32 dest_speed;
};

// Run-time type data.
struct xEntERData
{
    xVec3 a; // retracted
    xVec3 b; // extended
    xVec3 dir;
    f32 et;
    f32 wet;
    f32 rt;
    f32 wrt;
    f32 p;     // period
    f32 brt;   // retracting begins
    f32 ert;   // retracting ends
    s32 state; // 0 extending, 1 waiting extended, 2 retracting, 3 waiting retracted
};

struct xEntOrbitData
{
    xVec3 orig;
    xVec3 c;
    f32 a;
    f32 b;
    f32 p;
    f32 w;
};

struct xEntSplineData
{
    xEntSpeedData speed_data;
    xNurbs* spline;
    f32 u;
    u8 arrived;
    f32 position_blend_v;
    f32 orient_blend_v;
    xQuat current_orient;
};

struct xEntMPData
{
    xEntSpeedData speed_data;
    f32 curdist;
    xMovePoint* dest;
    xMovePoint* src;
    xSpline3* spl; // the leg's curve, null on a straight leg
    f32 dist;
    u32 padalign;
    xQuat aquat;
    xQuat bquat;
};

struct xEntMechData
{
    xBound original_bound;
    xVec3 original_position;
    xVec3 destination_position;
    xVec3 direction;
    f32 original_rotation;
    f32 destination_rotation;
    f32 sliding_speed;
    f32 rotation_speed;
    s32 state;
    f32 sliding_forth_decel_time;
    f32 rotation_forth_decel_time;
    f32 sliding_back_decel_time;
    f32 rotating_back_decel_time;
    f32 scale_speed;
    f32 current_scale;
    f32* entity_rotation_angle;
    xMat3x3 delta_rotation;
};

struct xEntPenData
{
    xVec3 top;
    f32 w;
    xMat4x3 omat;
};

struct xEntMotion
{
    xEntMotionAsset* asset;
    u8 type;
    u8 pad;
    u16 ent_motion_flags;
    f32 t;
    f32 tmr;
    f32 d;
    union
    {
        xEntERData er;
        xEntOrbitData orb;
        xEntSplineData spl;
        xEntMPData mp;
        xEntMechData mech;
        xEntPenData pen;
    };
    xEnt* owner;
    xEnt* target;
};

void xEntMotionInit(xEntMotion* motion, xEnt* owner, xEntMotionAsset* asset);
void xEntMotionSetup(xEntMotion* motion, xScene* scene);
void xEntMotionReset(xEntMotion* motion, xScene* scene);
void xEntMotionMove(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame);

void xEntMotionRun(xEntMotion* motion);
void xEntMotionStop(xEntMotion* motion);
bool xEntMotionIsStopped(const xEntMotion* motion);

// Moves the whole path with the owner: by the matrix when given, else by
// the offset.
void xEntMotionTranslate(xEntMotion* motion, const xVec3* dpos, xMat4x3* dmat);

// Move-point motions.
void xEntMPSetSpeed(xEntMotion* motion, f32 speed);
bool xEntMPAtEnd(xEntMotion* motion);
void xEntMPGetNext(xEntMotion* motion, xMovePoint* prev, xScene* scene);

// Extend/retract phase tests on the clock.
bool xEntERIsExtending(const xEntMotion* motion);
bool xEntERIsExtended(const xEntMotion* motion);
bool xEntERIsRetracting(const xEntMotion* motion);
bool xEntERIsRetracted(const xEntMotion* motion);

void xEntSpeedDataReset(xEntSpeedData* sd);
void xEntSpeedDataUpdate(xEntSpeedData* sd, f32 dt);

// Mechanisms (once-only, non-returning): toward the end, back to the start.
void xEntMechForward(xEntMotion* motion);
void xEntMechReverse(xEntMotion* motion);
// The mechanism step and its phases; the phases answer whether they
// finished.
void xEntMechMove(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame);
bool xEntSldMove(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame);
bool xEntRotMove(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame);
bool xEntScale(xEntMotion* motion, xScene* scene, f32 dt, xEntFrame* frame);

// Development view of the scene's motions (debug mode "DM_XENTMOTION").
void xEntMotionDebugInit(u16 count);
void xEntMotionDebugExit();
void xEntMotionDebugAdd(xEntMotion* motion);

#endif
