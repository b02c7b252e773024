/*
 * Runs the heist side of a scene: Create builds the top manager, whose Init builds the ones for
 * guards, gang and interaction objects, and Exit takes them down again. Pad input from a lookout
 * becomes a mask of held buttons and ends as selection and command calls on the gang manager. Each
 * update tests guards against the player and the gang, sends the resulting events and then steps
 * the managers. Creation can yield null, so calls downward test their pointer first.
 */
#include "zHeistManager.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHeistCommon.h"
#include "zHeistDistractionObject.h"
#include "zHeistGangMemberInterface.h"
#include "zHeistLookoutPoint.h"
#include "zHeistMovementPath.h"
#include "zHeistNPCDetector.h"
#include "zPad.h"
#include "zPlayer.h"

#include <initializer_list>

zHeistManager* zHeistManager::heistManager = nullptr;

// ---- the manager -------------------------------------------------------------------

void zHeistManager::Create()
{
    // Expects that no manager is alive, since the pointer is overwritten. The lookout constructor
    // tests its own pointer before calling this.
    heistManager = zHeistNew<zHeistManager>();
    if (heistManager != nullptr)
    {
        heistManager->Init();
    }
}

void zHeistManager::Exit()
{
    if (heistManager != nullptr)
    {
        heistManager->ShutDown();
        // Nothing is deleted here; the pointer is dropped once ShutDown has passed Exit down to
        // the managers below.
        heistManager = nullptr;
    }
}

// True when the pointers listed here are all null; one still set makes the result false and fires
// the assert. A new manager pointer is covered only if it is added to the list.
bool zHeistManager::CheckReleased()
{
    const void* const pointers[] = {heistManager,
                                    zHeistLookoutPoint::heistManager,
                                    zHeistMovementPath::heistMovementPathManager,
                                    zHeistGangMemberInterface::gangMemberInterfaceManager,
                                    zHeistNPCDetectorEnemyInterface::detectorEnemyInterfaceManager,
                                    zHeistNPCDetectorViewBlocker::detectorEnemyInterfaceManager,
                                    zHeistDistractionObject::heistDistractionObjectManager};
    bool clear = true;
    for (const void* p : pointers)
    {
        clear = clear && p == nullptr;
    }
    xASSERTMSG(clear, "A heist manager pointer survived its scene");
    return clear;
}

void zHeistManager::Init()
{
    heistNPCInterfaceManager = zHeistNew<zHeistNPCInterfaceManager>();
    if (heistNPCInterfaceManager != nullptr)
    {
        heistNPCInterfaceManager->Init();
    }
    heistInteractionObjectManager = zHeistNew<zHeistInteractionObjectManager>();
    if (heistInteractionObjectManager != nullptr)
    {
        heistInteractionObjectManager->Init();
    }
    // The lookout constructor asserts on this pointer right after Create, so it has to be set
    // within Init.
    zHeistLookoutPoint::heistManager = this;
    inputTimer = 0.0f;
}

void zHeistManager::ShutDown()
{
    if (heistNPCInterfaceManager != nullptr)
    {
        heistNPCInterfaceManager->Exit();
    }
    if (heistInteractionObjectManager != nullptr)
    {
        heistInteractionObjectManager->Exit();
    }
    heistNPCInterfaceManager = nullptr;
    heistInteractionObjectManager = nullptr;
    // With this null, lookouts skip their manager calls, and the next lookout built creates a
    // fresh manager.
    zHeistLookoutPoint::heistManager = nullptr;
}

void zHeistManager::Update(f32 dt)
{
    if (heistNPCInterfaceManager != nullptr)
    {
        heistNPCInterfaceManager->Update(dt);
    }
    if (heistInteractionObjectManager != nullptr)
    {
        heistInteractionObjectManager->Update(dt);
    }
}

void zHeistManager::RenderOverlays()
{
    if (heistInteractionObjectManager != nullptr)
    {
        heistInteractionObjectManager->RenderOverlays();
    }
    if (heistNPCInterfaceManager != nullptr)
    {
        heistNPCInterfaceManager->RenderOverlays();
    }
}

void zHeistManager::HandleInput(zPad* pad, f32 dt, zHeistLookoutPoint* lookout)
{
    // One bit for each held button. A null pad gives 0 and HandleButtons still runs, so the repeat
    // timer and the selection check go on.
    u32 held = 0;
    if (pad != nullptr)
    {
        for (u32 b : {k_XPAD_UP, k_XPAD_DOWN, k_XPAD_RIGHT, k_XPAD_LEFT, k_XPAD_A})
        {
            held |= pad->On(b) ? b : 0;
        }
    }
    HandleButtons(held, dt, lookout);
}

void zHeistManager::HandleButtons(u32 held, f32 dt, zHeistLookoutPoint* lookout)
{
    zHeistNPCInterfaceManager* m = heistNPCInterfaceManager;
    inputTimer += dt;
    if (m == nullptr)
    {
        return;
    }
    // One timer serves all five buttons. It is tested once, so a command that sets it to 0 does
    // not stop the others in the same frame: Up with Right steps the gang member and then the
    // path. After that all of them wait until the timer exceeds the repeat time again.
    if (inputTimer > k_HEIST_INPUT_REPEAT)
    {
        // Each held button runs its command; several may run in one frame.
        if (held & k_XPAD_UP)
        {
            m->SelectNextGangMember(lookout);
            inputTimer = 0.0f;
        }
        if (held & k_XPAD_DOWN)
        {
            m->SelectPrevGangMember(lookout);
            inputTimer = 0.0f;
        }
        if (held & k_XPAD_RIGHT)
        {
            m->SelectNextPath();
            inputTimer = 0.0f;
        }
        if (held & k_XPAD_LEFT)
        {
            m->SelectPrevPath();
            inputTimer = 0.0f;
        }
        if (held & k_XPAD_A)
        {
            m->ExecuteCommand();
            inputTimer = 0.0f;
        }
    }
    // Runs with or without a press, since a selected member can stop being valid between presses.
    m->CheckSelected(lookout);
}

void zHeistManager::BeginInteraction(zHeistLookoutPoint* lookout)
{
    if (heistNPCInterfaceManager != nullptr)
    {
        heistNPCInterfaceManager->ResetSelection(lookout);
    }
}

void zHeistManager::EndInteraction()
{
}

// ---- guards and gang ---------------------------------------------------------------

void zHeistNPCInterfaceManager::Init()
{
    heistNPCDetectorEnemyInterfaceManager = zHeistNew<zHeistNPCDetectorEnemyInterfaceManager>();
    if (heistNPCDetectorEnemyInterfaceManager != nullptr)
    {
        heistNPCDetectorEnemyInterfaceManager->Init();
    }
    heistGangMemberInterfaceManager = zHeistNew<zHeistGangMemberInterfaceManager>();
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->Init();
    }
}

void zHeistNPCInterfaceManager::Exit()
{
    if (heistNPCDetectorEnemyInterfaceManager != nullptr)
    {
        heistNPCDetectorEnemyInterfaceManager->Exit();
    }
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->Exit();
    }
    heistNPCDetectorEnemyInterfaceManager = nullptr;
    heistGangMemberInterfaceManager = nullptr;
}

void zHeistNPCInterfaceManager::Update(f32 dt)
{
    zHeistNPCDetectorEnemyInterfaceManager* dm = heistNPCDetectorEnemyInterfaceManager;
    zHeistGangMemberInterfaceManager* gm = heistGangMemberInterfaceManager;
    // Only the first player is tested against the guards.
    zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (dm != nullptr && dm->interfaceArray != nullptr)
    {
        for (s32 i = 0; i < dm->GetInterfaceCount(); i++)
        {
            zHeistNPCDetectorEnemyInterface* d = dm->GetInterface(i);
            if (d == nullptr || d->Inert() || !d->CanDetect())
            {
                continue;
            }
            if (player != nullptr)
            {
                xVec3 c = zHeistEntCenter(player);
                const s32 r = d->Detect(&c);
                // The player comes before the gang: a guard that detects the player, or is
                // alerted, is done for this frame and tests no gang member.
                if (r == eHeistDetected || r == eHeistAlerted)
                {
                    const u32 ev = r == eHeistDetected ? eEventDetected : eEventAlerted;
                    zEntEvent(player, d, ev);
                    zEntEvent(player, player, ev);
                    continue;
                }
            }
            // AddToInterfaceCount raises the count apart from registration, so the count can be
            // above 0 while the array is still null; both are tested.
            for (s32 k = 0; gm != nullptr && gm->interfaceArray != nullptr && k < gm->GetInterfaceCount(); k++)
            {
                zHeistGangMemberInterface* g = gm->GetInterface(k);
                if (g == nullptr)
                {
                    continue;
                }
                s32 r = eHeistNotSeen;
                if (g->GetOn() && g->gangMember != nullptr)
                {
                    xVec3 at;
                    g->GetLocation(&at);
                    r = d->Detect(&at);
                }
                if (r == eHeistDetected)
                {
                    // Sent by the guard to the member, with the guard passed again as a further
                    // argument. The alerted case below goes the other way: the member is the
                    // sender, to the guard and to itself.
                    zEntEvent(d, 0, g, eEventDetected, nullptr, d, 0, FE_NO);
                    // A guard reacts to one member a frame, the first in array order: if it sees
                    // member 1, member 2 is not tested even when in plain view. Other guards still
                    // test both.
                    break;
                }
                if (r == eHeistAlerted)
                {
                    zEntEvent(g, d, eEventAlerted);
                    zEntEvent(g, g, eEventAlerted);
                    break;
                }
            }
        }
    }
    if (dm != nullptr)
    {
        // Stepped after the tests, so the guards have judged the gang by where it stood before
        // this frame's step.
        dm->Update(dt);
    }
    if (gm != nullptr)
    {
        gm->Update(dt);
    }
}

void zHeistNPCInterfaceManager::RenderOverlays()
{
    if (heistNPCDetectorEnemyInterfaceManager != nullptr)
    {
        heistNPCDetectorEnemyInterfaceManager->RenderOverlays();
    }
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->RenderOverlays();
    }
}

void zHeistNPCInterfaceManager::ResetSelection(zHeistLookoutPoint* lookout)
{
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->ResetSelection(lookout);
    }
}

void zHeistNPCInterfaceManager::SelectNextGangMember(zHeistLookoutPoint* lookout)
{
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->PlayerSelectNextGangMember(lookout);
    }
}

void zHeistNPCInterfaceManager::SelectPrevGangMember(zHeistLookoutPoint* lookout)
{
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->PlayerSelectPrevGangMember(lookout);
    }
}

void zHeistNPCInterfaceManager::SelectNextPath()
{
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->PlayerSelectNextPath();
    }
}

void zHeistNPCInterfaceManager::SelectPrevPath()
{
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->PlayerSelectPrevPath();
    }
}

void zHeistNPCInterfaceManager::ExecuteCommand()
{
    if (heistGangMemberInterfaceManager != nullptr)
    {
        heistGangMemberInterfaceManager->ExecuteCommand();
    }
}

void zHeistNPCInterfaceManager::CheckSelected(zHeistLookoutPoint* lookout)
{
    zHeistGangMemberInterfaceManager* gm = heistGangMemberInterfaceManager;
    if (gm == nullptr || !gm->HasGang())
    {
        return;
    }
    // A selection this lookout can't use is moved on with the normal Next command. The path is
    // checked afterwards in either case, as the member it belongs to may just have changed.
    if (!gm->ValidSelectedGangMember(lookout))
    {
        gm->PlayerSelectNextGangMember(lookout);
    }
    gm->CheckSelectedPath();
}

// ---- asset layouts -----------------------------------------------------------------

void zHeistRegisterSchemas()
{
    // The two flag bytes and padding of the trigger interactions, then
    // 32-bit fields, then the links.
    static const xPKRSchemaStep lookout[] = {xPKRS_U8(4), xPKRS_U32(7), xPKRS_Links(), xPKRS_End()};
    // The counts begin after the 16-byte xDynAsset head. For the lookout, 4 bytes and 7 words make
    // 32, which with the head gives its asserted size of 48.
    static const xPKRSchemaStep path[] = {xPKRS_U32(10), xPKRS_Links(), xPKRS_End()};
    // Floats count as 32-bit fields too: two ids and the speed make 3, and 16 + 12 is the asserted
    // 28. A field added to an asset struct needs its count here changed as well.
    static const xPKRSchemaStep gang[] = {xPKRS_U32(3), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep detector[] = {xPKRS_U32(10), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep distraction[] = {xPKRS_U8(4), xPKRS_U32(5), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep blocker[] = {xPKRS_U32(4), xPKRS_Links(), xPKRS_End()};
    // Each table is registered under the hash of its asset's type name. Static storage keeps the
    // tables alive after this function returns.
    xPKRSchemaRegisterDyn(xStrHash(zHeistLookoutPointAsset::type_name()), lookout);
    xPKRSchemaRegisterDyn(xStrHash(zHeistMovementPathAsset::type_name()), path);
    xPKRSchemaRegisterDyn(xStrHash(zHeistGangMemberInterfaceAsset::type_name()), gang);
    xPKRSchemaRegisterDyn(xStrHash(zHeistNPCDetectorEnemyInterfaceAsset::type_name()), detector);
    xPKRSchemaRegisterDyn(xStrHash(zHeistDistractionObjectAsset::type_name()), distraction);
    xPKRSchemaRegisterDyn(xStrHash(zHeistNPCDetectorViewBlockerAsset::type_name()), blocker);
}
