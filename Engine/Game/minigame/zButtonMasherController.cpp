/*
 * Turns completed press-and-release cycles of one pad button into a rate, and sends the widget an
 * event when that rate changes level. Constructing a widget only reserves an index; the
 * scene-enter event puts it into the shared pointer array, which the first insertion allocates at
 * the count reached by then. The controller's Init must therefore run before the widgets are
 * constructed, and all of them must be constructed before the first one enters the scene.
 * UpdateAll then drives Update, which consumes the cycle seen by the previous call, settles the
 * rate and samples the pad last.
 */
#include "zButtonMasherController.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGameCalls.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zPlayerInput.h"

#include <new>

namespace
{
// The player and button ids, three thresholds, the decay time and rate,
// then the links.
const xPKRSchemaStep s_masherSchema[] = {xPKRS_U32(7), xPKRS_Links(), xPKRS_End()};

// The values index k_LEVEL_EVENTS, so both lists must keep the same order.
enum RateLevel
{
    eLevelNone,
    eLevelLow,
    eLevelMed,
    eLevelHigh
};

// The current rate counts a rate on a threshold as that level; the new
// rate must pass it.
RateLevel LevelAtLeast(const zButtonMasherWidgetAsset& a, f32 r)
{
    // Tested from the top down, which needs ascending thresholds: with 2, 4 and 6 a rate of 5
    // fails the high test and stops at medium.
    return r >= a.highRateThreshold  ? eLevelHigh
           : r >= a.medRateThreshold ? eLevelMed
           : r >= a.lowRateThreshold ? eLevelLow
                                     : eLevelNone;
}

RateLevel LevelAbove(const zButtonMasherWidgetAsset& a, f32 r)
{
    return r > a.highRateThreshold  ? eLevelHigh
           : r > a.medRateThreshold ? eLevelMed
           : r > a.lowRateThreshold ? eLevelLow
                                    : eLevelNone;
}

const u32 k_LEVEL_EVENTS[] = {eEventNoRateThreshold, eEventLowRateThreshold, eEventMedRateThreshold,
                              eEventHighRateThreshold};
} // namespace

namespace zButtonMasherController
{
zButtonMasherMashChecker** objectArray = nullptr;
s32 objectCount = 0;

void Init()
{
    objectArray = nullptr;
    objectCount = 0;
}

void UpdateAll(f32 dt)
{
    for (s32 i = 0; objectArray != nullptr && i < objectCount; i++)
    {
        if (objectArray[i] != nullptr)
        {
            objectArray[i]->Update(dt);
        }
    }
}

s32 AddToObjectCount()
{
    return objectCount++;
}

void InsertInObjectArray(zButtonMasherMashChecker* widget, s32 idx)
{
    // The size is fixed by the first widget to enter: three constructed widgets hold indices 0 to
    // 2 and get three slots. The array does not grow, so a widget constructed after this point has
    // no slot in it.
    if (objectArray == nullptr && objectCount > 0)
    {
        void* mem = xMemAlloc(gActiveHeap, (u32)objectCount * (u32)sizeof(zButtonMasherMashChecker*), 0, eMemMgrTag_UI,
                              0, __FILE_NAME__, __FUNCTION__, __LINE__);
        // Null and the zero-size marker both count as no storage; objectArray then stays null and
        // the next insertion tries again.
        if (mem != nullptr && mem != XMEM_ZERO_SIZE_PTR)
        {
            objectArray = static_cast<zButtonMasherMashChecker**>(mem);
            for (s32 i = 0; i < objectCount; i++)
            {
                // Widgets enter one at a time, and UpdateAll skips the slots that are still null.
                objectArray[i] = nullptr;
            }
        }
    }
    xASSERTMSG(idx >= 0 && idx < objectCount, "idx < objectCount");
    if (objectArray != nullptr && idx >= 0 && idx < objectCount)
    {
        objectArray[idx] = widget;
    }
}
} // namespace zButtonMasherController

void zButtonMasherMashChecker::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    if (!xDynAssetCheck<zButtonMasherWidgetAsset>(asset, assetSize))
    {
        // A block shorter than the xDynAsset header is not handed on, because the inert
        // constructor reads the base inside it; such a widget keeps id 0.
        new (record) zButtonMasherMashChecker(assetSize >= sizeof(xDynAsset) ? asset : nullptr, true);
        return;
    }
    new (record) zButtonMasherMashChecker(reinterpret_cast<zButtonMasherWidgetAsset*>(asset));
}

void zButtonMasherMashChecker::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // The downcast comes before the conversion to void, so placement new gets the start of the
    // whole widget even if its xBase part does not lie at offset 0.
    Init(static_cast<void*>(static_cast<zButtonMasherMashChecker*>(&b)), &asset, (u32)assetSize);
}

// The inert form leaves asset and playerInput null and reserves no index, so it is never measured;
// linkCount is cleared after xBaseInit so that no links are followed.
zButtonMasherMashChecker::zButtonMasherMashChecker(const xDynAsset* a, bool)
{
    id = 0;
    baseFlags = 0;
    if (a != nullptr)
    {
        xBaseInit(this, &a->base);
    }
    baseType = eBaseTypeButtonMasherWidget;
    linkCount = 0;
    link = nullptr;
    eventFunc = nullptr;
}

zButtonMasherMashChecker::zButtonMasherMashChecker(zButtonMasherWidgetAsset* a)
{
    xBaseInit(this, &a->head.base);
    asset = a;
    const char* name = xSTAssetNameOrID(id);
    xASSERTMSG(a->playerId, "The button masher \"%s\" doesn't have a player specified", name);
    xBase* b = a->playerId != 0 ? zSceneFindObject(a->playerId) : nullptr;
    zPlayer* player = nullptr;
    // The type is checked before the downcast, since an id can name an object of another kind.
    if (b != nullptr && b->baseType == eBaseTypePlayer)
    {
        player = static_cast<zPlayer*>(static_cast<zEnt*>(static_cast<xEnt*>(b)));
    }
    xASSERTMSG(a->playerId == 0 || player, "The button masher \"%s\" can't find its player (ID=0x%08x)", name,
               a->playerId);
    eventFunc = EventCB;
    link = xBaseAssetLinks(a, sizeof(zButtonMasherWidgetAsset));
    on = false;
    doCalcRate = false;
    curRate = curVelocity = timer = 0.0f;
    button = a->buttonId;
    // A bit number past the 32-bit mask names no button.
    xASSERTMSG(button < 32, "The button masher \"%s\" has no button %u", name, button);
    buttonMask = button < 32 ? 1u << button : 0;
    playerInput = player != nullptr ? &player->GetPlayerInput() : nullptr;
    ResetButton();
    objectArrayIdx = zButtonMasherController::AddToObjectCount();
    (void)name;
}

s32 zButtonMasherMashChecker::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to && to->baseType == eBaseTypeButtonMasherWidget, "obj->baseType == eBaseTypeButtonMasherWidget");
    if (to == nullptr || to->baseType != eBaseTypeButtonMasherWidget)
    {
        return 1;
    }
    return static_cast<zButtonMasherMashChecker*>(to)->HandleEvent(event);
}

s32 zButtonMasherMashChecker::HandleEvent(u32 event)
{
    switch (event)
    {
    case eEventSceneEnter:
        zButtonMasherController::InsertInObjectArray(this, objectArrayIdx);
        [[fallthrough]];
    case eEventStart:
        // Without its player the widget has nothing to measure.
        if (playerInput == nullptr)
        {
            break;
        }
        if (!on)
        {
            zEntEvent(this, this, eEventNoRateThreshold);
        }
        // Set after the event, so a second start while measuring does not announce the empty level
        // again.
        on = true;
        break;
    case eEventStop:
        on = false;
        break;
    default:
        break;
    }
    return 1;
}

void zButtonMasherMashChecker::Update(f32 dt)
{
    if (!on || asset == nullptr || playerInput == nullptr)
    {
        return;
    }
    timer += dt;
    f32 delta = 0.0f;
    // This flag was set by the previous Update, so a cycle is timed one update after its release.
    if (cycleDone)
    {
        ResetButton();
        if (doCalcRate)
        {
            // The rate jumps to the frequency of the last press cycle (a
            // cycle of no time, in an update of no time, gives none).
            delta = timer > 0.0f ? 1.0f / timer - curRate : 0.0f;
        }
        else
        {
            // The first press only starts the timing.
            doCalcRate = true;
        }
        timer = 0.0f;
    }
    else if (timer > asset->decayTime)
    {
        // After a pause the next press must only restart the timing; otherwise the pause itself
        // would be measured as one slow cycle.
        doCalcRate = false;
        const f32 step = asset->decayRate * dt;
        // With decayRate 2 and dt 0.1 the step is 0.2: a rate of 5 falls to 4.8, and a rate of
        // 0.15 falls to exactly 0, never below.
        delta = asset->decayRate == 0.0f ? -curRate : (curRate > step ? -step : -curRate);
    }
    const f32 n = curRate + delta;
    const RateLevel now = LevelAtLeast(*asset, curRate);
    const RateLevel next = LevelAbove(*asset, n);
    if (now != next)
    {
        // One event names the level reached, so a jump from none to high skips low and medium. It
        // goes out before curRate is stored, so a handler reading curRate still sees the old rate.
        zEntEvent(this, this, k_LEVEL_EVENTS[next]);
    }
    curRate = n;
    zPad* pad = playerInput->GetPad();
    if (pad != nullptr && buttonMask != 0)
    {
        if (pad->Pressed(buttonMask))
        {
            pressed = 1;
        }
        // The press is remembered across updates, so a release counts only after a press seen
        // here; a button already held when measuring starts gives no cycle.
        if (pressed && pad->Released(buttonMask))
        {
            cycleDone = 1;
        }
    }
}

void zButtonMasherRegisterSchemas()
{
    // The schema's seven 32-bit values are the 28 bytes after the 16-byte header, 44 in all; a new
    // asset field must be added to the schema too.
    xPKRSchemaRegisterDyn(xStrHash(zButtonMasherWidgetAsset::type_name()), s_masherSchema);
}
