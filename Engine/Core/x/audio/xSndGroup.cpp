/*
 * Maps sound group records to 32-bit handles and answers the questions the player asks about a
 * group. An asset group is found by id, checked once and registered; a group built in code comes
 * from the runtime pool and gets its handle through xSndMgr_GetHandle. Later calls resolve the
 * handle through xSndMgr_GetGroup, which returns null once the slot's generation has moved on.
 * Records are used in place, so whoever unloads one must call xSndMgrForgetGroup first.
 * xSndMgrResetGroups empties the registry and the pool together.
 */
#include "xSndGroup.h"

#include "iSnd.h"
#include "xDebug.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "xstransvc.h"
#include "zBase.h"

#include <cmath>
#include <cstring>

namespace
{
// A null rec marks a slot whose record was forgotten. The generation goes up at that moment, so
// handles made earlier stop matching even after the slot is used again. It has 8 bits and wraps
// after 256 steps.
struct GroupSlot
{
    xSndGroup* rec;
    const char* name;
    u8 gen;
};
GroupSlot s_groups[XSND_MAX_GROUPS];
u32 s_groupCount; // slots 0..count-1 have been handed out this scene

// Runtime groups: one pool per scene, emptied with the registry.
constexpr u32 k_RUNTIME_POOL_BYTES = 16 * 1024;
alignas(16) u8 s_runtimePool[k_RUNTIME_POOL_BYTES];
u32 s_runtimeUsed;

// The low 24 bits hold the index plus one, so no handle is 0, and the top 8 hold the generation.
// Slot 4 at generation 2 gives 0x02000005.
iSndGroupHandle MakeHandle(u32 index)
{
    return (u32(s_groups[index].gen) << 24) | (index + 1);
}

// Registering a record twice returns its existing handle and keeps the first name. The name is
// stored as a pointer, so the string must live as long as the slot.
iSndGroupHandle Register(xSndGroup* rec, const char* name)
{
    for (u32 i = 0; i < s_groupCount; i++)
    {
        if (s_groups[i].rec == rec)
        {
            return MakeHandle(i);
        }
    }
    u32 index = s_groupCount;
    if (index >= XSND_MAX_GROUPS)
    {
        // Reuse a slot whose package went.
        for (index = 0; index < XSND_MAX_GROUPS && s_groups[index].rec; index++)
        {
        }
        if (index >= XSND_MAX_GROUPS)
        {
            xprintf("Sound group registry full (%u groups)\n", XSND_MAX_GROUPS);
            return XSND_INVALID_GROUP_HANDLE;
        }
    }
    else
    {
        s_groupCount++;
    }
    s_groups[index].rec = rec;
    s_groups[index].name = name ? name : "";
    return MakeHandle(index);
}

} // namespace

xSndGroup* xSndMgr_GetGroup(iSndGroupHandle handle)
{
    const u32 index = (handle & 0xFFFFFF) - 1;
    // Low bits of 0 would make the index wrap to 0xFFFFFFFF, hence the separate test before the
    // slot is touched.
    if (handle == XSND_INVALID_GROUP_HANDLE || (handle & 0xFFFFFF) == 0 || index >= s_groupCount)
    {
        return nullptr;
    }
    const GroupSlot& s = s_groups[index];
    return s.gen == u8(handle >> 24) ? s.rec : nullptr;
}

const char* xSndMgr_GetGroupName(iSndGroupHandle handle)
{
    const u32 index = (handle & 0xFFFFFF) - 1;
    return xSndMgr_GetGroup(handle) ? s_groups[index].name : "";
}

iSndGroupHandle xSndMgr_GetHandle(xSndGroup* group)
{
    return group ? Register(group, nullptr) : XSND_INVALID_GROUP_HANDLE;
}

// Raises the generation of all slots, used or not, so handles from before the reset no longer
// resolve. The runtime pool starts again from its beginning, so pointers from xSndMgr_AllocGroup
// must not be kept across this call.
void xSndMgrResetGroups()
{
    for (GroupSlot& s : s_groups)
    {
        s.rec = nullptr;
        s.name = "";
        s.gen++;
    }
    s_groupCount = 0;
    s_runtimeUsed = 0;
}

void xSndMgrForgetGroup(const void* record)
{
    // The count stays as it is, because lowering it would cut off the handles of later slots.
    for (u32 i = 0; i < s_groupCount; i++)
    {
        if (s_groups[i].rec == record)
        {
            s_groups[i].rec = nullptr;
            s_groups[i].gen++;
        }
    }
}

const char* xSndGroupAssetFault(const void* data, u32 size)
{
    if (!data || size < sizeof(xSndGroupHeader))
    {
        return "it cannot hold its header";
    }
    const xSndGroup* g = static_cast<const xSndGroup*>(data);
    const xSndGroupHeader& h = g->header;
    // Three entries need 32 + 3 * 16 = 80 bytes. This has to pass before the loop below reads the
    // entries.
    if (sizeof(xSndGroupHeader) + u32(h.uInfoCount) * sizeof(xSndGroupInfo) > size)
    {
        return "its entries overrun the asset";
    }
    if (h.baseType != eBaseTypeSoundGroup)
    {
        return "its base type is not a sound group's";
    }
    if (h.eSoundCategory > xSndCat_UI || h.ePlayRule > 4 || (h.uFlags & ~3u) != 0)
    {
        return "its category, play rule or flags are not the format's";
    }
    if (h.uInfoCount != 0 && h.uLastSelected >= h.uInfoCount)
    {
        return "the entry it chose last is not one of its entries";
    }
    if (!std::isfinite(h.fInnerRadius) || !std::isfinite(h.fOuterRadius) || h.fInnerRadius < 0.0f)
    {
        return "its radii are not distances";
    }
    for (u32 i = 0; i < h.uInfoCount; i++)
    {
        xSndGroupInfo e;
        std::memcpy(&e, static_cast<const u8*>(data) + sizeof(xSndGroupHeader) + i * sizeof(xSndGroupInfo), sizeof(e));
        // Pitch offsets in semitones: eight octaves either way at most.
        if (!(e.fVolume >= 0.0f && e.fVolume <= 1.0f) || !(std::fabs(e.fMinPitchMult) <= 96.0f) ||
            !(std::fabs(e.fMaxPitchMult) <= 96.0f))
        {
            return "an entry's volume or pitch is out of range";
        }
    }
    return nullptr;
}

bool xSndGroupAssetValid(const void* data, u32 size)
{
    return xSndGroupAssetFault(data, size) == nullptr;
}

iSndGroupHandle xSndMgrGetSoundGroup(u32 assetId)
{
    if (assetId == 0)
    {
        if (gShowSoundMessages)
        {
            xprintf("bAD HASH\n");
        }
        return XSND_INVALID_GROUP_HANDLE;
    }
    // A group looked up before is found in the registry.
    for (u32 i = 0; i < s_groupCount; i++)
    {
        // This match skips the asset check, which was done when the asset was first registered. A
        // registered runtime group with the same id is found here as well.
        if (s_groups[i].rec && s_groups[i].rec->header.id == assetId)
        {
            return MakeHandle(i);
        }
    }
    u32 size = 0;
    void* data = xSTFindAssetOfType(assetId, xFourCC("SGRP"), &size);
    if (!data)
    {
        if (gShowSoundMessages)
        {
            xprintf("No group by ID %X\n", assetId);
        }
        return XSND_INVALID_GROUP_HANDLE;
    }
    if (const char* fault = xSndGroupAssetFault(data, size))
    {
        DBprintf(DBML_WARN, "Sound group %08X '%s': %s, refused\n", assetId, xSTAssetName(assetId), fault);
        return XSND_INVALID_GROUP_HANDLE;
    }
    return Register(static_cast<xSndGroup*>(data), xSTAssetName(assetId));
}

// The result is zeroed apart from priority, radii, count and volumes, so it has no play limit
// until the caller sets one. The caller fills in the sound ids and registers it. Sizes are 32 + 16
// * n bytes, which keeps the next group on a 16-byte boundary.
xSndGroup* xSndMgr_AllocGroup(u8 n)
{
    const u32 bytes = sizeof(xSndGroupHeader) + u32(n) * sizeof(xSndGroupInfo);
    if (s_runtimeUsed + bytes > k_RUNTIME_POOL_BYTES)
    {
        xprintf("xSndMgr_AllocGroup: no room for a group of %u sounds\n", u32(n));
        return nullptr;
    }
    xSndGroup* g = reinterpret_cast<xSndGroup*>(s_runtimePool + s_runtimeUsed);
    s_runtimeUsed += bytes;
    std::memset(g, 0, bytes);
    g->header.uPriority = 128;
    g->header.fInnerRadius = 25.0f;
    g->header.fOuterRadius = 100.0f;
    g->header.uInfoCount = n;
    for (u32 i = 0; i < n; i++)
    {
        g->Info()[i].fVolume = 1.0f;
    }
    return g;
}

u32 xSndMgrGetSoundCount(iSndGroupHandle group)
{
    const xSndGroup* g = xSndMgr_GetGroup(group);
    return g ? g->header.uInfoCount : 0;
}

u32 xSndMgrGetGroupSoundId(iSndGroupHandle group, u32 i)
{
    const xSndGroup* g = xSndMgr_GetGroup(group);
    return g && i < g->header.uInfoCount ? g->Info()[i].uSoundNameHash : 0;
}

bool xSndMgrIsGroupPlaying(iSndGroupHandle group)
{
    const xSndGroup* g = xSndMgr_GetGroup(group);
    if (!g)
    {
        if (gShowSoundMessages)
        {
            xprintf("Invalid sound group handle queried isPlaying\n");
        }
        return false;
    }
    for (const xSndVoiceInfo& v : gSnd.voice)
    {
        // Compares records, not handles, and counts sounds waiting in virtual voices too.
        if ((v.flags & xSnd_ACTIVE) && xSndMgr_GetGroup(v.soundGroupHandle) == g)
        {
            return true;
        }
    }
    return false;
}

u8 xSndMgrGetPriority(iSndGroupHandle group, bool streamed, bool looping)
{
    const xSndGroup* g = xSndMgr_GetGroup(group);
    if (!g)
    {
        return 128;
    }
    u32 p = streamed ? 224 : g->header.uPriority;
    p += g->header.eSoundCategory;
    if (looping)
    {
        p += 10;
    }
    // A priority of 250 in category 4 that loops adds up to 264. Without the clamp the cast would
    // turn that into 8, near the bottom.
    return u8(p > 255 ? 255 : p);
}

bool xSndMgrIsStream(iSndGroupHandle group)
{
    const xSndGroup* g = xSndMgr_GetGroup(group);
    if (!g)
    {
        return false;
    }
    if (g->header.uFlags & 0x3)
    {
        return true;
    }
    if (g->header.uInfoCount == 0)
    {
        return false;
    }
    // With neither stream flag set, the first entry's file answers for the whole group.
    const iSndFileInfo* info = iSndLookup(g->Info()[0].uSoundNameHash);
    return info && iSndFileInfoIsStreamed(info);
}

bool xSndMgrIsLoopedStream(iSndGroupHandle group)
{
    const xSndGroup* g = xSndMgr_GetGroup(group);
    return g && (g->header.uFlags & 0x1);
}

s32 xSndGroupChoose(xSndGroup* group)
{
    xSndGroupHeader& h = group->header;
    if (h.uInfoCount == 0)
    {
        return -1;
    }
    u32 n = h.uInfoCount;
    const xRandomChoiceRule rule = xRandomChoiceRule(h.ePlayRule);
    // The mask of played entries has 32 bits, so under this rule entries from index 32 on do not
    // take part.
    if (rule == xRandomChoiceRule_ANY_NOT_CHOSEN && n > 32)
    {
        n = 32;
    }
    u32 index = xrand_RandomChoice(h.uPlayedMask, h.uSetBits, n, rule);
    if (index >= h.uInfoCount)
    {
        index = 0;
    }
    h.uLastSelected = u8(index);
    return s32(index);
}

xSndVoiceInfo* xSndGetFreeVoiceInfo(iSndGroupHandle group, s32 flags)
{
    const xSndGroup* g = xSndMgr_GetGroup(group);
    if (!g)
    {
        return nullptr;
    }
    // Tested before the play limit, so that no playing sound is stopped for a stream that could
    // not start.
    if ((u32(flags) & xSnd_STREAM) && !iSndGetFreeStreamInfo(0))
    {
        return nullptr;
    }
    // A limit of zero or below means none. Otherwise the hardware voices playing this group id are
    // counted, and on reaching the limit one is stopped and its record handed back. For 3D game
    // sounds that is the farthest: with a limit of 2 and voices at 30 and 80, the one at 80 goes.
    // Other categories give up the smallest handle value.
    if (g->header.nMaxPlays > 0)
    {
        s32 count = 0;
        xSndVoiceInfo* victim = nullptr;
        for (s32 i = 0; i < XSND_HARDWARE_VOICES; i++)
        {
            xSndVoiceInfo& v = gSnd.voice[i];
            if (!(v.flags & xSnd_ACTIVE))
            {
                continue;
            }
            const xSndGroup* vg = xSndMgr_GetGroup(v.soundGroupHandle);
            if (!vg || vg->header.id != g->header.id)
            {
                continue;
            }
            xASSERT(v.sndUniqueID != 0);
            count++;
            if (!victim)
            {
                victim = &v;
            }
            else if (g->header.eSoundCategory == xSndCat_GAME_3D)
            {
                if (v.distToListener > victim->distToListener)
                {
                    victim = &v;
                }
            }
            else if (v.sndUniqueID < victim->sndUniqueID)
            {
                victim = &v;
            }
            if (count >= g->header.nMaxPlays)
            {
                // xSndMgrStop overwrites the handle it is given, so it gets a copy.
                xSndHandle h = victim->sndUniqueID;
                xSndMgrStop(h);
                return victim;
            }
        }
    }
    return iSndGetFreeVoiceInfo(g->header.uPriority, flags);
}
