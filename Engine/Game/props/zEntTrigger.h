#ifndef ZENTTRIGGER_H
#define ZENTTRIGGER_H

// Trigger volumes ('TRIG'): entities without a model whose volume (a box in
// the trigger's own frame, a sphere, a cylinder or a disc) the players, the
// camera and the entities the trigger watches are tested against. Players
// crossing a volume send it enter and exit events, which its links turn
// into level actions; watched entities fire the trigger's watch links
// directly. A plain trigger can ride on another entity.

#include "xEntDrive.h"
#include "xMath3.h"
#include "xSweptSphere.h"
#include "xTypes.h"
#include "zEnt.h"

#include <cstddef>
#include <type_traits>

class xCamTransition;
struct xScene;

// Shapes (the entity asset's subtype).
constexpr u8 eEntTriggerTypeBox = 0;
constexpr u8 eEntTriggerTypeSphere = 1;
constexpr u8 eEntTriggerTypeCylinder = 2; // centre p[0], radius p[1].x, height value p[1].y
constexpr u8 eEntTriggerTypeCircle = 3;   // centre p[0], radius p[1].x
constexpr u8 eEntTriggerTypeQuad = 4;     // outline p[0]..p[3]: drawn only
constexpr u8 eEntTriggerTypeFlatBox = 5;  // rectangle p[0]..p[1] at height p[1].y: drawn only

// Trigger flags (`flags` of the trigger asset).
constexpr u16 eDirectionalTrigger = 0x0001;
constexpr u16 eJumpVolume = 0x0002;
constexpr u16 eNoEnterVolume = 0x0004;
constexpr u16 eSlowEnemyCollisionVolume = 0x0008;
constexpr u16 eInteractionVolume = 0x0010;
constexpr u16 eJumpFace0Closed = 0x0020;
constexpr u16 eJumpFace1Closed = 0x0040;
constexpr u16 eJumpFace2Closed = 0x0080;
constexpr u16 eJumpFace3Closed = 0x0100;
constexpr u16 eJumpFacesClosedMask = 0x01E0;
constexpr u16 ePlayerVolume = 0x0200;
constexpr u16 eNPCVolume = 0x0400;
constexpr u16 eHeightVolume = 0x0800;
constexpr u16 eCameraTransitionVolume = 0x1000;
constexpr u16 eNPCDeathVolume = 0x2000;
constexpr u16 eSpecialVolumesMask = 0x380E;
// Special bits and the interaction bit: a trigger with none is plain.
constexpr u16 eNotPlainTriggerMask = 0x381E;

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
        } camTransition;      // camera transition volumes
        xVec3 safeAreaCenter; // no-enter volumes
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

// Jump volumes: the four outward side planes of the box (face 0 +right,
// 1 -at, 2 -right, 3 +at; face i and (i + 2) % 4 are opposite) and, per
// face, its own index when it may be jumped across or -1 when closed.
struct JumpTriggerExtra
{
    static constexpr s32 MAX_FACES = 4;
    xPlane faces[MAX_FACES]; // signed distance norm . x - d, positive outside
    s32 jumpFaces[MAX_FACES];
};

struct zEntTrigger : zEnt
{
    xBox triggerBox; // box triggers: centred on the frame's origin
    u32 entered;     // k_ZENTTRIGGER_ENTERED_...
    // Each kind uses one of these: plain triggers ride, jump volumes keep
    // their faces, camera transition volumes their transition.
    xEntDrive drive;
    JumpTriggerExtra jumpTriggerExtra;
    xCamTransition* camTransition; // camera transition volumes, or null
    // Watch links already reported as naming nothing watchable (bit i % 32
    // for link i), so that each is reported once, not every frame.
    u32 watchReported;
    // False for an asset too short to hold the trigger record: such a
    // trigger is in no list and never hits.
    bool valid;

    const xTriggerAsset* Asset() const;
    // The point lies inside the volume.
    bool PointIntersects(const xVec3& p) const;
};

// No special bit and no interaction bit: the only kind that rides.
bool zEntTriggerIsPlain(const zEntTrigger& trig);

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
// Where the segment's line meets the plane x (y, z) = value: the other two
// coordinates in their order (y and z; z and x; x and y). False when the
// segment's extent along the axis is under 0.00001 either way.
bool xRayHitsPlaneX(const xVec3& start, const xVec3& end, f32 value, f32& y, f32& z);
bool xRayHitsPlaneY(const xVec3& start, const xVec3& end, f32 value, f32& z, f32& x);
bool xRayHitsPlaneZ(const xVec3& start, const xVec3& end, f32 value, f32& x, f32& y);

// Save and load: the common entity state, i.e. the enabled and visible bits.
class xSerial;
void zEntTriggerSave(zEntTrigger* trig, xSerial* s);
void zEntTriggerLoad(zEntTrigger* trig, xSerial* s);

// The byte layout of trigger assets for the package reader.
void zEntTriggerRegisterSchemas();

// The "Triggers|" draw tweaks (development build): registered at scene
// init, removed at scene exit.
void zEntTriggerSceneEnter();
void zEntTriggerSceneExit();

// The development build's trigger debug mode and drawing. The player's
// crossing test calls zEntTriggerDMDrawthem every frame.
void zEntTriggerDebugModeCB();
void zEntTriggerDMUsage();
void zEntTriggerDMKeystroke();
void zEntTriggerDMMessage();
void zEntTriggerDMDrawthem();
void zEntTriggerDebugDraw(xBase* b);

// The draw tweaks' switches, for the debug mode and tests.
struct zEntTriggerDrawTweaks
{
    bool all;
    bool noEnter;
    bool jump;
    bool height;
    bool slowCollision;
    bool rest;
    bool npcDeath;
};
extern zEntTriggerDrawTweaks g_zEntTriggerDraw;

#endif
