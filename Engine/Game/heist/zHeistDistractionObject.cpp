/*
 * Runs a distraction from the player's start to the order sent to the guard, and sets up the
 * managers behind it. The constructor resolves the guard and the move point and takes an array
 * index; the scene-enter event then files the object in the manager's array. Start loads a
 * countdown, Update runs it down, and at its end the guard's interface is sent eEventDistracted.
 * Objects must all be constructed before the first scene-enter event, because the array is
 * allocated once, with the count reached by then.
 */
#include "zHeistDistractionObject.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMovePoint.h"
#include "zEntTrigger.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zHeistCommon.h"
#include "zHeistManager.h"
#include "zIcon.h"

#include <new>

zHeistDistractionObjectManager* zHeistDistractionObject::heistDistractionObjectManager = nullptr;

namespace
{
constexpr f32 kIconFadeDist = 40.0f;
// Multiplies the stored alpha once per update, not per second.
constexpr f32 kUnavailableIconFade = 0.8f;
} // namespace

void zHeistDistractionObject::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zHeistDistractionObjectAsset>(asset, size))
    {
        // A record that fails the check still becomes an object with its id and type; its null
        // asset makes EventCB and Update return early.
        zHeistDistractionObject* d = new (record) zHeistDistractionObject(nullptr);
        d->id = asset != nullptr ? asset->base.id : 0;
        d->baseType = eBaseTypeDistractionPoint;
        return;
    }
    new (record) zHeistDistractionObject(reinterpret_cast<zHeistDistractionObjectAsset*>(asset));
}

zHeistDistractionObject::zHeistDistractionObject(zHeistDistractionObjectAsset* a)
    : zTriggerInteraction(a != nullptr ? &a->base : nullptr)
{
    type = eInteractionTypeDistractionPoint;
    eventFunc = EventCB;
    if (a == nullptr)
    {
        return;
    }
    baseType = eBaseTypeDistractionPoint;
    const char* name = zSceneGetName(id);
    if (a->enemyToDistractId == 0)
    {
        xFAIL("The interaction \"%s\" doesn't have an enemy specified", name);
    }
    else if ((distractEnt = zHeistFindOfType(a->enemyToDistractId, eBaseTypeHeistNPCDetectorInterface)) == nullptr)
    {
        xFAIL("The interaction \"%s\" can't find its enemy entity (ID=0x%08x)", name, a->enemyToDistractId);
    }
    if (a->distractionPointId == 0)
    {
        xFAIL("The interaction \"%s\" doesn't have a point specified", name);
    }
    else if ((distractPoint = zHeistFindMovePoint(a->distractionPointId)) == nullptr)
    {
        xFAIL("The interaction \"%s\" can't find its move point (ID=0x%08x)", name, a->distractionPointId);
    }
    distractTime = a->distractionTime;
    distractDelay = a->distractionDelay;
    timer = 0.0f;
    // The link assets lie directly behind the asset record, hence a + 1.
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    // The first object built finds no manager and has the heist managers created; later ones share
    // them.
    if (heistDistractionObjectManager == nullptr)
    {
        zHeistManager::Create();
    }
    xASSERTMSG(heistDistractionObjectManager, "heistDistractionObjectManager");
    // Indices follow the order of construction: 0, 1, 2 and so on. An object without a manager
    // keeps -1, which InsertObject refuses.
    objectArrayIdx = heistDistractionObjectManager != nullptr ? heistDistractionObjectManager->AddToObjectCount() : -1;
    Reset();
    // Without its guard or its point the distraction is never offered.
    if (!Usable())
    {
        available = 0;
    }
}

s32 zHeistDistractionObject::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to, "distractionPoint");
    if (to == nullptr || to->baseType != eBaseTypeDistractionPoint)
    {
        xASSERTMSG(to == nullptr, "distractionPoint->baseType == eBaseTypeDistractionPoint");
        return 1;
    }
    zHeistDistractionObject* d = static_cast<zHeistDistractionObject*>(static_cast<zInteraction*>(to));
    if (d->asset == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventSceneEnter:
        d->SceneEnter();
        break;
    case eEventActivate:
        d->activated = 1;
        break;
    case eEventDeactivate:
        d->activated = 0;
        break;
    case eEventAvailable:
        // Without guard, point and trigger this event cannot make the object available, which
        // keeps the rule set in the constructor.
        d->available = d->Usable() ? 1 : 0;
        break;
    case eEventUnavailable:
        d->available = 0;
        break;
    default:
        break;
    }
    return 1;
}

void zHeistDistractionObject::SceneEnter()
{
    if (heistDistractionObjectManager != nullptr)
    {
        heistDistractionObjectManager->RegisterObject(this);
    }
}

void zHeistDistractionObject::Start(zCommonPlayer* player)
{
    if (!Usable())
    {
        return;
    }
    zInteraction::Start(player);
    timer = distractDelay;
    zEntEvent(this, this, eEventDistractionStarted);
}

void zHeistDistractionObject::Update(f32 dt)
{
    if (asset == nullptr)
    {
        return;
    }
    if (timer > 0.0f)
    {
        // With a delay of 0.5 and steps of 0.2 the timer goes 0.3, 0.1, -0.1, and the event goes
        // out in the third update. After that the outer test fails, so the countdown sends it
        // once.
        timer -= dt;
        if (timer <= 0.0f && distractEnt != nullptr)
        {
            // The waiting time travels as the first parameter, the move point as the parameter
            // object.
            const f32 params[4] = {distractTime, 0.0f, 0.0f, 0.0f};
            zEntEvent(this, 0, distractEnt, eEventDistracted, params, distractPoint, 0, FE_NO);
        }
    }
    const bool show = activated && interactingPlayer == nullptr;
    const xVec3 at = trigger != nullptr ? zHeistEntPos(trigger) : xVec3{};
    logoAlpha = zIcon_GetNewAlpha(logoAlpha, dt, at, show && trigger != nullptr, kIconFadeDist);
    if (!available)
    {
        logoAlpha *= kUnavailableIconFade;
    }
    if (interactingPlayer == nullptr)
    {
        // Comes last, so a countdown begun by a start from here loses its first step in the next
        // update, not in this one.
        StartFirstPlayer();
    }
}

// ---- managers ----------------------------------------------------------------------

void zHeistDistractionObjectManager::RegisterObject(zHeistDistractionObject* o)
{
    if (o == nullptr)
    {
        return;
    }
    if (objectArray == nullptr)
    {
        // Allocated by the first object to register; the entries of objects that never register
        // stay null.
        objectArray = zHeistNewArray<zHeistDistractionObject*>(objectCount);
    }
    InsertObject(o, o->objectArrayIdx);
}

void zHeistDistractionObjectManager::InsertObject(zHeistDistractionObject* o, s32 idx)
{
    xASSERTMSG(objectArray, "objectArray");
    xASSERTMSG(idx < objectCount, "idx < objectCount");
    if (objectArray != nullptr && idx >= 0 && idx < objectCount)
    {
        objectArray[idx] = o;
    }
}

void zHeistInteractionObjectManager::Init()
{
    heistDistractionObjectManager = zHeistNew<zHeistDistractionObjectManager>();
    if (heistDistractionObjectManager != nullptr)
    {
        heistDistractionObjectManager->Init();
    }
    // The constructors take their index through this pointer.
    zHeistDistractionObject::heistDistractionObjectManager = heistDistractionObjectManager;
    heistObjectiveManager = zHeistNew<zHeistObjectiveManager>();
    if (heistObjectiveManager != nullptr)
    {
        heistObjectiveManager->Init();
    }
}

void zHeistInteractionObjectManager::Exit()
{
    if (heistDistractionObjectManager != nullptr)
    {
        heistDistractionObjectManager->Exit();
    }
    if (heistObjectiveManager != nullptr)
    {
        heistObjectiveManager->Exit();
    }
    // The pointers are dropped without a delete, since zHeistNew allocates from the scene's heap
    // level. A stale static pointer would keep the next object built from creating new managers.
    zHeistDistractionObject::heistDistractionObjectManager = nullptr;
    heistDistractionObjectManager = nullptr;
    heistObjectiveManager = nullptr;
}

void zHeistInteractionObjectManager::Update(f32 dt)
{
    if (heistDistractionObjectManager != nullptr)
    {
        heistDistractionObjectManager->Update(dt);
    }
    if (heistObjectiveManager != nullptr)
    {
        heistObjectiveManager->Update(dt);
    }
}

void zHeistInteractionObjectManager::RenderOverlays()
{
    if (heistDistractionObjectManager != nullptr)
    {
        heistDistractionObjectManager->RenderOverlays();
    }
    if (heistObjectiveManager != nullptr)
    {
        heistObjectiveManager->RenderOverlays();
    }
}
