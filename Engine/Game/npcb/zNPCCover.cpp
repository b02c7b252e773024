/*
 * Hands out the cover points of one group to the NPCs of another and sends each holder the order
 * with its own point. zNPCCoverManageRetreatToCover drops the points that are unusable, then
 * passes each remaining one to sNPCCoverPointFindNPC, which may move an NPC off a farther point
 * and look for a new holder for that one. The only record of who holds what is seizedBy on each
 * point, changed through Seize and Release. The orders go out in a second pass, once the holdings
 * have settled.
 */
#include "zNPCCover.h"

#include "xDebug.h"
#include "xGroup.h"
#include "xMat.h"
#include "xMath3.h"
#include "xModel.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zDestructible.h"
#include "zGlobals.h"
#include "zNPC.h"
#include "zNPCInstance.h"
#include "zNPCWidgets.h"
#include "zPlayer.h"

namespace
{
constexpr f32 kDegToRad = 0.0174533f;

// The pointer leads into the model's matrix, so it is good for immediate use and is null without a
// player, a model or a matrix.
const xVec3* PlayerPos(s32 i)
{
    zPlayer* p = globals.players.size() > i ? globals.players.playerArray[i] : nullptr;
    return p && p->model && p->model->Mat ? &p->model->Mat->pos : nullptr;
}

// Squared distance is enough here because results are only compared with each other, which saves
// the square root.
f32 Dist2(const xVec3& a, const xVec3& b)
{
    const f32 x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The NPC data object of a group item, when it may take cover.
zNPC::zNPCCommon* Candidate(xBase* item)
{
    xASSERTMSG(item && item->baseType == eBaseTypeNPC,
               "inst->baseType == eBaseTypeNPC: A retreat to cover event has been to sent to a group that contains "
               "non-npcs");
    // Tests the same condition as the assert, so a wrong item is skipped rather than cast.
    if (!item || item->baseType != eBaseTypeNPC)
    {
        return nullptr;
    }
    // Group items are the placed NPCs; their data objects answer.
    zNPC::zNPCCommon* npc = zNPC::AsCommon(item);
    if (!npc)
    {
        auto* inst = static_cast<zNPC::zNPCInstance*>(item);
        // An instance that should have no data, or is not activated, is passed over quietly; the
        // assert below is kept for one that ought to be alive.
        if (!inst->ShouldHaveData() || !inst->flags.activated)
        {
            return nullptr;
        }
        zNPC::zNPCBaseQV2* data = inst->get_data();
        // Every behaviour NPC type derives from the common class.
        npc = data && data->baseType == eBaseTypeNPC ? static_cast<zNPC::zNPCCommon*>(data) : nullptr;
        xASSERTMSG(npc, "An NPC that was sent a retreat to cover event should be alive, but isn't.  this is a "
                        "programming bug");
    }
    if (!npc)
    {
        return nullptr;
    }
    behavior* b = npc->get_current_behavior();
    // An NPC without a current behaviour, or in one that forbids cover, is no candidate and so
    // never costs another NPC its point.
    return b && b->CoverTransitionAllowable() ? npc : nullptr;
}

// Null for an empty slot or an item of another type, so callers can walk a mixed group by index.
zNPCCoverPoint* PointOf(xGroup* g, u32 i)
{
    auto* b = static_cast<xBase*>(xGroupGetItemPtr(g, i));
    return b && b->baseType == eBaseTypeNPCCoverPoint ? static_cast<zNPCCoverPoint*>(b) : nullptr;
}

// The point of the group that `npc` holds, other than `except`.
zNPCCoverPoint* HeldBy(xGroup* coverPoints, zNPC::zNPCCommon* npc, const zNPCCoverPoint* except)
{
    // The first match is enough because an NPC holds at most one point of the group. Leaving out
    // `except` matters when an order is repeated: otherwise an NPC already holding the point under
    // test would be turned down by its own hold.
    const u32 n = xGroupGetCount(coverPoints);
    for (u32 i = 0; i < n; i++)
    {
        zNPCCoverPoint* p = PointOf(coverPoints, i);
        if (p && p != except && p->seizedBy == npc)
        {
            return p;
        }
    }
    return nullptr;
}

// Gives `point` to the nearest candidate that does not already hold one at least as near. Example
// on a line: A stands at 0, B at 10. Point P at 4 goes to A (16 against 36). Point Q at 1 is then
// tested: A's squared distance is 1, less than the 16 to P, so A moves to Q and P is searched
// again. A is now skipped, as Q is nearer to it, and B gets P.
void sNPCCoverPointFindNPC(zNPCCoverPoint* point, xGroup* coverPoints, xGroup* npcs, s32 depth)
{
    // Each hand-on frees a point nearer to nobody than before, so the chain
    // ends; the bound only guards a damaged group.
    if (depth > 64)
    {
        return;
    }
    zNPC::zNPCCommon* best = nullptr;
    f32 bestD2 = 0.0f;
    const u32 n = xGroupGetCount(npcs);
    for (u32 i = 0; i < n; i++)
    {
        zNPC::zNPCCommon* npc = Candidate(static_cast<xBase*>(xGroupGetItemPtr(npcs, i)));
        if (!npc)
        {
            continue;
        }
        const f32 d2 = Dist2(point->GetCoverLocation(), npc->GetPos());
        // Only a strictly greater distance loses, so of two NPCs equally far the later one in the
        // group wins.
        if (best && d2 > bestD2)
        {
            continue;
        }
        zNPCCoverPoint* held = HeldBy(coverPoints, npc, point);
        // On equal distances the NPC stays where it is, so two equally near points cannot trade it
        // back and forth.
        if (held && Dist2(held->GetCoverLocation(), npc->GetPos()) <= d2)
        {
            continue;
        }
        best = npc;
        bestD2 = d2;
    }
    if (!best)
    {
        return;
    }
    if (point->seizedBy && point->seizedBy != best)
    {
        // Held by another: a retreat does not take points away.
        return;
    }
    zNPCCoverPoint* held = HeldBy(coverPoints, best, point);
    if (held)
    {
        // The order counts: releasing first keeps the NPC to one point, and seizing before the
        // recursion lets the search for the freed point see the nearer hold and pass this NPC
        // over.
        held->Release(best);
        point->Seize(best);
        sNPCCoverPointFindNPC(held, coverPoints, npcs, depth + 1);
    }
    else
    {
        point->Seize(best);
    }
}
} // namespace

// The retreat order reads player positions through this pointer, not by calling PlayerPos
// directly.
const xVec3* (*zNPCCover_internal::playerPos)(s32) = PlayerPos;

void zNPCCoverPoint::Init(xBase& object, xDynAsset& asset, size_t size)
{
    auto& p = static_cast<zNPCCoverPoint&>(object);
    // Cleared before the record is checked, so a refused record leaves a null asset, which the
    // retreat order tests for.
    p.coverPointAsset = nullptr;
    p.coverObject = nullptr;
    p.seizedBy = nullptr;
    p.playerCrossPlane = xPlane{{0, 0, 1}, 0.0f};
    if (!zNPCWidgetInit<zNPCCoverPointAsset>(p, asset, size, eBaseTypeNPCCoverPoint))
    {
        return;
    }
    const auto* a = reinterpret_cast<const zNPCCoverPointAsset*>(&asset);
    p.coverPointAsset = a;
    if (a->assetID)
    {
        xBase* b = zSceneFindObject(a->assetID);
        const bool ent = b && (b->baseFlags & k_XBASE_IS_ENTITY);
        xASSERTMSG(ent, "%s %s: covering object 0x%08x is not an entity", "npc:CoverPoint",
                   xSTAssetNameOrID(a->dyn.base.id), a->assetID);
        p.coverObject = ent ? static_cast<xEnt*>(b) : nullptr;
    }
    xMat3x3 m;
    xMat3x3Euler(&m, a->directionYaw * kDegToRad, a->directionPitch * kDegToRad, a->directionRoll * kDegToRad);
    p.playerCrossPlane.norm = m.at;
    // Puts the cover location on the plane: with a normal of (0, 0, 1) and a location at z = 5, d
    // is 5.
    p.playerCrossPlane.d = m.at.dot(a->location);
}

// Refuses whenever the point is held, even by the same NPC; the holder then stays as it was.
bool zNPCCoverPoint::Seize(zNPC::zNPCCommon* npc)
{
    if (seizedBy)
    {
        return false;
    }
    seizedBy = npc;
    return true;
}

// Only the current holder can free the point; a call for any other NPC returns false and changes
// nothing.
bool zNPCCoverPoint::Release(zNPC::zNPCCommon* npc)
{
    if (seizedBy != npc)
    {
        return false;
    }
    seizedBy = nullptr;
    return true;
}

const xVec3& zNPCCoverPoint::GetCoverLocation() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const xVec3 none{};
    return coverPointAsset ? coverPointAsset->location : none;
}

// The cast is unchecked, so `record` must really point to a zNPCCoverPoint.
void zNPCCoverPoint_Load(void* record, xDynAsset* asset, u32 size)
{
    if (record && asset)
    {
        zNPCCoverPoint::Init(*static_cast<zNPCCoverPoint*>(record), *asset, size);
    }
}

void zNPCCoverManageRetreatToCover(xBase* from, xGroup* npcGroup, u32 event, const f32* params, xGroup* coverPointGroup,
                                   u32)
{
    xASSERTMSG(npcGroup, "npcGroup");
    if (!npcGroup)
    {
        return;
    }
    xASSERTMSG(npcGroup->baseType == eBaseTypeGroup, "npcGroup->baseType == eBaseTypeGroup");
    xASSERTMSG(coverPointGroup, "coverPointGroup: No widget was passed with a Retreat to Cover event.");
    if (npcGroup->baseType != eBaseTypeGroup || !coverPointGroup)
    {
        return;
    }
    xASSERTMSG(coverPointGroup->baseType == eBaseTypeGroup,
               "coverPointGroup->baseType == eBaseTypeGroup: A widget was passed with a Retreat to Cover event that "
               "was not a group.");
    if (coverPointGroup->baseType != eBaseTypeGroup)
    {
        return;
    }
    const u32 n = xGroupGetCount(coverPointGroup);
    for (u32 i = 0; i < n; i++)
    {
        auto* item = static_cast<xBase*>(xGroupGetItemPtr(coverPointGroup, i));
        xASSERTMSG(item && item->baseType == eBaseTypeNPCCoverPoint,
                   "coverPoint->baseType == eBaseTypeNPCCoverPoint: An enemy has been sent a Retreat to Cover event, "
                   "but the cover point group contains non-cover points");
        if (!item || item->baseType != eBaseTypeNPCCoverPoint)
        {
            continue;
        }
        auto* point = static_cast<zNPCCoverPoint*>(item);
        if (!point->coverPointAsset)
        {
            continue;
        }
        // One player on the negative side of the plane is enough to rule the point out. A missing
        // player has no say, so without players no point is dropped here.
        bool behind = false;
        for (s32 p = 0; p < 2; p++)
        {
            const xVec3* pos = zNPCCover_internal::playerPos(p);
            behind = behind || (pos && point->GetCoverPlane().Dist(*pos) < 0.0f);
        }
        if (behind)
        {
            continue;
        }
        if (point->coverObject)
        {
            const zDestructible* d = zDestructibleGetFromEntity(point->coverObject);
            // Cover that is not a destructible gives null and stays usable; only a destructible
            // that is no longer active rules the point out.
            if (d && !d->active)
            {
                continue;
            }
        }
        if (!xBaseIsEnabled(point))
        {
            continue;
        }
        sNPCCoverPointFindNPC(point, coverPointGroup, npcGroup, 0);
    }
    // Sent after all points are dealt with, since a later point can still draw an NPC away from an
    // earlier one; sending at once could give it two orders with different points.
    for (u32 i = 0; i < n; i++)
    {
        zNPCCoverPoint* point = PointOf(coverPointGroup, i);
        zNPC::zNPCCommon* holder = point ? point->IsSeized() : nullptr;
        if (!holder)
        {
            continue;
        }
        // Asked again because a holder may have kept its point from before this order without
        // passing through Candidate now.
        behavior* b = holder->get_current_behavior();
        if (b && b->CoverTransitionAllowable())
        {
            // The point takes the place of the group's widget.
            zEntEvent(from, 0, holder, event, params, point, point->id, FE_NO);
        }
    }
}
