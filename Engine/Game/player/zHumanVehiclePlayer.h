#ifndef ZHUMANVEHICLEPLAYER_H
#define ZHUMANVEHICLEPLAYER_H

// The vehicle-style player: a body steered like a vehicle (it accelerates,
// turns, skids, bumps into things and rebounds) rather than walked. Its one
// action, the drive, does all the motion; the player keeps the collision
// bound (a base sphere and four bone spheres), damage with an invincibility
// window, the lean blend of its animation, three collision rumbles, its
// model's atomic drawing order, the fly cheat and on/off by events.

#include "xRumble.h"
#include "xSndMgr.h"
#include "zContextObject.h"
#include "zPlayerDriven.h"

struct xModelAssetParam;

// The most atomics a multi-atomic model orders.
constexpr u32 MAX_MULTIATOMICS_COUNT = 12;
constexpr u32 k_HV_RUMBLES = 3;

// Bound and lean constants, shared with the drive.
namespace zHumanVehicle
{
extern f32 PLSBOUND_RADIUS;    // base and bone sphere radius (tweak)
extern f32 PLSBOUND_MIDRADIUS; // the waist sphere's radius
extern f32 boundYShift;        // the base sphere's lift off the frame (tweak)
constexpr f32 LEAN_MIN_ANGLE = 0.0174533f;
constexpr f32 LEAN_MAX_ANGLE = 0.0523599f;
constexpr f32 LEAN_SMOOTH_CONSTANT = 20.0f;
constexpr f32 LEAN_SMOOTH_MINRATE = 1.0f;
constexpr f32 LEAN_MOVE_MAXDEFLECT = 0.5f;
extern bool drawPlayerBounds;
// The pad port of the last vehicle player, -1 for none.
extern s32 lastPadPort;
} // namespace zHumanVehicle

class zHumanVehiclePlayer : public zPlayerDriven
{
public:
    zHumanVehiclePlayer();

    void Init(xEntAsset* asset) override;
    void SceneSetup() override;
    void BoundUpdate(xVec3* pos) override;
    void DefaultUpdate(f32 dt) override;
    void HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget, u32 paramWidgetID) override;
    void Reset() override;
    bool Damage(const zCombatDamageInfo& info) override;
    void RenderEffects() override;
    void SetupTweaks() override;
    void ParseIni() override;
    void InitActions() override;

    // Adds rumble effect `index` (0 to 2) to the player's pad.
    void Rumble(u32 index);
    void SetupRumbles();
    // The animation speed for `speed` from a walk or run parameter list.
    void HVCalcAnimSpeed(f32 speed, const f32* params);
    // Moves the lean blend towards the lean of a turn of `angle` radians.
    void LeanUpdate(f32 angle, f32 dt);
    // The frame position lifted along the frame's up axis by boundYShift.
    void GetCenter(xVec3* out) const;

    zContextObjectManager contextManager;
    f32 hitTimer = 0.0f;
    f32 leanLerp = 0.0f;
    f32 animWalk[3] = {3.0f, 0.5f, 2.5f};
    f32 animRun[3] = {3.0f, 0.5f, 2.5f};
    xVec3 velocity{};
    iSndGroupHandle soundAsset[2] = {};
    xSndHandle soundSkidLoopHandle = XSNDMGR_INVALID_SND_HANDLE;

    static xRumble::effectAsset rumbleAssets[k_HV_RUMBLES];
    static xRumble::effect rumbleEffects[k_HV_RUMBLES];
};

// The atomic drawing order of a multi-atomic player model: twelve words
// from the active heap holding 0 .. 11 (null when the heap is full), then
// filled from the "Atomic%d" model parameters of a block of `size` bytes,
// taken only in ascending order; `count` the entries read.
u32* zPlayerNewAtomicOrder();
void zPlayerReadAtomicOrder(u32* order, u32& count, xModelAssetParam* params, u16 size);

// Creates the vehicle player for the animation-table reader: appends it to
// the globals' players and builds its animation table. Null (reported) when
// the players are full.
xAnimTable* zHumanVehiclePlayerCreate(s32 brainID);

#endif
