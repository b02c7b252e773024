/*
 * Turns animation list assets into animation tables that can be looked up by asset id. At scene
 * start three parallel arrays are allocated with one slot per asset, then each asset is loaded
 * into its slot. An ordinary list becomes a table of idle, stop and loop states, while any other
 * list hands its files to the custom animations and leaves its slot empty. The custom animations
 * must therefore be initialized first, or their initialization would drop the files added here.
 */
#include "zAnimList.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xOutput.h"
#include "xMemMgr.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zAnimCustom.h"

#include <cstdio>

namespace
{
// The state names: "stop0" to "stop9", then "loop0" to "loop9".
const char* const astnames[2 * ZANIMLIST_COUNT] = {"stop0", "stop1", "stop2", "stop3", "stop4", "stop5", "stop6",
                                                   "stop7", "stop8", "stop9", "loop0", "loop1", "loop2", "loop3",
                                                   "loop4", "loop5", "loop6", "loop7", "loop8", "loop9"};

// Ten ids, ten state hashes, then the physics bytes.
const xPKRSchemaStep s_alst[] = {xPKRS_U32(2 * ZANIMLIST_COUNT), xPKRS_U8(ZANIMLIST_COUNT + 2), xPKRS_End()};

// Number of usable slots in the three arrays below; raised only after all of them are allocated.
s32 nals = 0;
u32* aids = nullptr;
xAnimTable** atbls = nullptr;
s32* anused = nullptr;

// When set, replaces the asset lookup by id used while lists are loaded.
zAnimList_internal::FindAssetFunc sFindAsset = nullptr;

void* Alloc(u32 size)
{
    return xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
}

xAnimState* NewState(xAnimTable* table, const char* name, u32 flags)
{
    return xAnimTableNewState(table, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                              xAnimDefaultBeforeEnter, nullptr, nullptr);
}

// Here the state hash serves as the id by which the custom animation is later played, while the
// file itself keeps the asset id. An index with a zero in either array is skipped, as is an asset
// that cannot be found.
void AddAnimCustom(const zAnimListAsset& a)
{
    for (u32 i = 0; i < ZANIMLIST_COUNT; i++)
    {
        if (a.ids[i] == 0 || a.stateHashes[i] == 0)
        {
            continue;
        }
        void* raw = zAnimList_internal::FindAsset(a.ids[i]);
        if (!raw)
        {
            continue;
        }
        xAnimFile* file = xAnimFileNew(raw, "", 0, nullptr);
        if (file)
        {
            file->ID = a.ids[i];
        }
        // A null file may be passed on, since zAnimCustomAdd ignores it.
        zAnimCustomAdd(a.stateHashes[i], file, a.hasPhysics[i] != 0);
    }
}

// Builds the table and counts the assets found, not the states. If ids 0, 2 and 5 are found, the
// count is 3 and the states are idle, stop2, loop2, stop5 and loop5. A missing asset leaves a gap
// in the numbers, so a state's number always matches its index in the list.
xAnimTable* BuildTable(u32 aid, const zAnimListAsset& a, s32& count)
{
    xAnimTable* table = xAnimTableNew("", 0);
    count = 0;
    if (!table)
    {
        return nullptr;
    }
    if (a.ids[0] == 0)
    {
        xOutWarn("ANIM", "Anim list 0x%08X (%s) has no animations\n", aid, xSTAssetNameOrID(aid));
    }
    void* idleRaw = a.ids[0] ? zAnimList_internal::FindAsset(a.ids[0]) : nullptr;
    if (idleRaw)
    {
        NewState(table, "idle", AnimState_EndLoop);
        xAnimTableAddFile(table, xAnimFileNew(idleRaw, "", 0, nullptr), "idle");
        count++;
    }
    for (u32 i = 1; i < ZANIMLIST_COUNT; i++)
    {
        void* raw = a.ids[i] ? zAnimList_internal::FindAsset(a.ids[i]) : nullptr;
        if (!raw)
        {
            continue;
        }
        xAnimFile* file = xAnimFileNew(raw, "", 0, nullptr);
        const char* stop = astnames[i];
        const char* loop = astnames[ZANIMLIST_COUNT + i];
        // The stop state can only lead back to idle if an idle state was made; otherwise it stops
        // at its end.
        if (idleRaw)
        {
            NewState(table, stop, AnimState_EndTransition);
            xAnimTableNewTransition(table, stop, "idle", AlwaysConditional, nullptr, AnimTransition_Default, 0, 0.0f,
                                    0.0f, 0, 0, 0.0f, nullptr);
        }
        else
        {
            NewState(table, stop, AnimState_EndStop);
        }
        NewState(table, loop, AnimState_EndLoop);
        // One file object serves both states, so each animation can be played once or looped.
        xAnimTableAddFile(table, file, stop);
        xAnimTableAddFile(table, file, loop);
        count++;
    }
    return table;
}

// Slots of custom lists keep id 0, a null table and a count of 0, so landing on one gives callers
// the same result as a miss.
s32 Find(u32 id)
{
    for (s32 i = 0; i < nals; i++)
    {
        if (aids && aids[i] == id)
        {
            return i;
        }
    }
    return -1;
}
} // namespace

namespace zAnimList_internal
{
void SetFindAsset(FindAssetFunc find)
{
    sFindAsset = find;
}

void* FindAsset(u32 id)
{
    if (sFindAsset)
    {
        return sFindAsset(id, nullptr);
    }
    return xSTFindAsset(id);
}
} // namespace zAnimList_internal

// Condition of the transitions from the stop states to idle: it places no demand of its own on the
// change.
u32 AlwaysConditional(xAnimTransition*, xAnimSingle*, void*)
{
    return 1;
}

void zAnimListRegisterSchemas()
{
    xPKRSchemaRegister(ZANIMLIST_TYPE, s_alst);
}

namespace zAnimList_internal
{
bool Allocate(s32 count)
{
    nals = 0;
    aids = nullptr;
    atbls = nullptr;
    anused = nullptr;
    if (count <= 0)
    {
        return false;
    }
    aids = static_cast<u32*>(Alloc(u32(count) * sizeof(u32)));
    xASSERTMSG(aids, "aids");
    atbls = static_cast<xAnimTable**>(Alloc(u32(count) * sizeof(xAnimTable*)));
    xASSERTMSG(atbls, "atbls");
    anused = static_cast<s32*>(Alloc(u32(count) * sizeof(s32)));
    xASSERTMSG(anused, "anused");
    // If one array is missing, all are dropped and nals stays 0, so later loads and lookups do
    // nothing.
    if (!aids || !atbls || !anused)
    {
        aids = nullptr;
        atbls = nullptr;
        anused = nullptr;
        return false;
    }
    nals = count;
    for (s32 i = 0; i < count; i++)
    {
        aids[i] = 0;
        atbls[i] = nullptr;
        anused[i] = 0;
    }
    return true;
}

void Load(s32 slot, u32 aid, const void* data, u32 size)
{
    xASSERTMSG(data, "zala");
    // The layout was checked at load; a short asset is not read all the
    // same.
    if (slot < 0 || slot >= nals || !data || size < sizeof(zAnimListAsset))
    {
        return;
    }
    const auto& a = *static_cast<const zAnimListAsset*>(data);
    // The first hash tells the two kinds of list apart. A custom list returns before its asset id
    // is stored, so it cannot be found by that id.
    if (a.stateHashes[0] != ZANIMLIST_ORDINARY)
    {
        AddAnimCustom(a);
        return;
    }
    aids[slot] = aid;
    atbls[slot] = BuildTable(aid, a, anused[slot]);
}
} // namespace zAnimList_internal

void zAnimListInit()
{
    const s32 count = xSTAssetCountByType(ZANIMLIST_TYPE);
    if (!zAnimList_internal::Allocate(count))
    {
        return;
    }
    for (s32 i = 0; i < count; i++)
    {
        PKRAssetTOCInfo info{};
        u32 size = 0;
        void* data = xSTFindAssetByType(ZANIMLIST_TYPE, i, &size);
        // If the asset's info cannot be read, the list is still loaded, under id 0.
        const u32 aid = xSTGetAssetInfoByType(ZANIMLIST_TYPE, i, &info) ? info.aid : 0;
        zAnimList_internal::Load(i, aid, data, size);
    }
}

void zAnimListExit()
{
    // Only forgets the arrays; their memory is left to the heap they came from. With nals at 0,
    // lookups find nothing until the next initialization.
    nals = 0;
    aids = nullptr;
    atbls = nullptr;
    anused = nullptr;
}

// Gives 0 for an unknown id, the same as for a list in which no asset was found.
s32 zAnimListGetNumUsed(u32 id)
{
    const s32 i = Find(id);
    return i < 0 ? 0 : anused[i];
}

xAnimTable* zAnimListGetTable(u32 id)
{
    const s32 i = Find(id);
    return i < 0 ? nullptr : atbls[i];
}
