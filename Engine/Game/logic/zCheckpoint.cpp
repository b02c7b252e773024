/*
 * Keeps track of which numbered checkpoint is active and restarts the players there. Init ties a
 * checkpoint other than number 1 to its trigger by lending it a link that sends
 * eEventCheckpointActivate; EventCB then calls Activate, which stores the number in the static
 * currentActive. SceneInit has to follow the Init calls, since it walks the scene's objects to
 * activate checkpoint 1. SceneReset looks for the checkpoint with the active number and calls its
 * Reset, which places the players, runs the script and selects the camera.
 */
#include "zCheckpoint.h"

#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCamera.h"
#include "zDispatcher.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zScene.h"

u32 zCheckpoint::currentActive = 0;
u32 zCheckpoint::lastCheckpointNumber = 0;

namespace
{
// The six u32 steps stand for number to pointerGlacivoID, the 24 bytes after the 16-byte head, and
// must change together with zCheckpointAsset.
const xPKRSchemaStep s_checkpointSchema[] = {xPKRS_U32(6), xPKRS_Links(), xPKRS_End()};

constexpr f32 k_DEG_TO_RAD = 3.14159265358979f / 180.0f;

// A pointer asset by id; only an asset big enough to hold the record is
// one.
pointer_asset* FindPointer(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    u32 size = 0;
    void* data = xSTFindAsset(id, &size);
    // The size is tested before the cast, so callers get a whole record or null; Reset skips a
    // player whose pointer is null.
    if (!data || size < sizeof(pointer_asset))
    {
        return nullptr;
    }
    return static_cast<pointer_asset*>(data);
}

// Calls `fn` for each checkpoint of the scene in list order until it
// returns false.
template <class F>
void ForEachCheckpoint(zScene* s, F fn)
{
    if (!s || !s->base)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        if (b && b->baseType == eBaseTypeCheckpoint && !fn(static_cast<zCheckpoint*>(b)))
        {
            return;
        }
    }
}

#ifdef X_DEBUG
const tweak_callback s_activeCallback =
    tweak_callback::create(nullptr, nullptr, nullptr, nullptr, zCheckpoint::TweakFinishEditCB);
#endif
} // namespace

void zCheckpoint::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zCheckpoint* cp = static_cast<zCheckpoint*>(record);
    xASSERT(cp);
    xASSERT(asset);
    if (!cp || !asset)
    {
        return;
    }
    if (xDynAssetCheck<zCheckpointAsset>(asset, assetSize))
    {
        cp->Init(reinterpret_cast<zCheckpointAsset*>(asset));
        return;
    }
    // A short asset: the object exists with its head only and restarts
    // nobody.
    if (assetSize >= sizeof(xDynAsset))
    {
        xBaseInit(cp, &asset->base);
        // link is not set on this path, so the count has to be 0.
        cp->linkCount = 0;
    }
    cp->eventFunc = EventCB;
    cp->asset = nullptr;
    cp->trigger = nullptr;
    cp->pointerWix = nullptr;
    cp->pointerGlacivo = nullptr;
    cp->triggerLink = {};
}

void zCheckpoint::Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // The called overload casts the void pointer straight back to zCheckpoint, so it must be made
    // from a zCheckpoint pointer rather than from the xBase one.
    Init(static_cast<void*>(static_cast<zCheckpoint*>(&b)), &asset, (u32)assetSize);
}

void zCheckpoint::Init(zCheckpointAsset* a)
{
    xASSERT(a);
    if (!a)
    {
        return;
    }
    xBaseInit(this, &a->head.base);
    asset = a;
    eventFunc = EventCB;
    link = xBaseAssetLinks(a, sizeof(zCheckpointAsset));
    trigger = nullptr;
    triggerLink = {};
    const bool start = a->number == 1;
    if (!start)
    {
        xASSERTMSG(a->triggerID, "Checkpoint %d has no trigger", (s32)a->number);
        trigger = a->triggerID ? zSceneFindObject(a->triggerID) : nullptr;
    }
    xASSERTMSG(a->pointerWixID, "Checkpoint %d has no Wix pointer specified", (s32)a->number);
    pointerWix = FindPointer(a->pointerWixID);
    pointerGlacivo = FindPointer(a->pointerGlacivoID);
    if (!start && trigger)
    {
        // The trigger's one link activates this checkpoint when something
        // enters it.
        triggerLink.srcEvent = eEventEnterAny;
        triggerLink.dstEvent = eEventCheckpointActivate;
        triggerLink.dstAssetID = id;
        xASSERTMSG(trigger->linkCount == 0, "Checkpoint trigger must not have any links");
        // The trigger now points into this object, so the checkpoint must stay at its address for
        // as long as the trigger uses the link.
        trigger->link = &triggerLink;
        trigger->linkCount = 1;
    }
}

void zCheckpoint::SceneInit(zScene* s)
{
    // Cleared before the loop, since EventCB accepts checkpoint 1 only while the active number is
    // lower. With checkpoints 1, 3 and 2 the loop ends with 1 active and 3 as the highest number.
    currentActive = 0;
    lastCheckpointNumber = 0;
    ForEachCheckpoint(s, [](zCheckpoint* cp) {
        const u32 n = cp->GetNumber();
        if (n == 1)
        {
            zEntEvent(cp, eEventCheckpointActivate);
        }
        if (n > lastCheckpointNumber)
        {
            lastCheckpointNumber = n;
        }
        return true;
    });
#ifdef X_DEBUG
    if (lastCheckpointNumber >= 1)
    {
        xDebugAddTweak("Checkpoint Active", &currentActive, 1u, lastCheckpointNumber, &s_activeCallback, nullptr, 0);
    }
#endif
}

void zCheckpoint::SceneReset(zScene* s)
{
    if (currentActive == 0)
    {
        return;
    }
    ForEachCheckpoint(s, [](zCheckpoint* cp) {
        if (cp->GetNumber() != currentActive)
        {
            return true;
        }
        cp->Reset();
        // Ends the walk at the first match, so among duplicate numbers only the earliest in the
        // list restarts the players.
        return false;
    });
}

s32 zCheckpoint::EventCB(xBase*, xBase* to, u32 toEvent, const f32*, xBase*, u32)
{
    xASSERT(to);
    if (!to)
    {
        return 1;
    }
    xASSERTMSG(to->baseType == eBaseTypeCheckpoint, "checkpoint.baseType == eBaseTypeCheckpoint");
    if (to->baseType != eBaseTypeCheckpoint)
    {
        return 1;
    }
    zCheckpoint* cp = static_cast<zCheckpoint*>(to);
    // With 3 active, the trigger of checkpoint 2 changes nothing, as 2 > 3 fails. A checkpoint
    // without an asset has number 0 and can never pass.
    if (toEvent == eEventCheckpointActivate && cp->GetNumber() > currentActive)
    {
        cp->Activate();
    }
    return 1;
}

#ifdef X_DEBUG
void zCheckpoint::TweakFinishEditCB(const tweak_info&)
{
    // Damage is switched on around the kill events in case it is off, and the former setting is
    // put back afterwards.
    const u32 takeDamage = globals.settings.TakeDamage;
    globals.settings.TakeDamage = 1;
    for (s32 i = 0; i < 2 && i < globals.players.size(); i++)
    {
        if (zPlayer* p = globals.players[i])
        {
            zEntEvent(p, eEventKill);
        }
    }
    globals.settings.TakeDamage = takeDamage;
    xDebugModeSet(1);
    if (debugPad)
    {
        debugPad->DisablePad();
    }
}
#endif

void zCheckpoint::Activate()
{
    currentActive = GetNumber();
}

u32 zCheckpoint::GetNumber() const
{
    return asset ? asset->number : 0;
}

void zCheckpoint::Reset()
{
    if (!asset)
    {
        return;
    }
    for (s32 i = 0; i < globals.players.size(); i++)
    {
        zPlayer* p = globals.players[i];
        // Index 0 restarts at the Wix pointer, any later index at the Glacivo one.
        const pointer_asset* ptr = i == 0 ? pointerWix : pointerGlacivo;
        if (!p || !ptr)
        {
            continue;
        }
        // The asset's yaw is in degrees: 90 becomes about 1.571 radians.
        p->LoadCheckPointB(ptr->loc, ptr->yaw * k_DEG_TO_RAD);
        if (p->frame)
        {
            p->BoundUpdate(&p->frame->mat.pos);
        }
    }
    if (asset->scriptID)
    {
        zEntEvent(asset->scriptID, eEventRun);
    }
    zCamSetCamera(asset->cameraID, true);
}

void zCheckpointRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zCheckpointAsset::type_name()), s_checkpointSchema);
}
