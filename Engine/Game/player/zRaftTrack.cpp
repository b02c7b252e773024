/*
 * Fills a raft-track widget from its asset by turning two ids into fixed arrays of scene entities.
 * Both static entries lead to load(const asset_type&), which calls zRaftTrackGather once for the
 * normal list and once for the fast one; Take does the recursive walk through groups. The sized
 * loader then trims the link count to what the asset has room for. Gathering also changes the
 * entities it takes and finds them through the scene, so they must be findable before the widget
 * loads.
 */
#include "zRaftTrack.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xGroup.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <cstdio>
#include <cstring>

namespace
{
const xPKRSchemaStep s_raftTrackSchema[] = {xPKRS_U32(2), xPKRS_F32(3), xPKRS_Links(), xPKRS_End()};

// Groups inside groups are flattened this deep (a loop of groups ends).
constexpr s32 k_MAX_GROUP_DEPTH = 8;

// The count is shared through the whole recursion, so nested groups append to the same array and
// the limit holds for the total.
void Take(xBase* b, xEnt** list, s32& count, s32 depth)
{
    if (b == nullptr)
    {
        return;
    }
    if (b->baseType == eBaseTypeGroup)
    {
        // The first object is at depth 0, so groups at depths 0 to 7 are opened and one at depth 8
        // is dropped with its contents.
        if (depth >= k_MAX_GROUP_DEPTH)
        {
            return;
        }
        xGroup* g = static_cast<xGroup*>(b);
        const u32 n = xGroupGetCount(g);
        for (u32 i = 0; i < n; i++)
        {
            const u32 id = xGroupGetItem(g, i);
            Take(id != 0 ? zSceneFindObject(id) : nullptr, list, count, depth + 1);
        }
        return;
    }
    // A group may hold other kinds of object; they are passed over without a message and take no
    // slot.
    if (b->baseType != eBaseTypeStatic && b->baseType != eBaseTypePlatform)
    {
        return;
    }
    if (count >= MAX_RAFTTRACKS)
    {
        xFAIL("trackCount < MAX_RAFTTRACKS");
        return;
    }
    xEnt* e = static_cast<xEnt*>(b);
    list[count++] = e;
    e->baseFlags &= u16(~(8u | 16u));
    e->chkby = 0;
    e->penby = 0;
}
} // namespace

void zRaftTrackGather(u32 id, xEnt** list, s32& count)
{
    if (id == 0)
    {
        return;
    }
    Take(zSceneFindObject(id), list, count, 0);
}

void zRaftTrack::Init(void* record, xDynAsset* asset, u32 size)
{
    if (record == nullptr || asset == nullptr)
    {
        return;
    }
    load(*static_cast<zRaftTrack*>(static_cast<xBase*>(record)), *asset, size);
}

void zRaftTrack::load(xBase& memory, xDynAsset& asset, unsigned long size)
{
    zRaftTrack& t = static_cast<zRaftTrack&>(memory);
    (void)xDynAssetCheck<asset_type>(&asset, u32(size));
    if (size < sizeof(asset_type))
    {
        // Too short to hold its fields: an empty widget with its head.
        std::memset(static_cast<void*>(&t), 0, sizeof(zRaftTrack));
        if (size >= sizeof(xDynAsset))
        {
            xBaseInit(&t, &asset.base);
            t.linkCount = 0;
            t.link = nullptr;
        }
        t.baseType = eBaseTypeRaftTrack;
        return;
    }
    t.load(reinterpret_cast<const asset_type&>(asset));
    // Links only as far as the asset holds them.
    const unsigned long room = (size - sizeof(asset_type)) / sizeof(xLinkAsset);
    // A 100-byte asset has room for (100 - 36) / 32 = 2 links, so a stored count of 5 becomes 2.
    if (t.linkCount > room)
    {
        t.linkCount = u8(room);
    }
    // The inner load set the link pointer from the untrimmed count, so it is cleared again when no
    // link fits.
    if (t.linkCount == 0)
    {
        t.link = nullptr;
    }
}

void zRaftTrack::load(const asset_type& a)
{
    std::memset(static_cast<void*>(this), 0, sizeof(zRaftTrack));
    xBaseInit(this, &a.head.base);
    link = linkCount > 0 ? xBaseAssetLinks(&a, sizeof(asset_type)) : nullptr;
    baseType = eBaseTypeRaftTrack;
    // The asset is kept by pointer, not copied, so its package memory must outlive the widget.
    asset = &a;
    trackCount = 0;
    fastTrackCount = 0;
    if (id != 0)
    {
        zRaftTrackGather(a.track, trackEnt, trackCount);
        zRaftTrackGather(a.fastTrack, fastTrackEnt, fastTrackCount);
    }
#ifdef X_DEBUG
    // The tweaks edit the asset in package memory in place.
    static char names[3][128];
    const char* name = xSTAssetName(id);
    char idText[16];
    std::snprintf(idText, sizeof(idText), "0x%08X", id);
    const char* shown = name != nullptr ? name : idText;
    std::snprintf(names[0], sizeof(names[0]), "Widgets|Raft Track|%s|Minimum Speed", shown);
    std::snprintf(names[1], sizeof(names[1]), "Widgets|Raft Track|%s|Normal Speed", shown);
    std::snprintf(names[2], sizeof(names[2]), "Widgets|Raft Track|%s|Maximum Speed", shown);
    asset_type& edit = const_cast<asset_type&>(a);
    xDebugAddTweak(names[0], &edit.minSpeed, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak(names[1], &edit.normSpeed, 0.0f, 1000.0f, nullptr, nullptr, 0);
    xDebugAddTweak(names[2], &edit.maxSpeed, 0.0f, 1000.0f, nullptr, nullptr, 0);
#endif
}

void zRaftTrackRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zRaftTrack::asset_type::type_name()), s_raftTrackSchema);
}
