#ifndef ZHUDCOMPASSCONTROLLER_H
#define ZHUDCOMPASSCONTROLLER_H

// The HUD compass: a flat disc drawn over the finished frame on which
// beads show where tracked things lie around the camera. Compass systems
// ("HUD_Compass_System") place the disc; compass objects
// ("HUD_Compass_Object") each put one bead of one tracked entity or fixed
// place on one system, with an optional countdown timer that tints the
// bead from green through yellow to red and fires eEventExpired once when
// it runs out. The controller keeps both lists and drives update and
// render.

#include "xBase.h"
#include "xDraw.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct RwTexture;
struct xEnt;

// The system's asset (big-endian on disc), exactly 52 bytes plus 32 per
// link.
struct zHUDCompassSystemAsset
{
    static constexpr u16 VERSION = 3;

    xDynAsset head;
    f32 radius;        // disc radius, fraction of the screen height
    f32 centerY;       // fraction of the screen height
    f32 centerX;       // fraction of the screen width
    u32 textureId;     // the disc texture
    f32 maxDistance;   // world units: farther objects are not shown
    f32 minBeadSize;   // bead size at maxDistance (screen fraction)
    f32 maxBeadSize;   // bead size at distance 0
    u32 systemOpacity; // disc alpha, low 8 bits
    u32 beadOpacity;   // bead alpha, low 8 bits

    static const char* type_name() { return "HUD_Compass_System"; }
};
static_assert(std::is_standard_layout_v<zHUDCompassSystemAsset> && sizeof(zHUDCompassSystemAsset) == 52);
static_assert(offsetof(zHUDCompassSystemAsset, textureId) == 28 && offsetof(zHUDCompassSystemAsset, beadOpacity) == 48);

// The object's asset, exactly 40 bytes plus 32 per link.
struct zHUDCompassObjectAsset
{
    static constexpr u16 VERSION = 1;

    xDynAsset head;
    u32 objectId; // the tracked entity, 0 for a fixed place
    xVec3 location;
    u32 textureId;       // the bead texture
    u32 compassSystemId; // the system that shows this bead

    static const char* type_name() { return "HUD_Compass_Object"; }
};
static_assert(std::is_standard_layout_v<zHUDCompassObjectAsset> && sizeof(zHUDCompassObjectAsset) == 40);
static_assert(offsetof(zHUDCompassObjectAsset, textureId) == 32);

// Private flags of both kinds.
constexpr u32 k_ZCOMPASS_ON = 0x1;
constexpr u32 k_ZCOMPASS_OUT_OF_RANGE = 0x2;
constexpr u32 k_ZCOMPASS_UPDATED = 0x4;

enum zCompassObjectTimerState : u32
{
    eCompassObjectTimerStopped = 0,
    eCompassObjectTimerRunning = 1,
    eCompassObjectTimerOff = 3
};

struct zHUDCompassSystem : xBase
{
    u32 privateFlags;
    f32 compassCenterX, compassCenterY, compassRadius;
    RwTexture* compassTexture;
    f32 maxDistance, minBeadSize, maxBeadSize;
    u32 systemOpacity, beadOpacity;
    s32 systemArrayIdx; // -1: a damaged asset, never filed

    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    void Update(f32 dt);
    void Render();

    bool IsOn() const { return (privateFlags & k_ZCOMPASS_ON) != 0; }
    f32 GetCompassCenterX() const { return compassCenterX; }
    f32 GetCompassCenterY() const { return compassCenterY; }
    f32 GetCompassRadius() const { return compassRadius; }
    f32 GetMaxDistance() const { return maxDistance; }
    f32 GetMinBeadSize() const { return minBeadSize; }
    f32 GetMaxBeadSize() const { return maxBeadSize; }
    u32 GetBeadOpacity() const { return beadOpacity; }
};

struct zHUDCompassObject : xBase
{
    u32 timerState;
    f32 secondsLeft, maxSeconds;
    u32 privateFlags;
    s32 objectArrayIdx; // -1: a damaged asset, never filed
    xEnt* object;
    xVec3 location;
    RwTexture* objectTexture;
    zHUDCompassSystem* compassSystem;
    xFRect screenSpace;
    xVec3 beadLoc;
    const zHUDCompassObjectAsset* asset; // null for a damaged asset

    static void Init(xBase& b, xDynAsset& asset, unsigned long assetSize);
    static void Init(void* record, xDynAsset* asset, u32 assetSize);
    void Update(f32 dt);
    void Render();
    // Looks up the tracked entity and the system where still missing.
    void FindTargets();
    f32 GetSize() const { return screenSpace.w; }
    // The bead colour now (r, g, b): white with the timer off, else green
    // when full through yellow at half to red when empty, each channel
    // held within 0 to 255.
    void GetColor(u8& r, u8& g, u8& b) const;
};

s32 zHUDCompassSystem_EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
s32 zHUDCompassObject_EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

// Both assets' byte layouts for the package reader.
void zHUDCompassRegisterSchemas();

namespace zHUDCompassController
{
// Scene init, before the scene's objects are made: both lists empty.
void Init();
void UpdateAll(f32 dt);
void RenderAll();

// Each constructor takes its index this way: the count before it grows.
s32 AddToObjectCount();
s32 AddToSystemCount();
// Filing at scene enter; the list is made at its first filing with one
// slot per counted object. An index at or past the count is refused.
void InsertInObjectArray(zHUDCompassObject* obj, s32 idx);
void InsertInSystemArray(zHUDCompassSystem* sys, s32 idx);

s32 GetObjectCount();
s32 GetSystemCount();
// The filed entry at `idx` (null for a slot never filed or past the end).
zHUDCompassObject* GetObject(s32 idx);
zHUDCompassSystem* GetSystem(s32 idx);
} // namespace zHUDCompassController

#endif
