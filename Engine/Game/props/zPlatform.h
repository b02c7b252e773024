#ifndef ZPLATFORM_H
#define ZPLATFORM_H

// Platforms: solid, visible entities the player stands and rides on. Most
// move by the motion of their asset (extend/retract, orbit, spline, move
// points, mechanism, pendulum); conveyor belts push their riders, teeters
// tilt under them, and the springboard type counts its spring down. Any
// platform may own a destructible, which takes the events of others first.
//
// The scene creates platforms through its object table ("Platform"),
// prepares, re-resets, resets and sets them up from its hooks, and the
// player's drive update calls mount, dismount and shake as it gets on and
// off them.

#include "xEntDrive.h"
#include "xEntMotion.h"
#include "xEntRender.h"
#include "xTypes.h"
#include "zEnt.h"

#include <cstddef>
#include <type_traits>

class xSerial;
struct xScene;
struct xModelInstance;
struct xMovePoint;
struct xBase;
struct zDestructible;
struct zPlatFMRunTime;
struct xAnimFile;

// Platform types (the type byte of the asset, also the entity's subType).
enum ePlatformType
{
    ePlatformTypeER = 0,
    ePlatformTypeOrbit = 1,
    ePlatformTypeSpline = 2,
    ePlatformTypeMP = 3,
    ePlatformTypeMech = 4,
    ePlatformTypePen = 5,
    ePlatformTypeConvBelt = 6,
    ePlatformTypeFalling = 7,
    ePlatformTypeFR = 8,
    ePlatformTypeBreakaway = 9,
    ePlatformTypeSpringboard = 10,
    ePlatformTypeTeeter = 11,
    ePlatformTypePaddle = 12,
    ePlatformTypeFM = 13,
    ePlatformTypeCount = 14
};

// Asset flags (`xPlatformAsset::flags`).
constexpr u16 k_PLATFORM_SHAKE_ON_MOUNT = 0x0001;
constexpr u16 k_PLATFORM_SOLID = 0x0004;
constexpr u16 k_PLATFORM_FACE_CAMERA = 0x0008;
constexpr u16 k_PLATFORM_FACE_PLAYER = 0x0010;

// Run-time flags (`zPlatform::plat_flags`).
constexpr u16 k_PLATFORM_ON = 0x01;
constexpr u16 k_PLATFORM_FM_PAUSED = 0x02;
constexpr u16 k_PLATFORM_TURN_TO_CAMERA = 0x04;
constexpr u16 k_PLATFORM_TURN_TO_PLAYER = 0x08;

// Per-type data of the asset: 56 bytes after the type, pad and flags.
struct xPlatformERData
{
    s32 nodata;
};
struct xPlatformCBData
{
    f32 speed;
};
struct xPlatformFallingData
{
    f32 speed;
    u32 bustModelID;
};
struct xPlatformFRData
{
    f32 fspeed;
    f32 rspeed;
    f32 ret_delay;
    f32 post_ret_delay;
};
struct xPlatformBreakawayData
{
    f32 warningTime;
    f32 collapseIdleTime;
    u32 breakflags;
    f32 collisionOffTime;
};
struct xPlatformSpringboardData
{
    f32 jmph[3];
    f32 jmpbounce;
    u32 animID[3];
    xVec3 jmpdir;
    u32 springflags;
};
struct xPlatformTeeterData
{
    f32 itilt;
    f32 maxtilt; // radians
    f32 invmass; // degrees per second and unit of lever
    u32 soundGroupCreak;
    u32 soundGroupEnd;
};
struct xPlatformPaddleData
{
    s32 startOrient;
    s32 countOrient;
    f32 orientLoop;
    f32 orient[6];
    u32 paddleFlags;
    f32 rotateSpeed;
    f32 accelTime;
    f32 decelTime;
    f32 hubRadius;
};
struct xPlatformFMData
{
    s32 nothingyet;
};

struct xPlatformAsset
{
    u8 type; // ePlatformType
    u8 pad;
    u16 flags; // k_PLATFORM_...
    union
    {
        xPlatformERData er;
        xPlatformERData orb;
        xPlatformERData spl;
        xPlatformERData mp;
        xPlatformERData mech;
        xPlatformERData pen;
        xPlatformCBData cb;
        xPlatformFallingData fall;
        xPlatformFRData fr;
        xPlatformBreakawayData ba;
        xPlatformSpringboardData sb;
        xPlatformTeeterData teet;
        xPlatformPaddleData paddle;
        xPlatformFMData fm;
        u8 bytes[56];
    };
};
static_assert(std::is_standard_layout_v<xPlatformAsset> && sizeof(xPlatformAsset) == 60);
static_assert(offsetof(xPlatformAsset, flags) == 2 && offsetof(xPlatformAsset, cb) == 4);
static_assert(offsetof(xPlatformAsset, sb) + offsetof(xPlatformSpringboardData, springflags) == 44);
static_assert(offsetof(xPlatformAsset, paddle) + offsetof(xPlatformPaddleData, hubRadius) == 56);
static_assert(offsetof(xPlatformAsset, teet) + offsetof(xPlatformTeeterData, soundGroupEnd) == 20);

// Byte offsets of the parts of a 'PLAT' asset.
constexpr u32 k_PLATFORM_ASSET_PLAT = 80;
constexpr u32 k_PLATFORM_ASSET_MOTION = 140;
constexpr u32 k_PLATFORM_ASSET_LINKS = 200;

struct zPlatform : zEnt
{
    xAnimFile* anim; // the entity's own looping animation, or null
    f32 animTime;
    xPlatformAsset* plat_asset; // inside the asset
    xEntMotion motion;
    u16 state;      // extend/retract state, mechanism phase, breakaway and paddle states
    u16 plat_flags; // k_PLATFORM_ON ...
    f32 tmr;
    s32 ctr;
    xMovePoint* src; // move-point platforms: the last point reached
    xModelInstance* am;
    xModelInstance* bm;
    s32 moving;
    xEntDrive drv; // the platform's own riding record
    zPlatFMRunTime* fmrt;
    zDestructible* destructible;
    f32 elapsedTime;
    xEntOpacity opacity;
    u32 soundGroupTeeterCreak;
    u32 soundGroupTeeterEnd;
    s32 soundTeeterCreak;
    s32 soundTeeterEnd;
    s32 sndID;
    xMat4x3 lastMat; // placement at the end of the last update (moving test)
};

// Object table entry and the typed creation. The asset size is checked
// against the fixed part and the links; a short asset or a type above 13
// leaves an inert, disabled platform and a report naming it.
void zPlatform_Init(void* plat, void* asset);
void zPlatform_Init(zPlatform* plat, xEntAsset* asset);
void zPlatform_Init(zPlatform* plat, xEntAsset* asset, u32 assetSize);

void zPlatform_ScenePrepare();
void zPlatform_ReReset(zPlatform* plat, xScene* sc);
void zPlatform_Reset(zPlatform* plat, xScene* sc);
void zPlatform_Setup(zPlatform* plat, xScene* sc);
void zPlatform_Save(zPlatform* plat, xSerial* s);
void zPlatform_Load(zPlatform* plat, xSerial* s);

void zPlatform_Update(xEnt* ent, xScene* sc, f32 dt);
void zPlatform_Move(xEnt* ent, xScene* sc, f32 dt, xEntFrame* frame);
void zPlatformTranslate(xEnt* ent, xVec3* dpos, xMat4x3* dmat);
void genericPlatRender(xEnt* ent);
s32 zPlatformEventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID);

// Riding notices of breakaway (and springboard-type) platforms and the
// shake a rider gives a platform with asset flag 0x0001.
void zPlatform_Mount(zPlatform* plat);
void zPlatform_Dismount(zPlatform* plat);
void zPlatform_Shake(zPlatform* plat, f32 ignored, f32 amplitude, f32 frequency);
void zPlatform_Tremble(zPlatform* plat, f32 amplitude, f32 frequency, f32 duration);
void zPlatform_BreakawayFallFX(zPlatform* plat, f32 dt);

// Speed operations of spline, move-point and mechanism motions.
void xEntSpeedDataSet(xEntSpeedData* sd, f32 speed, f32 time);
void xEntMotionAccelerate(xEntMotion* motion, f32 speed, f32 time);
f32 xEntMotionGetSpeed(const xEntMotion* motion);
void xEntMotionSetSpeed(xEntMotion* motion, f32 speed);
void xEntMotionReverse(xEntMotion* motion);

// Layout of 'PLAT' assets: the per-type data by the type byte, the motion
// by its own type byte.
void zPlatformRegisterSchemas();

#endif
