/*
 * Runs a component NPC's life from the first player's distance and from events. TimeStep compares
 * that distance with the NPC's last recorded position, then spawns, activates, updates or
 * deactivates it. Events mostly just change `alive`, `taggedForSpawn` and `taggedForKill`, which
 * the next TimeStep acts on. `activated` means the NPC takes part in frames, while `alive`
 * outlasts a spell out of range. A parent carries its children through activation, update, drawing
 * and deactivation, so its state decides for the whole group. Load must come first, as it supplies
 * the asset that Reset reads.
 */
#include "zNPCBase.h"

#include "xDebug.h"
#include "xEvent.h"
#include "zGlobals.h"
#include "xMat.h"
#include "xString.h"
#include "zBase.h"
#include "zICompLogic.h"
#include "zICompNPCEntity.h"
#include "zPlayer.h"

#include <cfloat>
#include <cstdio>

namespace
{
bool sPlayerPosOverridden = false;
xVec3 sPlayerPos = {0.0f, 0.0f, 0.0f};

// The six slots in their fixed order.
template <class Fn>
void ForEachComponent(zNPCBase& npc, Fn fn)
{
    // The pointers are copied before the first call, so a callback that clears one of the NPC's
    // component fields does not disturb the walk.
    zNPCComponent* slots[] = {npc.npcLogicComp,      npc.npcEntityComp, npc.npcSteeringComp,
                              npc.npcPerceptionComp, npc.npcSoundComp,  npc.npcCombatComp};
    for (zNPCComponent* c : slots)
    {
        if (c)
        {
            fn(*c);
        }
    }
}
} // namespace

void zNPCBase_internal::SetPlayerPosOverride(const xVec3* pos)
{
    sPlayerPosOverridden = pos != nullptr;
    if (pos)
    {
        sPlayerPos = *pos;
    }
}

// On false, `out` is left untouched, so callers must test the result before using the position.
bool zNPCFirstPlayerPos(xVec3* out)
{
    if (sPlayerPosOverridden)
    {
        *out = sPlayerPos;
        return true;
    }
    if (globals.players.size() <= 0)
    {
        return false;
    }
    const zPlayer* p = globals.players[0];
    if (!p || !p->frame)
    {
        return false;
    }
    *out = p->frame->mat.pos;
    return true;
}

zNPCBase::zNPCBase()
    : xBase{}, lastPos{}, lastOrientation{}, updateCullDistance(0.0f), type(eNPCType_None), npcAsset(nullptr),
      npcAssetSize(0), modelAsset(nullptr), children(nullptr), parent(nullptr), numChildren(0), activated(0), alive(0),
      inUpdateDistance(0), crossingUpdateDistance(0), taggedForSpawn(0), taggedForKill(0), pad(0),
      npcLogicComp(nullptr), npcEntityComp(nullptr), npcSteeringComp(nullptr), npcPerceptionComp(nullptr),
      npcSoundComp(nullptr), npcCombatComp(nullptr)
{
}

// The asset is kept by pointer, not copied, so it must outlive the NPC. Reset runs after
// `npcAsset` is stored because it takes the position, orientation, distance and spawn tag from
// there. The links are found by counting back from the asset's end, which works for any kind
// whatever the length of its own fields.
void zNPCBase::Load(eNPCType t, const xModelAssetInfo* model, zNPCAssetMIBS* asset, u32 size)
{
    type = t;
    npcAsset = asset;
    npcAssetSize = size;
    modelAsset = model;
    eventFunc = EventWrapper;
    xBaseInit(this, &asset->ent_asset.base);
    Reset();
    baseFlags = 0x1D;
    // The manager has checked that the links fit inside the asset.
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(asset) + size -
                                                           k_XBASE_LINK_SIZE * linkCount)
                     : nullptr;
}

void zNPCBase::Reset()
{
    if (npcAsset)
    {
        lastPos = npcAsset->ent_asset.pos;
        lastOrientation = npcAsset->ent_asset.ang;
        // FLT_MAX squared overflows to infinity in TimeStep, so any finite distance counts as
        // inside and the NPC never leaves.
        updateCullDistance = (npcAsset->flags & k_ZNPCASSET_NO_DISTANCE) ? FLT_MAX : npcAsset->updateDistance;
        taggedForSpawn = (npcAsset->flags & k_ZNPCASSET_SPAWN_AT_RESET) ? 1 : 0;
    }
    alive = 0;
    inUpdateDistance = 0;
    activated = 0;
    taggedForKill = 0;
#ifdef X_BRANCH
    // The children are reset by BaseReset, each once.
    ResetAllComponents();
#else
    for (s32 i = 0; i < numChildren; i++)
    {
        Child(i)->Reset();
    }
#endif
}

// The distances are compared squared, which avoids a square root. At most one of spawning,
// activating, updating and deactivating happens per call, so a newly spawned NPC gets its first
// update on a later call.
void zNPCBase::TimeStep(const xVec3* playerPos, xScene* scene, f32 dt)
{
    const f32 d2 = playerPos->Distance2(lastPos);
    const f32 r2 = updateCullDistance * updateCullDistance;
    crossingUpdateDistance = 0;
    if (inUpdateDistance)
    {
        // 1.5625 is 1.25 squared, so leaving takes a quarter more distance than entering. With an
        // update distance of 20, the NPC enters below 20 (400 squared) and leaves beyond 25 (625
        // squared). The gap keeps a player standing on the border from switching it on and off
        // every frame.
        if (d2 > 1.5625f * r2)
        {
            inUpdateDistance = 0;
            crossingUpdateDistance = 1;
        }
    }
    else if (d2 < r2)
    {
        inUpdateDistance = 1;
        crossingUpdateDistance = 1;
    }

    if (activated)
    {
        if (alive && inUpdateDistance)
        {
            BaseUpdate(scene, dt);
            UpdateNPCBaseData();
        }
        else
        {
            // Reached after a death or on leaving the range. In the second case `alive` stays set,
            // so coming back goes through BaseActivate and does not spawn again.
            BaseDeactivate();
        }
    }
    else if (inUpdateDistance)
    {
        if (alive)
        {
            BaseActivate();
        }
        else if (taggedForSpawn)
        {
            // A spawn requested while the player is far away waits here through its tag until the
            // range is entered.
            BaseSpawn();
        }
    }
}

// The parent and all children must activate before any AllAttached or Spawn runs, so those calls
// find the whole group attached. The flags are set only after that, and a failure part way leaves
// nothing marked as activated.
bool zNPCBase::BaseSpawn()
{
#ifdef X_BRANCH
    // A spawn starts from a fresh NPC: nothing carries over from a
    // previous life.
    BaseReset();
#endif
    if (!Activate())
    {
        // The assertion can fire only in the frame that crosses the border, so repeated failures
        // while in range do not report every frame.
        xASSERTMSG(!crossingUpdateDistance, "Couldn't Activate the NPC!");
        BaseDeactivate();
        return false;
    }
    for (s32 i = 0; i < numChildren; i++)
    {
        if (!Child(i)->Activate())
        {
            xASSERTMSG(!crossingUpdateDistance, "Couldn't Activate the NPC! One of the child NPCs failed!");
            // This also reaches the children whose Activate failed or was never called, so a
            // kind's Deactivate must cope with having nothing attached.
            BaseDeactivate();
            return false;
        }
    }
    AllAttached();
    Spawn();
    taggedForSpawn = 0;
    activated = 1;
    alive = 1;
    for (s32 i = 0; i < numChildren; i++)
    {
        zNPCBase* c = Child(i);
        c->AllAttached();
        c->Spawn();
        c->taggedForSpawn = 0;
        c->activated = 1;
        c->alive = 1;
    }
    return true;
}

// The return of an NPC that is still alive: the same steps as BaseSpawn, but without Spawn and
// without touching `alive`. After a failure `activated` is 0 and `alive` still set, so TimeStep
// tries again next frame while in range.
bool zNPCBase::BaseActivate()
{
    if (!Activate())
    {
        xASSERTMSG(!crossingUpdateDistance, "Couldn't Activate the NPC!");
        BaseDeactivate();
        return false;
    }
    for (s32 i = 0; i < numChildren; i++)
    {
        if (!Child(i)->Activate())
        {
            xASSERTMSG(!crossingUpdateDistance, "Couldn't Activate the NPC! One of the child NPCs failed!");
            BaseDeactivate();
            return false;
        }
    }
    AllAttached();
    activated = 1;
    for (s32 i = 0; i < numChildren; i++)
    {
        Child(i)->AllAttached();
        Child(i)->activated = 1;
    }
    return true;
}

void zNPCBase::BaseDeactivate()
{
    for (s32 i = 0; i < numChildren; i++)
    {
        Child(i)->Deactivate();
        Child(i)->activated = 0;
    }
    Deactivate();
    activated = 0;
}

void zNPCBase::BaseUpdate(xScene* scene, f32 dt)
{
    Update(scene, dt);
    for (s32 i = 0; i < numChildren; i++)
    {
        Child(i)->Update(scene, dt);
    }
}

void zNPCBase::BaseRender()
{
    if (!activated)
    {
        return;
    }
    Render();
    for (s32 i = 0; i < numChildren; i++)
    {
        Child(i)->Render();
    }
}

// The position stored here is what the next TimeStep measures from. It stays at its last value
// while the NPC is deactivated, so the range is then judged from where it was last updated.
void zNPCBase::UpdateNPCBaseData()
{
    xASSERTMSG(npcEntityComp, "This NPC has no entity. Its position and orientation cannot be determined. Please "
                              "either add an entity or override the UpdateNPCBase function");
    if (!npcEntityComp || !npcEntityComp->frame)
    {
        return;
    }
    const xMat4x3& m = npcEntityComp->frame->mat;
    lastPos = m.pos;
    xMat3x3GetEuler(&m, &lastOrientation);
}

void zNPCBase::AllAttached()
{
    ForEachComponent(*this, [](zNPCComponent& c) { c.AllAttached(); });
}

void zNPCBase::PreUpdateAllComponents(xScene* scene, f32 dt)
{
    ForEachComponent(*this, [&](zNPCComponent& c) { c.PreUpdate(scene, dt); });
}

void zNPCBase::PostUpdateAllComponents(xScene* scene, f32 dt)
{
    ForEachComponent(*this, [&](zNPCComponent& c) { c.PostUpdate(scene, dt); });
}

void zNPCBase::DebugRenderAllComponents()
{
    ForEachComponent(*this, [](zNPCComponent& c) { c.DebugRender(); });
}

// The logic runs before the entity, so the entity's update already sees what the logic decided
// this frame, and the post-updates see the results of both.
void zNPCBase::UpdateLogicFrame(xScene* scene, f32 dt, bool updateEntity)
{
    PreUpdateAllComponents(scene, dt);
    if (npcLogicComp)
    {
        npcLogicComp->Update(scene, dt);
    }
    if (updateEntity && npcEntityComp)
    {
        npcEntityComp->Update(scene, dt);
    }
    PostUpdateAllComponents(scene, dt);
}

void zNPCBase::RenderEntityAndDebug()
{
    if (npcEntityComp)
    {
        npcEntityComp->Render();
    }
    DebugRenderAllComponents();
}

// Every Detach runs before the first field is cleared, so a component being detached can still
// reach the others through the NPC.
void zNPCBase::DetachAllComponents()
{
    ForEachComponent(*this, [](zNPCComponent& c) { c.Detach(); });
    npcLogicComp = nullptr;
    npcEntityComp = nullptr;
    npcSteeringComp = nullptr;
    npcPerceptionComp = nullptr;
    npcSoundComp = nullptr;
    npcCombatComp = nullptr;
}

// The first component that returns true ends the walk, so slot order is also priority, with the
// logic asked first.
bool zNPCBase::ForwardEventToComponents(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget,
                                        u32 widgetId)
{
    zNPCComponent* slots[] = {npcLogicComp,      npcEntityComp, npcSteeringComp,
                              npcPerceptionComp, npcSoundComp,  npcCombatComp};
    for (zNPCComponent* c : slots)
    {
        if (c && c->SystemEvent(from, to, event, params, widget, widgetId))
        {
            return true;
        }
    }
    return false;
}

bool zNPCBase::SystemEvent(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventKill:
        if (alive)
        {
            taggedForKill = 1;
        }
        // When Kill returns false the NPC lives on, for instance to finish dying, and
        // `taggedForKill` lets a later eEventKilled end it.
        if (Kill())
        {
            alive = 0;
        }
        return true;
    case eEventKilled:
        if (taggedForKill)
        {
            taggedForKill = 0;
            alive = 0;
        }
        return true;
    case eEventSpawn:
        if (!alive)
        {
            // Only a request: the spawn itself happens in TimeStep, and a living NPC ignores the
            // event though it still counts as handled.
            taggedForSpawn = 1;
        }
        return true;
    default:
        return false;
    }
}

// The NPC is asked first, then its components, and an event handled by either goes no further. The
// type check must precede the cast, since `to` may be any scene object.
s32 zNPCBase::EventWrapper(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    if (!to || to->baseType != eBaseTypeNPC)
    {
        return 0;
    }
    zNPCBase* npc = static_cast<zNPCBase*>(to);
    if (npc->SystemEvent(from, to, event, params, widget, widgetId))
    {
        return 1;
    }
    if (npc->ForwardEventToComponents(from, to, event, params, widget, widgetId))
    {
        return 1;
    }
    // Only numbers above 1000 reach the children: 1000 stops here, 1001 is passed on. Each child
    // goes through the same steps, including its own children.
    if (npc->numChildren > 0 && event > 1000u)
    {
        s32 result = 0;
        for (s32 i = 0; i < npc->numChildren; i++)
        {
            zNPCBase* c = npc->Child(i);
            result = EventWrapper(from, c, event, params, widget, widgetId);
        }
        return result;
    }
    return 0;
}

// The child ids are built from this NPC's id, so that must be set beforehand; children 0 and 1
// hash the suffixes "_C0" and "_C1" onto it. A null `first` forces the count to 0, which keeps
// every loop over the children from touching the null array.
void zNPCBase::SetChildren(zNPCBase* first, s32 count)
{
    children = first;
    numChildren = first ? count : 0;
    for (s32 i = 0; i < numChildren; i++)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "_C%d", int(i));
        Child(i)->id = xStrHashCat(id, text);
    }
}
