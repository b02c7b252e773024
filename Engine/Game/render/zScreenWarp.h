#ifndef ZSCREENWARP_H
#define ZSCREENWARP_H

// Screen warp objects ("Effect:Screen Warp"): while the camera is within
// the trigger distance, each emits a warp of its configured type every
// repeatDelay seconds at its position.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct zScreenWarpAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Effect:Screen Warp"; }

    xDynAsset head;
    u32 effectType; // warp type 0..5
    u32 flags;      // bit 0: enabled at reset
    xVec3 pos;
    f32 radius;
    f32 duration;
    f32 repeatDelay;
    f32 intensity;
    f32 frequency;
    f32 triggerDistance;
};
static_assert(std::is_standard_layout_v<zScreenWarpAsset> && sizeof(zScreenWarpAsset) == 60);
static_assert(offsetof(zScreenWarpAsset, effectType) == 16 && offsetof(zScreenWarpAsset, pos) == 24);
static_assert(offsetof(zScreenWarpAsset, radius) == 36 && offsetof(zScreenWarpAsset, triggerDistance) == 56);

enum zScreenWarpFlags
{
    SW_FLAG_ENABLED = 1,
    SW_FLAG_RUNNING = 2
};

struct zScreenWarp : xBase
{
    bool renderDebugSphere;
    zScreenWarp* next;             // next object in the scene's list
    const zScreenWarpAsset* asset; // null when the asset failed its checks
    f32 timer;                     // seconds to the next emission
    u32 flags;                     // zScreenWarpFlags

    // The dynamic-asset constructor of the scene's table.
    static void Init(void* record, xDynAsset* asset, u32 asset_size);
    static void Init(xBase& data, xDynAsset& asset, u32 asset_size);
    static void SceneEnter();
    static void ResetAll();
    static void UpdateAll(f32 dt);
    static void RenderAll();
    static void RegisterSchemas();
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    void Reset();
    void Enable(bool on);
    void Update(f32 dt);
    void UpdateState();
    void Render();
};

#endif
