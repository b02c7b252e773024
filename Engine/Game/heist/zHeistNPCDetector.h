#ifndef ZHEISTNPCDETECTOR_H
#define ZHEISTNPCDETECTOR_H

// Heist guards and view blockers. A detector enemy interface turns an
// entity of the level (one it moves itself) or a component NPC (one it
// steers by events) into a guard that patrols a chain of move points and
// watches two cones: the wide alert cone and the narrower, shorter
// detection cone, within a height band. It reacts to the player and to the
// gang, walks to where it caught a gang member and can be drawn off to a
// distraction point. Behind a view blocker a target is hidden from the
// guards within the blocker's safe area.

#include "xBase.h"
#include "xColor.h"
#include "xDynAsset.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xEnt;
struct xMovePoint;
class zNPCBase;
class zHeistDistractionObject;
class zHeistNPCDetectorEnemyInterfaceManager;

struct zHeistNPCDetectorEnemyInterfaceAsset
{
    xDynAsset head;
    u32 objId;               // the guard entity or NPC
    u32 startingMovePointId; // 0: no patrol
    f32 detectionRadius;
    f32 detectionFOV; // full angle, degrees
    f32 alertRadius;
    f32 alertFOV;        // full angle, degrees
    f32 detectionHeight; // above the guard
    f32 detectBelowDist; // below the guard
    f32 speed;
    u32 renderFOVLines;

    static constexpr u16 VERSION = 6;
    static const char* type_name() { return "NPC_Detector_Interface"; }
};
static_assert(std::is_standard_layout_v<zHeistNPCDetectorEnemyInterfaceAsset> &&
              sizeof(zHeistNPCDetectorEnemyInterfaceAsset) == 56);
static_assert(offsetof(zHeistNPCDetectorEnemyInterfaceAsset, objId) == 16 &&
              offsetof(zHeistNPCDetectorEnemyInterfaceAsset, detectionRadius) == 24 &&
              offsetof(zHeistNPCDetectorEnemyInterfaceAsset, alertFOV) == 36 &&
              offsetof(zHeistNPCDetectorEnemyInterfaceAsset, speed) == 48 &&
              offsetof(zHeistNPCDetectorEnemyInterfaceAsset, renderFOVLines) == 52);

struct zHeistNPCDetectorViewBlockerAsset
{
    xDynAsset head;
    u32 blockerObjectId;
    f32 blockerRadius;
    f32 safeAreaLength; // how far beyond the radius the hidden area reaches
    f32 safeAreaHeight; // height of the hidden area above the blocker

    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "NPC_Detector_View_Blocker"; }
};
static_assert(std::is_standard_layout_v<zHeistNPCDetectorViewBlockerAsset> &&
              sizeof(zHeistNPCDetectorViewBlockerAsset) == 32);
static_assert(offsetof(zHeistNPCDetectorViewBlockerAsset, blockerObjectId) == 16 &&
              offsetof(zHeistNPCDetectorViewBlockerAsset, safeAreaHeight) == 28);

enum zHeistDetectionState : s32
{
    eHeistDetectStanding = 0,
    eHeistDetectPatrolForward = 1,
    eHeistDetectPatrolBackward = 2,
    eHeistDetectAlerted = 3,
    eHeistDetectPlayerDetected = 4,
    eHeistDetectGoingToCatch = 5,
    eHeistDetectAtCatch = 6,
    eHeistDetectGoingToDistraction = 7,
    eHeistDetectDistracted = 8
};

// Detection result of one target.
enum zHeistDetectResult : s32
{
    eHeistDetected = 0,
    eHeistAlerted = 1,
    eHeistNotSeen = 2
};

constexpr s32 k_HEIST_PATROL_MAX = 128;

class zHeistNPCDetectorEnemyInterface : public xBase
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

    // Null: an inert guard that answers only to its id.
    explicit zHeistNPCDetectorEnemyInterface(zHeistNPCDetectorEnemyInterfaceAsset* a);

    s32 HandleEvent(xBase* from, u32 event, const f32* params, xBase* paramWidget);
    void SceneEnter();
    void Update(f32 dt);
    s32 Detect(const xVec3* pos);
    bool CanDetect() const { return detectionState <= eHeistDetectPatrolBackward && detectionEnabled; }
    bool DetectionEnabled() const { return detectionEnabled != 0; }
    xEnt* GetEnt() const;
    zNPCBase* GetNPCBase() const;
    void BuildPatrolRoute();
    s32 NextPatrolPoint();
    void ShowViewBlockerSafeAreas(class zHeistNPCDetectorViewBlocker* blocker);
    void RenderOverlay() {}
    // A guard without its object does nothing.
    bool Inert() const { return npcAsset == nullptr || objBase == nullptr; }

    u32 hasPatrolRoute : 1 = 0;
    u32 detectionEnabled : 1 = 1;
    u32 Pad : 30 = 0;
    zHeistNPCDetectorEnemyInterfaceAsset* npcAsset = nullptr;
    xBase* objBase = nullptr;
    xBase* detectedObj = nullptr;
    s32 interfaceArrayIdx = -1;
    s32 currentPoint = 0;
    s32 numPatrolPoints = 0;
    xMovePoint** patrolRoute = nullptr;
    s32 detectionState = eHeistDetectStanding;
    xMovePoint* destinationPoint = nullptr;
    f32 distractTimer = 0.0f;
    zHeistDistractionObject* distractor = nullptr;
    f32 detectionFOV = 0.0f;
    f32 alertFOV = 0.0f;
    xColor_tag safeAreaColor{};

    static zHeistNPCDetectorEnemyInterfaceManager* detectorEnemyInterfaceManager;

private:
    bool ClosedRoute() const;
    void Pacify();
    void BackToPatrol();
    // One step of at most speed x dt toward `target`; true when arrived.
    bool WalkTo(const xVec3& target, f32 dt, bool face);
    void RenderCones();
    bool TargetPosition(xVec3& out) const;
};

class zHeistNPCDetectorViewBlocker : public xBase
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

    explicit zHeistNPCDetectorViewBlocker(zHeistNPCDetectorViewBlockerAsset* a);

    void SceneEnter();
    bool CanBlock();
    void Update(f32) { isViewed = 0; }
    void SetViewedFrom(const xVec3* eye, const xColor_tag* color);
    xVec3 GetLocation() const;
    f32 GetBlockerRadius() const { return blockerAsset != nullptr ? blockerAsset->blockerRadius : 0.0f; }
    f32 GetSafeAreaLength() const { return blockerAsset != nullptr ? blockerAsset->safeAreaLength : 0.0f; }
    f32 GetSafeAreaHeight() const { return blockerAsset != nullptr ? blockerAsset->safeAreaHeight : 0.0f; }
    void RenderOverlay() {}

    u32 isViewed : 1 = 0;
    u32 isBlocking : 1 = 1;
    u32 Pad : 30 = 0;
    xEnt* blockerObject = nullptr;
    xVec3 safeAreaOrientation{};
    zHeistNPCDetectorViewBlockerAsset* blockerAsset = nullptr;
    s32 viewBlockerArrayIdx = -1;
    bool reportedMissing = false;

    static zHeistNPCDetectorEnemyInterfaceManager* detectorEnemyInterfaceManager;
};

class zHeistNPCDetectorEnemyInterfaceManager
{
public:
    void Init();
    void Exit();
    s32 AddToInterfaceCount() { return interfaceCount++; }
    s32 AddToViewBlockerCount() { return viewBlockerCount++; }
    void RegisterInterface(zHeistNPCDetectorEnemyInterface* d);
    void InsertInterface(zHeistNPCDetectorEnemyInterface* d, s32 idx);
    void RegisterViewBlocker(zHeistNPCDetectorViewBlocker* b);
    void InsertViewBlocker(zHeistNPCDetectorViewBlocker* b, s32 idx);
    zHeistNPCDetectorEnemyInterface* GetInterface(s32 idx) const;
    s32 GetInterfaceCount() const { return interfaceCount; }
    zHeistNPCDetectorViewBlocker* GetViewBlocker(s32 idx) const;
    void Update(f32 dt);
    void RenderOverlays();
    bool IsBlocked(const xVec3* from, const xVec3* to);

    s32 interfaceCount = 0;
    s32 viewBlockerCount = 0;
    zHeistNPCDetectorEnemyInterface** interfaceArray = nullptr;
    zHeistNPCDetectorViewBlocker** viewBlockerArray = nullptr;
};

#endif
