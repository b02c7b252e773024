#ifndef ZVENT_H
#define ZVENT_H

// Vents: hazards that breathe in a cycle. A vent idles, warns, then blasts,
// each phase with its own particle emitter and looping sound; during the
// blast it hurts every player inside its damage box and pushes (or breaks)
// the boulders there. The phases follow a built-in timer or are switched by
// events. A vent type is the shared settings object naming the three
// emitters and the three sounds; many vents can use one type.

#include "xBase.h"
#include "xBound.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xParEmitter.h"
#include "xSnd.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

enum eVentState
{
    eVentStateIdle = 0,
    eVentStateWarn = 1,
    eVentStateDamage = 2,
    eVentStateOff = 3
};

struct zVentType : xBase
{
    struct asset_type
    {
        static constexpr u16 VERSION = 1;
        xDynAsset head;
        u32 idleEmitterID;
        u32 idleSoundGroupID;
        u32 warningEmitterID;
        u32 warningSoundGroupID;
        u32 damageEmitterID;
        u32 damageSoundGroupID;

        static const char* type_name() { return "game_object:VentType"; }
    };

    const asset_type* asset;
    xParEmitter* emitters[3]; // by state; null for an id of 0 or one that names no emitter

    static void load(void* record, xDynAsset* asset, u32 size);
    static void RegisterSchemas();
    static s32 cbDispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};

static_assert(std::is_standard_layout_v<zVentType::asset_type> && sizeof(zVentType::asset_type) == 40);
static_assert(offsetof(zVentType::asset_type, idleEmitterID) == 16 &&
              offsetof(zVentType::asset_type, warningEmitterID) == 24 &&
              offsetof(zVentType::asset_type, damageSoundGroupID) == 36);

struct zVent : xBase
{
    struct asset_type
    {
        static constexpr u16 VERSION = 1;
        enum
        {
            FLAG_DESTROY_BOULDERS = 0x01,
            FLAG_TIMED = 0x02,
            FLAG_DESIGNER = 0x04 // the designers' own mark; the game does not read it
        };

        xDynAsset head;
        u32 ventTypeID;
        xVec3 location;
        xVec3 direction; // yaw, pitch, roll in radians
        xVec3 damageBoxLower;
        xVec3 damageBoxUpper;
        f32 boulderInfluence; // 0: boulders are left alone
        u32 flags;
        f32 idleTime;
        f32 warningTime;
        f32 damageTime;
        s32 damagePoints;

        static const char* type_name() { return "game_object:Vent"; }
    };

    const asset_type* asset;
    xMat4x3 mat;
    eVentState state;
    f32 timeRemaining;
    xSndHandle sound;
    iSndGroupHandle soundGroups[3]; // idle, warning, damage
    zVentType* type;
    xVec3 emitVelocity[3];
    xParEmitter emitters[3]; // the vent's own copies of its type's emitters

    static void load(void* record, xDynAsset* asset, u32 size);
    static void RegisterSchemas();
    static s32 cbDispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);

    // Every vent of the scene.
    static void setupAll();
    static void updateAll(f32 dt);
    static void renderAll();

    void setup();
    void reset();
    void update(f32 dt);
    void changeState(eVentState next);
    // The damage box as a bound over the vent's matrix.
    void damageBound(xBound& out);
};

static_assert(std::is_standard_layout_v<zVent::asset_type> && sizeof(zVent::asset_type) == 92);
static_assert(offsetof(zVent::asset_type, ventTypeID) == 16 && offsetof(zVent::asset_type, location) == 20);
static_assert(offsetof(zVent::asset_type, direction) == 32 && offsetof(zVent::asset_type, damageBoxLower) == 44);
static_assert(offsetof(zVent::asset_type, damageBoxUpper) == 56 && offsetof(zVent::asset_type, boulderInfluence) == 68);
static_assert(offsetof(zVent::asset_type, flags) == 72 && offsetof(zVent::asset_type, idleTime) == 76);
static_assert(offsetof(zVent::asset_type, damageTime) == 84 && offsetof(zVent::asset_type, damagePoints) == 88);

namespace zVent_internal
{
// The vents the scene-wide operations run over; the scene's by default.
// Tests hand their own array (null restores the scene's), and their own
// boulders.
void SetVents(zVent* vents, u32 count);
void SetBoulders(xBase** boulders, u32 count);
// Sound starts (the sound manager by default); tests record them.
void SetPlay(xSndHandle (*play)(iSndGroupHandle group, const xVec3* pos));
} // namespace zVent_internal

#endif
