#ifndef ZHANGABLE_H
#define ZHANGABLE_H

// Hangables: simple objects that hang from a pivot of their own and swing
// under gravity like pendulums. A hangable names one simple object or a
// group of them (groups may nest), all sharing its settings: the pivot and
// the handle that swings (both in the object's model frame), the swing's
// gravity, a cap on its rate of turn, the axes of the rest orientation it
// may swing along, and a smallest arc that a small push keeps it swinging
// through. When the object rides a moving carrier its pivot goes along and
// the swing answers the carrier's motion.
//
// An object without a model, a handle within 0.00001 of its pivot, or an
// id that is not a simple object does not hang (reported). A frame of no
// time (dt of 0 or less) is skipped. A group that holds itself is
// reported and walked once.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct zScene;
struct xEnt;

struct zHangableAsset
{
    xDynAsset head;
    u32 object;        // a simple object or a group of them
    xVec3 pivot;       // model frame
    xVec3 handle;      // model frame
    f32 onGravity;     // unused: the mode in which the player hangs on
    f32 offGravity;    // downward acceleration of the swing
    f32 maxAngVel;     // degrees per second in the package, radians once made
    f32 minArcDegrees; // 0: no keep-swinging push
    u32 hangFlags;

    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "game_object:Hangable"; }
};
static_assert(std::is_standard_layout_v<zHangableAsset> && sizeof(zHangableAsset) == 64);
static_assert(offsetof(zHangableAsset, pivot) == 20 && offsetof(zHangableAsset, handle) == 32);
static_assert(offsetof(zHangableAsset, offGravity) == 48 && offsetof(zHangableAsset, hangFlags) == 60);

constexpr u32 k_HANGABLE_ON = 0x01;
constexpr u32 k_HANGABLE_SWING_RIGHT = 0x02;
constexpr u32 k_HANGABLE_SWING_AT = 0x04;
constexpr u32 k_HANGABLE_PLAYER_HANG = 0x08;
constexpr u32 k_HANGABLE_MAX_GROUP_DEPTH = 16;

struct zHangable : xBase
{
    zHangableAsset* hangableAsset; // null when the asset was too short
    u32 flags;
};

struct zHangableObject
{
    zHangable* hangable;
    xEnt* object;
    f32 radius;
    xVec3 vel;
    xVec3 accel;
    xVec3 handle;
    xMat3x3 centerMat;
    xVec3 rotAxis;
    xVec3 lastDisp;
    xVec3 objVel;
};

void zHangable_Init(void* record, xDynAsset* asset, u32 size);
s32 zHangable_EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Scene set-up (before the simple-object manager's, which leaves the
// hanging objects out of its static batch), then a reset.
void zHangable_SceneInit(zScene* s);
// Every record's flags back from its asset, and the riding bit.
void zHangable_Reset();
void zHangable_Update(f32 dt);
void zHangable_Recenter(zHangableObject* o);
// The hanging objects `id` resolves to (written to `out` unless null).
u32 zHangable_Recurse(u32 id, zHangableObject* out, zHangable* hangable);

// Makes `records` (each with its hangable and object set) the scene's
// hanging objects and sets each up as the scene's set-up does; for tools
// and benchmarks that build their objects themselves.
void zHangable_Adopt(zHangableObject* records, u32 count);

zHangableObject* zHangable_Objects();
u32 zHangable_ObjectCount();

void zHangableRegisterSchemas();

#endif
