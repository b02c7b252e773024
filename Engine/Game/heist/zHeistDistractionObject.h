#ifndef ZHEISTDISTRACTIONOBJECT_H
#define ZHEISTDISTRACTIONOBJECT_H

// Heist distraction points: trigger interactions the player starts with
// the context button. After a delay one guard is sent to a move point and
// kept there for a set time; when its wait ends the guard ends the
// interaction, which can then be used again. The interaction object
// manager owns the distraction manager and an objective manager, whose
// set-up, update and overlay steps do nothing.

#include "zInteraction.h"

#include <cstddef>
#include <type_traits>

struct xMovePoint;
class zHeistDistractionObjectManager;

struct zHeistDistractionObjectAsset
{
    zTriggerInteractionAsset base;
    u32 enemyToDistractId;  // the guard's detector interface
    u32 distractionPointId; // the move point the guard goes to
    f32 distractionTime;    // seconds the guard stays there
    f32 distractionDelay;   // seconds from the start to the distraction

    static constexpr u16 VERSION = 2;
    static const char* type_name() { return "interaction:distraction_point"; }
};
static_assert(std::is_standard_layout_v<zHeistDistractionObjectAsset> && sizeof(zHeistDistractionObjectAsset) == 40);
static_assert(offsetof(zHeistDistractionObjectAsset, enemyToDistractId) == 24 &&
              offsetof(zHeistDistractionObjectAsset, distractionPointId) == 28 &&
              offsetof(zHeistDistractionObjectAsset, distractionTime) == 32 &&
              offsetof(zHeistDistractionObjectAsset, distractionDelay) == 36);

class zHeistDistractionObject : public zTriggerInteraction
{
public:
    static void Init(void* record, xDynAsset* asset, u32 size);
    static s32 EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID);

    explicit zHeistDistractionObject(zHeistDistractionObjectAsset* a);

    void Start(zCommonPlayer* player) override;
    void SceneEnter();
    void Update(f32 dt);
    // Both the guard and the point were found.
    bool Usable() const { return distractEnt != nullptr && distractPoint != nullptr && trigger != nullptr; }

    xBase* distractEnt = nullptr;
    xMovePoint* distractPoint = nullptr;
    f32 distractTime = 0.0f;
    f32 distractDelay = 0.0f;
    f32 timer = 0.0f;
    s32 objectArrayIdx = -1;

    static zHeistDistractionObjectManager* heistDistractionObjectManager;
};

class zHeistDistractionObjectManager
{
public:
    void Init() {}
    void Exit() {}
    void Update(f32) {}
    void RenderOverlays() {}
    s32 AddToObjectCount() { return objectCount++; }
    void RegisterObject(zHeistDistractionObject* o);
    void InsertObject(zHeistDistractionObject* o, s32 idx);

    zHeistDistractionObject** objectArray = nullptr;
    s32 objectCount = 0;
};

class zHeistObjectiveManager
{
public:
    void Init() {}
    void Exit() {}
    void Update(f32) {}
    void RenderOverlays() {}
};

class zHeistInteractionObjectManager
{
public:
    void Init();
    void Exit();
    void Update(f32 dt);
    void RenderOverlays();

    zHeistDistractionObjectManager* heistDistractionObjectManager = nullptr;
    zHeistObjectiveManager* heistObjectiveManager = nullptr;
};

#endif
