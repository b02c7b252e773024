#ifndef ZCAMERATWEAK_H
#define ZCAMERATWEAK_H

// Camera tweak widgets ("game_object:Camera_Tweak"): level objects that,
// while running, change the follow camera's pitch, rest distance, pivot
// height and field of view. Running widgets nest by priority in one
// module-wide list (the highest priority, newest among equals, is in
// force); every change blends from the values shown at that moment to the
// new ones over the time of the widget that caused it.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

class xSerial;

struct CameraTweak_asset
{
    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "game_object:Camera_Tweak"; }

    xDynAsset head;
    s32 priority;            // higher wins
    f32 time;                // seconds to blend in, and out when stopped
    f32 pitch_adjust;        // degrees added to the follow camera's pitch
    f32 dist_adjust;         // rest distance; 0 keeps the default
    f32 pivot_height_adjust; // added to the pivot height
    f32 fov_adjust;          // degrees added to the field of view
};
static_assert(std::is_standard_layout_v<CameraTweak_asset> && sizeof(CameraTweak_asset) == 40);
static_assert(offsetof(CameraTweak_asset, priority) == 16 && offsetof(CameraTweak_asset, time) == 20);
static_assert(offsetof(CameraTweak_asset, pitch_adjust) == 24 && offsetof(CameraTweak_asset, dist_adjust) == 28);
static_assert(offsetof(CameraTweak_asset, pivot_height_adjust) == 32 && offsetof(CameraTweak_asset, fov_adjust) == 36);

struct zCameraTweak : xBase
{
    const CameraTweak_asset* casset; // null when the asset failed its checks
};

// One running widget in the nesting list.
struct zCamTweak
{
    u32 owner;
    f32 priority;
    f32 time;
    f32 pitch;    // radians
    f32 distMult; // the rest distance to use
    f32 pivotHeight;
    f32 FOV; // radians
};

constexpr s32 MAX_NESTED_CAM_TWEAKS = 8;

void zCameraTweakGlobal_Init();
// Empties the list; every offset back to 0 and the distance to the follow
// camera's default rest distance.
void zCameraTweakGlobal_Reset();
void zCameraTweakGlobal_Add(u32 owner, f32 priority, f32 time, f32 pitch, f32 dist, f32 pivotHeight, f32 fov);
void zCameraTweakGlobal_Remove(u32 owner);
// Advances the blend and hands the distance to the follow camera.
void zCameraTweakGlobal_Update(f32 dt);

// The current offsets the follow camera adds to its defaults (pitch and
// field of view in radians) and the rest distance in force.
f32 zCameraTweakGlobal_GetPitch();
f32 zCameraTweakGlobal_GetPivotHeight();
f32 zCameraTweakGlobal_GetFOV();
f32 zCameraTweakGlobal_GetDistMult();
// Entries in the list, and entry i (0 is in force); null past the end.
s32 zCameraTweakGlobal_GetCount();
const zCamTweak* zCameraTweakGlobal_GetEntry(s32 i);

// The scene's dynamic-asset constructor.
void zCameraTweak_Init(void* record, xDynAsset* asset, u32 asset_size);
void zCameraTweak_Init(xBase& data, xDynAsset& asset, u32 asset_size);
void zCameraTweak_Save(zCameraTweak* tweak, xSerial* s);
void zCameraTweak_Load(zCameraTweak* tweak, xSerial* s);
void zCameraTweakRegisterSchemas();

#endif
