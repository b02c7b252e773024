#ifndef ZHEISTLOOKOUTPOINT_H
#define ZHEISTLOOKOUTPOINT_H

// Heist lookout points: trigger interactions the player enters with the
// context button. The camera blends to an overview camera placed at the
// trigger and aimed at the look-at entity, the right stick turns it, and
// the digital pad and A give the planning commands to the heist manager.
// Level logic hears the lookout's start, stop and stick events at its
// receiver and along the lookout's own links.

#include "xCam.h"
#include "zCamMarker.h"
#include "zInteraction.h"

#include <cstddef>
#include <type_traits>

class zPad;
class zHeistManager;

struct zHeistLookoutPointAsset
{
    zTriggerInteractionAsset base;
    u32 lookAtId;        // the entity the overview camera looks at
    f32 transitionTime;  // camera blend, both ways, seconds
    f32 fov;             // degrees
    f32 angleMaxX;       // yaw limit, degrees; exactly 180 is no limit
    f32 angleMaxY;       // pitch limit, degrees
    u32 eventRecieverId; // the object that hears the lookout's events

    static constexpr u16 VERSION = 3;
    static const char* type_name() { return "interaction:heist_lookout_point"; }
};
static_assert(std::is_standard_layout_v<zHeistLookoutPointAsset> && sizeof(zHeistLookoutPointAsset) == 48);
static_assert(offsetof(zHeistLookoutPointAsset, lookAtId) == 24 &&
              offsetof(zHeistLookoutPointAsset, transitionTime) == 28);
static_assert(offsetof(zHeistLookoutPointAsset, fov) == 32 && offsetof(zHeistLookoutPointAsset, angleMaxX) == 36);
static_assert(offsetof(zHeistLookoutPointAsset, angleMaxY) == 40 &&
              offsetof(zHeistLookoutPointAsset, eventRecieverId) == 44);

// Stick states, one numbering for both axes.
enum zHeistLookoutStickState : s32
{
    eHeistStickCentred = 0,
    eHeistStickRight = 1,
    eHeistStickLeft = 2,
    eHeistStickUp = 3,
    eHeistStickDown = 4
};

class zHeistLookoutPoint : public zTriggerInteraction
{
public:
    // A lookout without an asset: never offered, turns nothing.
    zHeistLookoutPoint() { type = eInteractionTypeLookoutPoint; }
    explicit zHeistLookoutPoint(zHeistLookoutPointAsset* a);

    // Dynamic-asset loader: checks the asset and builds the lookout in place.
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);
    // Once a frame after every interaction: the heist manager's update.
    static void UpdateHeistManager(f32 dt);

    void Start(zCommonPlayer* player) override;
    void Stop() override;

    void Update(f32 dt);
    // The planning mode's pad input: the right stick turns the view, the
    // buttons go to the heist manager.
    virtual void HandleInput(zPad* pad, f32 dt);
    // The turn with the right stick's deflection given (-1 to 1).
    void Turn(f32 stickX, f32 stickY, f32 dt);
    // The planning overlays.
    virtual void RenderOverlays();

    void GetLookAtVec(xVec3& out) const;
    void GetLookFromPos(xVec3& out) const;
    f32 GetAngleMaxX() const { return angleMaxX; }
    f32 GetFOV() const { return fov; }
    // Both the look-at entity and the receiver were found.
    bool Usable() const { return lookAtEnt != nullptr && eventReciever != nullptr && trigger != nullptr; }
    zHeistLookoutPointAsset* GetAsset() const { return reinterpret_cast<zHeistLookoutPointAsset*>(asset); }

    xEnt* lookAtEnt = nullptr;
    xCamAsset camAsset{};
    xCam* prevCamera = nullptr;
    xCamTransitionParams prevCameraTransitionParams{};
    xBase* eventReciever = nullptr;
    f32 fov = 0.0f;
    f32 curYAngle = 0.0f;
    f32 curXAngle = 0.0f;
    f32 angleMaxX = 0.0f;
    f32 angleMaxY = 0.0f;
    f32 timeInInteraction = 0.0f;
    s32 xInputState = eHeistStickCentred;
    s32 yInputState = eHeistStickCentred;

    static zHeistManager* heistManager;

private:
    void SendToReceiver(u32 event);
};

#endif
