#ifndef ZENTTRIGGER_H
#define ZENTTRIGGER_H

// Trigger volumes ('TRIG'): entities without a model whose volume (a box in
// the trigger's own frame, or a sphere) the players are tested against.
// Players crossing a volume send it enter and exit events, which its links
// turn into level actions.

#include "xMath3.h"
#include "xTypes.h"
#include "zEnt.h"

#include <cstddef>
#include <type_traits>

class xCamTransition;
struct xScene;

// Shapes (the entity asset's subtype).
constexpr u8 eEntTriggerTypeBox = 0;
constexpr u8 eEntTriggerTypeSphere = 1;

// Trigger flags (`flags` of the trigger asset).
constexpr u16 eDirectionalTrigger = 0x0001;
constexpr u16 eInteractionVolume = 0x0010;
constexpr u16 eCameraTransitionVolume = 0x1000;
constexpr u16 eSpecialVolumesMask = 0x380E;

// Bits of `entered`.
constexpr u32 k_ZENTTRIGGER_ENTERED_PLAYER = 0x01;
constexpr u32 k_ZENTTRIGGER_ENTERED_CAMERA = 0x04;
constexpr u32 k_ZENTTRIGGER_ENTERED_NILO = 0x08;
constexpr u32 k_ZENTTRIGGER_ENTERED_CAMERA_TARGET = 0x20;

// The trigger's own record, after the entity asset.
struct xTriggerAsset
{
    xVec3 p[4]; // box: opposite corners p[0], p[1]; sphere: centre p[0], radius p[1].x
    union
    {
        xVec3 direction; // one-way triggers
        struct
        {
            u32 curveID;
            u32 cameraAID;
            u32 cameraBID;
        } camTransition; // camera transition volumes
    };
    u16 flags;
    u16 safeAreaRadius;
};
static_assert(std::is_standard_layout_v<xTriggerAsset> && sizeof(xTriggerAsset) == 64);
static_assert(offsetof(xTriggerAsset, direction) == 48 && offsetof(xTriggerAsset, flags) == 60);

// The entity asset followed by the trigger record; links follow.
struct zEntTriggerFullAsset
{
    xEntAsset ent;
    xTriggerAsset trig;
};
static_assert(sizeof(zEntTriggerFullAsset) == 144);

struct zEntTrigger : zEnt
{
    xBox triggerBox; // box triggers: centred on the frame's origin
    u32 entered;     // k_ZENTTRIGGER_ENTERED_...
    xCamTransition* camTransition; // camera transition volumes, or null
    // False for an asset too short to hold the trigger record: such a
    // trigger is in no list and never hits.
    bool valid;

    const xTriggerAsset* Asset() const;
    // The point lies inside the volume.
    bool PointIntersects(const xVec3& p) const;
};

const xTriggerAsset* zEntTriggerAsset(const zEntTrigger& trig);

// Object-table entry, and the typed form with the asset's size in bytes.
void zEntTriggerInit(void* trig, void* asset);
void zEntTriggerInit(zEntTrigger* trig, xEntAsset* asset, u32 assetSize);
void zEntTriggerReset(zEntTrigger* trig);
void zEntTriggerUpdate(zEntTrigger* trig, xScene* sc, f32 dt);
s32 zEntTriggerEventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

// The sphere touches the volume; a one-way trigger is touched only by a
// sphere moving along its direction.
bool zEntTriggerHitsSphere(const zEntTrigger& trig, const xSphere& s, const xVec3& dir);

// Segment start→end against a box given in the box's own frame (the points
// taken there too), and against a sphere; `inside` tells whether the end
// lies in the volume. True when the segment touches the volume.
bool xRayHitsTrigger(const xVec3& start, const xVec3& end, const xBox& box, bool& inside);
bool xRayHitsTrigger(const xVec3& start, const xVec3& end, const xVec3& dir, f32 len, const xSphere& s, bool& inside);

// The byte layout of trigger assets for the package reader.
void zEntTriggerRegisterSchemas();

void zEntTriggerSceneEnter();
void zEntTriggerSceneExit();

#endif
