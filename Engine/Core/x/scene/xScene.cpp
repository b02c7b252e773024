/*
 * Builds the entity lists of a scene and files entities into them. xSceneInit allocates one list
 * per collision kind and an active list as large as all of them together, then sets up the
 * animation and model pools. xSceneAddEnt puts an entity into the list of its kind and into the
 * active list, which xSceneForAllEnts later walks in order. Lists have a fixed capacity and don't
 * grow, so the counts given to xSceneInit must cover everything added afterwards. Id and name
 * lookups go through callbacks stored in the scene.
 */
#include "xScene.h"

#include "xAnim.h"
#include "xBase.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEnv.h"
#include "xModel.h"

#include <cstring>

namespace
{
xEnt** AllocList(u32 count, u32 tag)
{
    return static_cast<xEnt**>(
        xMemAlloc(gActiveHeap, count * (u32)sizeof(xEnt*), 0, tag, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
}

// A list of `count` entries that a zero count leaves without memory.
bool Usable(xEnt** list)
{
    // A list of capacity zero holds XMEM_ZERO_SIZE_PTR, which is not null but must not be
    // dereferenced either.
    return list && list != XMEM_ZERO_SIZE_PTR;
}

// Appends to a list when it has room; false (after the caller's report)
// when it is full.
bool Append(xEnt** list, u16& count, u16 capacity, xEnt* ent)
{
    if (!Usable(list) || count >= capacity)
    {
        return false;
    }
    list[count++] = ent;
    return true;
}

// The trigger asset's flags, or 0 when the trigger has no asset.
u16 TriggerFlags(const xEnt* ent)
{
    if (!ent->asset)
    {
        return 0;
    }
    u16 flags = 0;
    // The flags sit at a byte offset in a raw asset record, so they are copied out bytewise
    // instead of being read through a cast pointer.
    std::memcpy(&flags, reinterpret_cast<const u8*>(ent->asset) + k_XSCENE_TRIGGER_FLAGS_OFFSET, sizeof(flags));
    return flags;
}
} // namespace

void xSceneInit(xScene* sc, u16 numTrigs, u16 numSpecialTrigs, u16 numStats, u16 numDyns, u16 numNpcs)
{
    xASSERT(sc);
    if (!sc)
    {
        return;
    }
    sc->flags = 0;
    sc->numTrigsAllocd = numTrigs;
    sc->numSpecialTriggersAllocd = numSpecialTrigs;
    sc->numStatsAllocd = numStats;
    sc->numDynsAllocd = numDyns;
    sc->numNpcsAllocd = numNpcs;

    sc->trigs = AllocList(numTrigs, eMemMgrTag_Trigger);
    xASSERT(sc->trigs);
    sc->specialTriggers = AllocList(numSpecialTrigs, eMemMgrTag_Trigger);
    xASSERT(sc->specialTriggers);
    sc->stats = AllocList(numStats, eMemMgrTag_Scene);
    xASSERT(sc->stats);
    sc->dyns = AllocList(numDyns, eMemMgrTag_Scene);
    xASSERT(sc->dyns);
    sc->npcs = AllocList(numNpcs, eMemMgrTag_Enemy);
    xASSERT(sc->npcs);

    // The sum is kept in 16 bits, so the five capacities together must not exceed 65535.
    sc->numEntsAllocd = (u16)(numTrigs + numSpecialTrigs + numStats + numDyns + numNpcs);
    sc->numActEnts = 0;
    sc->actEnts = AllocList(sc->numEntsAllocd, eMemMgrTag_Scene);
    xASSERT(sc->actEnts);

    sc->numTrigs = 0;
    sc->numSpecialTriggers = 0;
    sc->numStats = 0;
    sc->numDyns = 0;
    sc->numNpcs = 0;
    // With no resolver installed, xSceneResolvID answers null for any id.
    sc->resolvID = nullptr;

    xAnimInit();
    xModelInit();
    xAnimPoolInit(&sc->mempool, 50, 1, 1, 4);
    xModelPoolInit(2, 100);
    xModelPoolInit(49, 64);
    xModelPoolInit(150, 8);
    xModelPoolInit(1000, 1);
}

void xSceneExit(xScene* sc)
{
    xASSERT(sc);
}

void xSceneSave(xScene* ent, xSerial* s)
{
    xASSERT(ent);
    xASSERT(s);
}

void xSceneLoad(xScene* ent, xSerial* s)
{
    xASSERT(ent);
    xASSERT(s);
}

void xSceneSetup(xScene* sc)
{
    xASSERT(sc);
    if (sc)
    {
        xEnvSetup(sc->env);
    }
}

void xSceneAddEnt(xScene* sc, xEnt* ent)
{
    xASSERT(sc);
    xASSERT(ent);
    if (!sc || !ent)
    {
        return;
    }
    switch (ent->collType)
    {
    // Players and entities without a collision kind get no list of their own; they are reached
    // through the active list.
    case XENT_COLLTYPE_NONE:
    case XENT_COLLTYPE_PLYR:
    case XENT_COLLTYPE_PLYR | XENT_COLLTYPE_INHIBITOR:
        break;
    case XENT_COLLTYPE_TRIG:
    {
        const u16 flags = TriggerFlags(ent);
        xASSERT(sc->numTrigs < sc->numTrigsAllocd);
        // The special flags are tested first and win over the unlisted flag. A trigger with flags
        // 0x0012 goes to the special list because of bit 0x0002, although 0x0010 is set too.
        if (flags & k_XSCENE_SPECIAL_TRIGGER_FLAGS)
        {
            Append(sc->specialTriggers, sc->numSpecialTriggers, sc->numSpecialTriggersAllocd, ent);
        }
        else if (!(flags & k_XSCENE_UNLISTED_TRIGGER_FLAG))
        {
            Append(sc->trigs, sc->numTrigs, sc->numTrigsAllocd, ent);
        }
        break;
    }
    case XENT_COLLTYPE_STAT:
    // Inhibitors share the list and the capacity of the static entities, so numStats must count
    // both.
    case XENT_COLLTYPE_INHIBITOR:
        xASSERT(sc->numStats < sc->numStatsAllocd);
        Append(sc->stats, sc->numStats, sc->numStatsAllocd, ent);
        break;
    case XENT_COLLTYPE_DYN:
        xASSERT(sc->numDyns < sc->numDynsAllocd);
        Append(sc->dyns, sc->numDyns, sc->numDynsAllocd, ent);
        break;
    case XENT_COLLTYPE_NPC:
        xASSERT(sc->numNpcs < sc->numNpcsAllocd);
        Append(sc->npcs, sc->numNpcs, sc->numNpcsAllocd, ent);
        break;
    default:
        xFAIL("unrecognized entity type!");
        break;
    }

    // Each of these is reported once per run.
    static bool s_reportedType = false;
    static bool s_reportedEntity = false;
    static bool s_reportedFull = false;
    const bool typed = ent->baseType != 0; // not eBaseTypeUnknown
    if (!s_reportedType && !typed)
    {
        s_reportedType = true;
        xASSERTMSG(typed, "ent->baseType != eBaseTypeUnknown");
    }
    if (!s_reportedEntity && !(ent->baseFlags & k_XBASE_IS_ENTITY))
    {
        s_reportedEntity = true;
        xASSERT(ent->baseFlags & k_XBASE_IS_ENTITY);
    }
    if (!s_reportedFull && !(sc->numActEnts < sc->numEntsAllocd))
    {
        s_reportedFull = true;
        xASSERT(sc->numActEnts < sc->numEntsAllocd);
    }
    // Reached for every kind, also when the kind's own list was full, so the active list can hold
    // entities that no other list has.
    Append(sc->actEnts, sc->numActEnts, sc->numEntsAllocd, ent);
}

xBase* xSceneResolvID(xScene* sc, u32 id)
{
    xASSERT(sc);
    if (!sc || !sc->resolvID)
    {
        return nullptr;
    }
    return sc->resolvID(id);
}

const char* xSceneID2Name(xScene* sc, u32 id)
{
    if (!sc)
    {
        return "";
    }
    if (!sc->id2Name)
    {
        return nullptr;
    }
    return sc->id2Name(id);
}

void xSceneForAllEnts(xScene* sc, xEnt* (*func)(xEnt*, xScene*, void*), void* data)
{
    xASSERT(sc);
    xASSERT(func);
    if (!sc || !func || !Usable(sc->actEnts))
    {
        return;
    }
    // The count is read again at each step, so an entity that the callback adds to the scene is
    // visited in the same walk.
    for (u16 i = 0; i < sc->numActEnts; i++)
    {
        if (!func(sc->actEnts[i], sc, data))
        {
            break;
        }
    }
}
