/*
 * Splits a set of entities into awake and asleep by keeping an array in which the awake ones fill
 * the slots below entActive. Init builds the manager with one vote record per group membership, or
 * a single groupless record for an entity in no group. Update walks a share of these records per
 * call, asks their callbacks, and moves entities across the boundary through MakeActive and
 * MakeInactive, which rely on Swap to keep slots and records in step. A group stays awake on a
 * single yes vote, and an entity in several groups sleeps only when all of them do.
 */
#include "xUpdateCull.h"

#include "xBase.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xGroup.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zGameCalls.h"

#include <bit>
#include <cstddef>

namespace
{
// Null entries and entities flagged never-culled get no slot, so they are neither voted on nor
// swapped.
bool IsCandidate(const void* ent)
{
    return ent && !(static_cast<const xBase*>(ent)->baseFlags & k_XBASE_NEVER_UPDATE_CULLED);
}

// The slot of `ent` among the first `count` slots, or -1.
s32 SlotOf(void* const* ents, u32 count, const void* ent)
{
    for (u32 i = 0; i < count; i++)
    {
        if (ents[i] == ent)
        {
            return (s32)i;
        }
    }
    return -1;
}

// The mask works because the alignment is a power of two. With an alignment of 16, 20 becomes (20
// + 15) & ~15 = 32, and 32 stays 32.
constexpr size_t AlignUp(size_t n)
{
    return (n + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}

// Another record of the same entity lies in an active group.
bool OtherRecordActive(const xUpdateCullMgr* m, const xUpdateCullEnt* r)
{
    // nextInGroup links the records of one entity across its groups, not the members of one group.
    // It is null for a lone record and a closed ring otherwise, so the walk ends on null or back
    // at r.
    for (const xUpdateCullEnt* o = r->nextInGroup; o && o != r; o = o->nextInGroup)
    {
        if (o->groupIndex >= 0 && m->grpList[o->groupIndex].active)
        {
            return true;
        }
    }
    return false;
}
} // namespace

xUpdateCullMgr* xUpdateCull_Init(void** ents, u32 entCount, xGroup** groups, u32 groupCount)
{
    if (!ents)
    {
        entCount = 0;
    }
    if (!groups)
    {
        groupCount = 0;
    }
    u32 candidates = 0;
    for (u32 i = 0; i < entCount; i++)
    {
        candidates += IsCandidate(ents[i]) ? 1 : 0;
    }
    if (candidates > 0xFFFF)
    {
        xFAIL("Too many entities for the update culling: %u; the rest always update", candidates);
        candidates = 0xFFFF;
    }
    // Counts memberships, not entities. With three entities, one of them in two groups, grouped is
    // 2 and candidates 3: room for five records, of which four get used (two grouped, two
    // groupless).
    u32 grouped = 0;
    u32 grpCount = 0;
    for (u32 g = 0; g < groupCount; g++)
    {
        if (!groups[g])
        {
            continue;
        }
        u32 members = 0;
        const u32 n = xGroupGetCount(groups[g]);
        for (u32 k = 0; k < n; k++)
        {
            void* item = xGroupGetItemPtr(groups[g], k);
            if (IsCandidate(item) && SlotOf(ents, entCount, item) >= 0)
            {
                members++;
            }
        }
        grouped += members;
        grpCount += members ? 1 : 0;
    }

    // Everything lives in one allocation: manager, entity slots, ring heads, records, groups. Each
    // part but the last is rounded up so that the next one starts aligned.
    const size_t headSize = AlignUp(sizeof(xUpdateCullMgr));
    const size_t entSize = AlignUp(candidates * sizeof(void*));
    const size_t mgrSize = AlignUp(candidates * sizeof(xUpdateCullEnt*));
    // An upper bound when candidates were cut off at the cap.
    const size_t listSize = AlignUp((grouped + candidates) * sizeof(xUpdateCullEnt));
    const size_t grpSize = grpCount * sizeof(xUpdateCullGroup);
    const size_t total = headSize + entSize + mgrSize + listSize + grpSize;
    u8* mem = static_cast<u8*>(
        xMemAlloc(gActiveHeap, (u32)total, 0, eMemMgrTag_Scene, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    xASSERT(mem);
    if (!mem || mem == XMEM_ZERO_SIZE_PTR)
    {
        return nullptr;
    }
    xUpdateCullMgr* m = reinterpret_cast<xUpdateCullMgr*>(mem);
    *m = xUpdateCullMgr{};
    m->ent = reinterpret_cast<void**>(mem + headSize);
    m->mgr = reinterpret_cast<xUpdateCullEnt**>(mem + headSize + entSize);
    m->mgrList = reinterpret_cast<xUpdateCullEnt*>(mem + headSize + entSize + mgrSize);
    m->grpList =
        grpCount ? reinterpret_cast<xUpdateCullGroup*>(mem + headSize + entSize + mgrSize + listSize) : nullptr;
    for (u32 i = 0; i < entCount && m->entCount < candidates; i++)
    {
        if (IsCandidate(ents[i]))
        {
            m->mgr[m->entCount] = nullptr;
            m->ent[m->entCount++] = ents[i];
        }
    }
    // All entities start awake, and no activate callback is run for them.
    m->entActive = m->entCount;

    s32 mgrIndex = 0;
    s32 grpIndex = 0;
    for (u32 g = 0; g < groupCount; g++)
    {
        if (!groups[g])
        {
            continue;
        }
        const s32 first = mgrIndex;
        const u32 n = xGroupGetCount(groups[g]);
        for (u32 k = 0; k < n; k++)
        {
            // Searching the manager's own slots also filters the group's items: null, never-culled
            // and unlisted ones are not in there and give -1.
            const s32 slot = SlotOf(m->ent, m->entCount, xGroupGetItemPtr(groups[g], k));
            if (slot < 0)
            {
                continue;
            }
            xUpdateCullEnt* r = &m->mgrList[mgrIndex++];
            *r = xUpdateCullEnt{(u16)slot, (s16)grpIndex, xUpdateCull_AlwaysTrueCB, 0, nullptr};
            xUpdateCullEnt* head = m->mgr[slot];
            if (!head)
            {
                m->mgr[slot] = r;
            }
            else
            {
                // Finds the ring's tail. For a second record, head still has a null link, so last
                // is head itself and the two records end up pointing at each other.
                xUpdateCullEnt* last = head;
                while (last->nextInGroup && last->nextInGroup != head)
                {
                    last = last->nextInGroup;
                }
                r->nextInGroup = head;
                last->nextInGroup = r;
            }
        }
        // A group's records are consecutive and endIndex is inclusive. A group that added no
        // record takes no entry, and the next group reuses its index.
        if (mgrIndex > first)
        {
            m->grpList[grpIndex] = xUpdateCullGroup{1, (u16)first, (u16)(mgrIndex - 1), groups[g]};
            grpIndex++;
        }
    }
    for (u32 i = 0; i < m->entCount; i++)
    {
        if (!m->mgr[i])
        {
            xUpdateCullEnt* r = &m->mgrList[mgrIndex++];
            *r = xUpdateCullEnt{(u16)i, -1, xUpdateCull_AlwaysTrueCB, 0, nullptr};
            m->mgr[i] = r;
        }
    }
    m->mgrCount = (u32)mgrIndex;
    m->grpCount = (u32)grpIndex;
    xASSERTMSG(mgrIndex == (s32)m->mgrCount, "mgrIndex == (S32)m->mgrCount");
    xASSERTMSG(grpIndex == (s32)grpCount || m->entCount < candidates, "grpIndex == (S32)m->grpCount");
    for (u32 i = 0; i < m->entCount; i++)
    {
        xASSERTMSG(m->mgr[i], "m->mgr[i]");
    }
    return m;
}

// Exchanges two slots. Records find their entity by slot index, so every record on both rings must
// be renumbered, not just the two heads.
void xUpdateCull_Swap(xUpdateCullMgr* m, u32 a, u32 b)
{
    if (a == b)
    {
        return;
    }
    xUpdateCullEnt* ra = m->mgr[a];
    xUpdateCullEnt* rb = m->mgr[b];
    for (xUpdateCullEnt* r = ra; r; r = r->nextInGroup == ra ? nullptr : r->nextInGroup)
    {
        r->index = (u16)b;
    }
    for (xUpdateCullEnt* r = rb; r; r = r->nextInGroup == rb ? nullptr : r->nextInGroup)
    {
        r->index = (u16)a;
    }
    void* e = m->ent[a];
    m->ent[a] = m->ent[b];
    m->ent[b] = e;
    m->mgr[a] = rb;
    m->mgr[b] = ra;
}

void xUpdateCull_MakeActive(xUpdateCullMgr* m, xUpdateCullEnt* r)
{
    if (r->index < m->entActive)
    {
        return;
    }
    // The entity trades places with the first sleeping one, then the boundary moves over it. With
    // entActive 3 and the record at slot 5, slots 5 and 3 are swapped and entActive becomes 4. The
    // callback runs before the count changes.
    xUpdateCull_Swap(m, r->index, m->entActive);
    if (m->activateCB)
    {
        m->activateCB(static_cast<xBase*>(m->ent[m->entActive]));
    }
    m->entActive++;
}

void xUpdateCull_MakeInactive(xUpdateCullMgr* m, xUpdateCullEnt* r)
{
    if (r->index >= m->entActive)
    {
        return;
    }
    // The mirror case: with entActive 4 and the record at slot 1, slots 1 and 3 are swapped and
    // entActive becomes 3.
    xUpdateCull_Swap(m, r->index, m->entActive - 1);
    if (m->deactivateCB)
    {
        m->deactivateCB(static_cast<xBase*>(m->ent[m->entActive - 1]));
    }
    m->entActive--;
}

void xUpdateCull_Update(xUpdateCullMgr* m, u32 percent_update)
{
    if (!m || m->mgrCount == 0)
    {
        return;
    }
    // The budget counts records, not entities: 250 records at 10 percent give 25. Five records at
    // 10 percent round down to 0, so the minimum of 1 keeps the cursor moving.
    s32 budget = (s32)(m->mgrCount * percent_update / 100);
    if (budget < 1)
    {
        budget = 1;
    }
    while (budget > 0)
    {
        if (m->mgrCurr >= m->mgrCount)
        {
            m->mgrCurr = 0;
        }
        xUpdateCullEnt* r = &m->mgrList[m->mgrCurr];
        // A record without a callback votes to stay awake.
        const u32 keep = r->update_cull_cb ? r->update_cull_cb(m->ent[r->index], r->cbdata) : 1;
        if (r->groupIndex < 0)
        {
            if (keep)
            {
                xUpdateCull_MakeActive(m, r);
            }
            else
            {
                xUpdateCull_MakeInactive(m, r);
            }
            m->mgrCurr++;
            budget--;
        }
        else if (keep)
        {
            // One vote to stay awake keeps the whole group awake; the rest
            // of the group need not vote this pass.
            xUpdateCullGroup& g = m->grpList[r->groupIndex];
            if (!g.active)
            {
                g.active = 1;
                for (u32 i = g.startIndex; i <= g.endIndex; i++)
                {
                    xUpdateCull_MakeActive(m, &m->mgrList[i]);
                }
            }
            // Skipped members are charged as if they had voted. For records 10 to 13 with a yes at
            // 11, the budget drops by 3 and the cursor goes to 14. The budget may fall below zero,
            // which also ends the loop.
            budget -= (s32)(g.endIndex + 1u - m->mgrCurr);
            m->mgrCurr = g.endIndex + 1u;
        }
        else
        {
            xUpdateCullGroup& g = m->grpList[r->groupIndex];
            // A yes jumps past the group's end, so a no at the last record means none of the
            // members just walked voted yes. The walk may span several calls, since the cursor is
            // kept in the manager.
            if (m->mgrCurr == g.endIndex && g.active)
            {
                // Cleared before the members are checked, so that an entity listed twice in this
                // group is not held awake by its own second record.
                g.active = 0;
                for (u32 i = g.startIndex; i <= g.endIndex; i++)
                {
                    xUpdateCullEnt* member = &m->mgrList[i];
                    if (!OtherRecordActive(m, member))
                    {
                        xUpdateCull_MakeInactive(m, member);
                    }
                }
            }
            m->mgrCurr++;
            budget--;
        }
        if (m->mgrCurr >= m->mgrCount)
        {
            m->mgrCurr = 0;
        }
    }
}

void xUpdateCull_Reset(xUpdateCullMgr* m)
{
    if (!m)
    {
        return;
    }
    while (m->entActive < m->entCount)
    {
        // The record taken is the one at the boundary slot, so nothing changes places; each turn
        // wakes one entity and raises entActive by one.
        xUpdateCull_MakeActive(m, m->mgr[m->entActive]);
    }
    // Every member is awake again, so every group is: a group left asleep
    // here could never vote its awake members back to sleep.
    for (u32 g = 0; g < m->grpCount; g++)
    {
        m->grpList[g].active = 1;
    }
}

void xUpdateCull_SetCB(xUpdateCullMgr* m, void* ent, xUpdateCullEntCallback cb, u32 data)
{
    xASSERTMSG(m != 0L, "m != NULL");
    xASSERTMSG(ent != 0L, "entity != NULL");
    if (!m || !ent)
    {
        return;
    }
    const s32 slot = SlotOf(m->ent, m->entCount, ent);
    if (slot < 0)
    {
        return;
    }
    xUpdateCullEnt* head = m->mgr[slot];
    // Sets the callback on the entity's record in each of its groups, so it votes the same way
    // everywhere. An entity without a slot is ignored.
    for (xUpdateCullEnt* r = head; r; r = r->nextInGroup == head ? nullptr : r->nextInGroup)
    {
        r->update_cull_cb = cb;
        r->cbdata = data;
    }
}

u32 xUpdateCull_AlwaysTrueCB(void*, u32)
{
    return 1;
}

// data carries the bits of a float holding the squared distance limit: for 50 units, the bits of
// 2500.0f. An entity exactly at the limit is not kept. Without a model or matrix the distance
// counts as 0, so any positive limit keeps the entity awake.
u32 xUpdateCull_DistanceSquaredCB(void* ent, u32 data)
{
    const xEnt* e = static_cast<const xEnt*>(ent);
    if (e->baseFlags & k_XBASE_NEVER_UPDATE_CULLED)
    {
        return 1;
    }
    f32 d2 = 0.0f;
    if (e->model && e->model->Mat)
    {
        const xMat4x3* cam = zCamGetGroupMatrix();
        const xVec3& p = e->model->Mat->pos;
        const f32 dx = cam->pos.x - p.x;
        const f32 dy = cam->pos.y - p.y;
        const f32 dz = cam->pos.z - p.z;
        d2 = dx * dx + dy * dy + dz * dz;
    }
    return d2 < std::bit_cast<f32>(data) ? 1 : 0;
}
