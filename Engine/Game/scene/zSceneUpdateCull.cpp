// Scene set-up of the update-cull manager: the driven-entity order, and the
// groups of entities that are culled, updated and woken together.

#include "zScene.h"
#include "zSceneLocal.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xMemMgr.h"
#include "xUpdateCull.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zLOD.h"

#include <bit>
#include <cmath>
#include <cstring>

using namespace zscene_internal;

// Puts driven entities behind their drivers and groups linked entities so that update culling
// treats them as one. The sort swaps a driven entity with a driver found later in the list, [B, A]
// with B driven by A becoming [A, B], and repeats passes until one makes no swap or the limit runs
// out. The set-up borrows isCulled as a mark: 1 for the top of a driver chain, 2 for a driven
// entity, 0 for neither. From the marks it builds a group record per top, adds the scene's
// update-together groups and hands the groups to the cull manager.
void zSceneSortDriven(xBase** list, u32 count)
{
    s32 max_drivensort_iters = k_ZSCENE_MAX_DRIVENSORT_ITERS;
    bool changed = true;
    while (changed && max_drivensort_iters != 0)
    {
        changed = false;
        max_drivensort_iters--;
        for (u32 i = 0; i < count; i++)
        {
            if (!IsEntity(list[i]))
            {
                continue;
            }
            for (u32 j = i + 1; j < count; j++)
            {
                xEnt* ent = static_cast<xEnt*>(list[i]);
                if (ent->driver && list[j] == ent->driver)
                {
                    list[j] = list[i];
                    list[i] = ent->driver;
                    changed = true;
                }
            }
        }
    }
    xASSERTMSG(max_drivensort_iters != 0 || !changed, "ERROR:  Circular driven object chain???\n");
}

namespace
{
// The first entity of a driver chain without a driver; null when the chain
// is longer than the limit (a circle), after the report.
xEnt* ChainTop(xEnt* ent)
{
    // Each step follows one driver link, so for C driven by B driven by A the result is A; an
    // entity without a driver is its own top.
    xEnt* top = ent;
    for (s32 steps = 0; top->driver; steps++)
    {
        if (steps >= k_ZSCENE_MAX_DRIVER_CHAIN)
        {
            xFAIL("The entity and entity->driver have a circular reference. Check \"Driven By\" links for 0x%X for "
                  "self referencing links.",
                  ent->id);
            return nullptr;
        }
        top = top->driver;
    }
    return top;
}

// A null link array counts as having no links, whatever linkCount says. The link is only a marker
// here: its presence is tested and no event is sent.
bool HasUpdateTogetherLink(const xBase* b)
{
    for (u32 k = 0; b->link && k < b->linkCount; k++)
    {
        if (b->link[k].srcEvent == eEventSceneBegin && b->link[k].dstEvent == eEventGroupUpdateTogether)
        {
            return true;
        }
    }
    return false;
}

u32 DistanceData(xEnt* ent)
{
    // 70 squared, used when there is no LOD table or its noRenderDist is zero.
    f32 d2 = 4900.0f;
    if (const zLODTable* lod = zLOD_Get(ent))
    {
        if (lod->noRenderDist != 0.0f)
        {
            // noRenderDist is treated as a squared distance, so the margin of 10 is added to its
            // root: 2500 gives 50, then 60, then 3600.
            const f32 d = std::sqrt(lod->noRenderDist) + 10.0f;
            d2 = d * d;
        }
    }
    // The result travels as a u32, so the float's bits are passed on unchanged instead of being
    // converted to a whole number.
    return std::bit_cast<u32>(d2);
}
} // namespace

void zSceneUpdateCullInit(zScene* s)
{
    if (!s || !s->base)
    {
        return;
    }
    // Old values would be read as marks below, so all entities start from 0.
    for (s32 i = 0; i < s->num_base; i++)
    {
        if (IsEntity(s->base[i]))
        {
            static_cast<xEnt*>(s->base[i])->isCulled = 0;
        }
    }
    u32 numPrimeMovers = 0;
    for (s32 i = 0; i < s->num_base; i++)
    {
        if (!IsEntity(s->base[i]))
        {
            continue;
        }
        xEnt* ent = static_cast<xEnt*>(s->base[i]);
        if (!ent->driver)
        {
            continue;
        }
        if (ent->isCulled == 0)
        {
            ent->isCulled = 2;
        }
        // A circular chain has no top: its entities keep mark 2 but match no root later and join
        // no root group.
        xEnt* top = ChainTop(ent);
        if (top && top->isCulled == 0)
        {
            // Counted on the first visit only, so a top with three driven entities adds one.
            top->isCulled = 1;
            numPrimeMovers++;
        }
    }

    // Update-together groups take their members out of any driver group.
    u32 numTogether = 0;
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        if (!b || b->baseType != eBaseTypeGroup || !HasUpdateTogetherLink(b))
        {
            continue;
        }
        numTogether++;
        xGroup* g = static_cast<xGroup*>(b);
        for (u32 k = 0; k < xGroupGetCount(g); k++)
        {
            xBase* m = static_cast<xBase*>(xGroupGetItemPtr(g, k));
            if (IsEntity(m) && static_cast<xEnt*>(m)->isCulled != 0)
            {
                xEnt* e = static_cast<xEnt*>(m);
                // Keeps numPrimeMovers equal to the number of entities still marked 1, which sizes
                // the block and bounds the fill loop. The mark goes to 0 below, so a member of two
                // groups is subtracted once.
                if (e->isCulled == 1 && numPrimeMovers)
                {
                    numPrimeMovers--;
                }
                e->isCulled = 0;
            }
        }
    }

    // One block: the group pointers handed over, then per root a group
    // record and its asset head, then the members of all root groups.
    xGroup* rootGroup = nullptr;
    void** rootItems = nullptr;
    u32 numGroups = 0;
    u32 currMover = 0;
    u32 usedItems = 0;
    // An upper bound: each update-together group and each root could need one pointer.
    const u32 listSize = (numTogether + numPrimeMovers) * (u32)sizeof(xGroup*);
    // The member array after the group records holds pointers: keep it
    // aligned for them.
    const u32 rootsSize = (numPrimeMovers * (u32)(sizeof(xGroup) + sizeof(xGroupAsset)) + (u32)alignof(void*) - 1) &
                          ~((u32)alignof(void*) - 1);
    // Each entity joins at most one root group, so all members fit in one
    // array of the object count.
    const u32 itemsSize = numPrimeMovers ? (u32)s->num_base * (u32)sizeof(void*) : 0;
    void* temp = nullptr;
    if (listSize)
    {
        // The update-cull manager allocates while these records are in
        // use, and no allocation may happen while a temporary block is
        // live, so they come from the scene's level and go with it.
        temp = SceneAlloc(listSize + rootsSize + itemsSize, eMemMgrTag_Scene);
    }
    xGroup** groups = static_cast<xGroup**>(temp);
    if (temp)
    {
        // Group and asset fields that are not set below stay zero.
        std::memset(temp, 0, listSize + rootsSize + itemsSize);
        rootGroup = reinterpret_cast<xGroup*>(static_cast<u8*>(temp) + listSize);
        xGroupAsset* rootAsset = reinterpret_cast<xGroupAsset*>(rootGroup + numPrimeMovers);
        rootItems = reinterpret_cast<void**>(static_cast<u8*>(temp) + listSize + rootsSize);
        for (s32 i = 0; i < s->num_base; i++)
        {
            xBase* b = s->base[i];
            if (b && b->baseType == eBaseTypeGroup && HasUpdateTogetherLink(b))
            {
                groups[numGroups++] = static_cast<xGroup*>(b);
            }
        }
        for (s32 i = 0; i < s->num_base && currMover < numPrimeMovers; i++)
        {
            if (!IsEntity(s->base[i]) || static_cast<xEnt*>(s->base[i])->isCulled != 1)
            {
                continue;
            }
            xEnt* root = static_cast<xEnt*>(s->base[i]);
            xGroup& g = rootGroup[currMover];
            xGroupAsset& a = rootAsset[currMover];
            // Root groups share one array end to end: if the first takes 3 slots, the second
            // starts at slot 3.
            void** items = rootItems + usedItems;
            u32 count = 0;
            items[count++] = root;
            for (s32 j = 0; j < s->num_base; j++)
            {
                if (!IsEntity(s->base[j]) || static_cast<xEnt*>(s->base[j])->isCulled != 2)
                {
                    continue;
                }
                xEnt* other = static_cast<xEnt*>(s->base[j]);
                xASSERTMSG(other->driver, "other->driver");
                if (other->driver && ChainTop(other) == root)
                {
                    items[count++] = other;
                }
            }
            usedItems += count;
            a.base.baseType = eBaseTypeGroup;
            a.itemCount = (u16)count;
            a.groupFlags = 1;
            g.baseType = eBaseTypeGroup;
            g.asset = &a;
            g.item = items;
            g.flg_group = XGRP_FLG_SETUP | XGRP_FLG_HASWIDGET;
            // A root left alone, because update-together groups took its driven entities, needs no
            // group.
            if (count > 1)
            {
                groups[numGroups++] = &g;
            }
            currMover++;
        }
        xASSERTMSG(currMover == numPrimeMovers, "currMover == numPrimeMovers");
    }

    const u32 lead = LeadingTriggersAndPickups(s);
    // Testing first keeps the unsigned subtraction from wrapping: 5 entities with a lead of 7 give
    // 0.
    const u32 count = s->numActEnts > lead ? s->numActEnts - lead : 0;
    void** ents = reinterpret_cast<void**>(s->actEnts ? s->actEnts + lead : nullptr);
    globals.updateMgr = xUpdateCull_Init(ents, count, groups, numGroups);
    if (globals.updateMgr)
    {
        globals.updateMgr->activateCB = ActivateCB;
        globals.updateMgr->deactivateCB = DeactivateCB;
        for (u32 i = 0; i < count; i++)
        {
            xEnt* ent = static_cast<xEnt*>(ents[i]);
            xUpdateCull_SetCB(globals.updateMgr, ent, xUpdateCull_DistanceSquaredCB, DistanceData(ent));
        }
    }
    // The marks 1 and 2 mean something only during set-up, so they are wiped before it ends.
    for (s32 i = 0; i < s->num_base; i++)
    {
        if (IsEntity(s->base[i]))
        {
            static_cast<xEnt*>(s->base[i])->isCulled = 0;
        }
    }
}
