#ifndef ZLAUNCH_H
#define ZLAUNCH_H

// Launch interactions: fling the main character from a launch object along
// a parabola to a target point. The launch notices a player who stands
// close and presses the context button, slides the player onto the
// object, waits through the wind-up while the button is held, flings the
// player when it is released and drives the player's position through the
// flight. The player's launch action reads `launchState` and `playerMat`
// every frame and calls WindupGrab and GotoLiftState at points of its
// animation.

#include "xDynAsset.h"
#include "xMath3.h"
#include "zInteraction.h"

#include <cstddef>
#include <type_traits>

struct xAnimTable;

struct zLaunchAsset
{
    zInteractionAsset base;
    u32 launchType;   // xStrHash("pull") for a pull launch, else a bounce
    u32 launchObject; // the entity the player is launched from
    u32 targetAsset;  // a 'MRKR' marker or a "location" asset: the landing point
    f32 gravity;      // downward acceleration of the flight, above 0
    f32 height;       // apex above the higher of start and target, 0 or more

    static constexpr u16 VERSION = 3;
    static const char* type_name() { return "interaction:Launch"; }
};
static_assert(std::is_standard_layout_v<zLaunchAsset> && sizeof(zLaunchAsset) == 40);
static_assert(offsetof(zLaunchAsset, launchType) == 20 && offsetof(zLaunchAsset, launchObject) == 24);
static_assert(offsetof(zLaunchAsset, targetAsset) == 28 && offsetof(zLaunchAsset, gravity) == 32);
static_assert(offsetof(zLaunchAsset, height) == 36);

enum zLaunchState : s32
{
    eLaunchStateReleased = 0,
    eLaunchStateIntro = 1,
    eLaunchStateWindupGrab = 2,
    eLaunchStateWindupReelIn = 3,
    eLaunchStateWindupFlingWait = 4,
    eLaunchStateFlingBegin = 5,
    eLaunchStateFlungLift = 6,
    eLaunchStateFlungFall = 7,
    eLaunchStateFlungLand = 8
};

// Tunables (development tweaks under "Player|Interaction|Launch|").
extern f32 sLaunchMaxDist2;
extern f32 sLaunchHalfYawRange;
extern f32 sLaunchFlipLength;
extern f32 sLaunchReelInBeginPull;
extern f32 sLaunchReelInBeginBounce;
extern f32 sLaunchBlurLife;
extern f32 sLaunchBlurAlpha;
extern f32 sLaunchBlurFadeInTime;
extern f32 sLaunchBlurFadeOutTime;
extern f32 sLaunchBlurRadius;
extern s32 sLaunchBlurMaxCardRenders;
extern f32 sLaunchBlurColorRed;
extern f32 sLaunchBlurColorGreen;
extern f32 sLaunchBlurColorBlue;
extern f32 sLaunchBlurColorAlpha;
extern f32 sLaunchBlurCardDist;
extern f32 sLaunchBlurZbias;

class zLaunch : public zInteraction
{
public:
    // Dynamic-asset loader: checks the asset and builds the launch in place.
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);
    // The launch object's animation table ("zLaunch_AnimTable").
    static xAnimTable* CreateAnimTable();

    explicit zLaunch(zLaunchAsset* a);

    void Reset();
    void SceneInit();
    void Update(f32 dt);
    void Render();
    void WindupGrab();
    void GotoLiftState();
    void EarlyQuit();
    void Release() { launchState = eLaunchStateReleased; }
    zLaunchState GetState() const { return launchState; }
    zLaunchAsset* GetAsset() const { return reinterpret_cast<zLaunchAsset*>(asset); }
    f32 GetJumpYaw() const { return jumpYaw; }
    // A launch without its object or target can never be started.
    bool Usable() const { return asset != nullptr && object != nullptr && target != nullptr && flightValid; }

    // The start test for one player: updates `alpha` to the largest marker
    // opacity seen and gives the player's yaw and the yaw still to turn.
    bool CheckPlayer(zCommonPlayer* player, f32& alpha, f32& yaw, f32& dYaw) const;
    xVec3 FlightPos(f32 t) const;
    xVec3 FlightVel(f32 t) const;

    f32 jumpYaw = 0.0f;
    const xVec3* target = nullptr;
    f32 initYaw = 0.0f;
    f32 deltaYaw = 0.0f;
    xVec3 initPos{};
    f32 currAlpha = 0.0f;
    xParabola path{};
    f32 param = 0.0f;
    zLaunchState launchState = eLaunchStateReleased;
    xMat4x3 playerMat{};
    // The asset's gravity is above 0 and its height 0 or more.
    bool flightValid = false;

private:
    void StartBlur();
    void StopBlur();
    void Send(u32 event);
};

// The asset layouts (the launch and the 'MRKR' markers it lands on).
void zLaunchRegisterSchemas();

// Scene hooks of the launches, run from the interaction hooks.
void zLaunch_SceneInit(zScene* scene);
void zLaunch_SceneReset(zScene* scene);
void zLaunch_Update(f32 dt);
void zLaunch_Render();

#endif
