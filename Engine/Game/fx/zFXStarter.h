#ifndef ZFXSTARTER_H
#define ZFXSTARTER_H

// Level objects that start effects on an event, so that a level's links
// can show them:
// - "Effect:Shockwave": Run starts a shockwave of the asset's model at the
//   event's widget entity (an object that landed, say) or, without one, at
//   the asset's position.
// - "Effect:Screen Decal": Run shows the asset's screen decal (refused,
//   as the decal list refuses it, when eight are shown).
// Both are inert when their asset fails its checks; neither has a list of
// its own (the effect pools are reset with the scene).

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"
#include "xVec3.h"
#include "zFXScreenDecal.h"
#include "zFXShockwave.h"

#include <cstddef>
#include <type_traits>

struct zFXShockwaveAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Effect:Shockwave"; }

    xDynAsset head;
    u32 modelID; // the model that grows and fades
    u32 flags;   // bit 0: destroys enemy projectiles inside its radius
    xVec3 pos;   // where it starts when the event names no entity
    f32 maxTime; // seconds to full size
    xVec3 maxScale;
    f32 scale;
};
static_assert(std::is_standard_layout_v<zFXShockwaveAsset> && sizeof(zFXShockwaveAsset) == 56);
static_assert(offsetof(zFXShockwaveAsset, modelID) == 16 && offsetof(zFXShockwaveAsset, pos) == 24);
static_assert(offsetof(zFXShockwaveAsset, maxTime) == 36 && offsetof(zFXShockwaveAsset, scale) == 52);

struct zFXScreenDecalAsset
{
    static constexpr u16 VERSION = 1;
    static const char* type_name() { return "Effect:Screen Decal"; }

    xDynAsset head;
    u32 textureID;
    f32 fadeInTime;
    f32 fadeOutTime;
    f32 lifetime;
    xFRect screenSpace; // 0..1 across and down the picture
    u8 alpha;
    u8 pad[3];
};
static_assert(std::is_standard_layout_v<zFXScreenDecalAsset> && sizeof(zFXScreenDecalAsset) == 52);
static_assert(offsetof(zFXScreenDecalAsset, textureID) == 16 && offsetof(zFXScreenDecalAsset, screenSpace) == 32);
static_assert(offsetof(zFXScreenDecalAsset, alpha) == 48);

constexpr u32 k_ZFXSHOCKWAVE_KILL_PROJECTILES = 0x1;

struct zFXShockwaveStarter : xBase
{
    const zFXShockwaveAsset* asset; // null when the asset failed its checks
    zFXShockwaveConfig config;

    static void Init(void* record, xDynAsset* asset, u32 asset_size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    // Starts one at `pos`; false when refused (inert, or the pool is busy).
    bool Start(const xVec3& pos);
};

struct zFXScreenDecalStarter : xBase
{
    const zFXScreenDecalAsset* asset; // null when the asset failed its checks
    zFXScreenDecalConfig config;

    static void Init(void* record, xDynAsset* asset, u32 asset_size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
    bool Show();
};

void zFXStarterRegisterSchemas();

#endif
