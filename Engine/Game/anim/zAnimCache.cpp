#include "zAnimCache.h"

#include "iModel.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xOutput.h"
#include "xModel.h"
#include "zCombatAttack.h"

namespace
{
zAnimCacheEntry cachedEntry[kMaxCachedAnimations];
u32 cachedAnimations = 0;
xVec3 cache[kMaxSamples];
u32 currentCacheIndex = 0;
// Reported once a scene: samples the scene would need.
bool sFullReported = false;

xQuat sQuats[XANIM_MAX_BONES];
xVec3 sTrans[XANIM_MAX_BONES];
xMat4x3 sMats[XANIM_MAX_BONES + 1];

// Samples every 1/240 s from start up to and including end. Stops at the
// cache's end: the samples that do not fit are counted and reported.
void fillInCache(zAnimCacheEntry& entry, RpAtomic* atomic, f32 start, f32 end)
{
    xAnimFile* file = entry.animFile;
    if (end < 0.0f)
    {
        end = file->Duration;
    }
    // Samples from start up to and including end (a span far beyond the
    // cache is counted as such).
    u32 needed = 0;
    if (end >= start)
    {
        const f32 span = (end - start) * kAnimCacheRate + 1e-3f;
        needed = span < 1e7f ? u32(span) + 1 : 10000000u;
    }
    entry.data = &cache[currentCacheIndex < kMaxSamples ? currentCacheIndex : kMaxSamples - 1];
    const u32 room = kMaxSamples - (currentCacheIndex < kMaxSamples ? currentCacheIndex : kMaxSamples);
    const u32 n = needed < room ? needed : room;
    // A file of more bones than a pose set holds has no path here.
    const bool usable = file->BoneCount <= XANIM_MAX_BONES && entry.bone < file->BoneCount;
    for (u32 i = 0; i < n; i++)
    {
        const f32 t = start + f32(i) / kAnimCacheRate;
        xVec3& out = cache[currentCacheIndex + i];
        out = {0.0f, 0.0f, 0.0f};
        if (!usable)
        {
            continue;
        }
        xAnimFileEval(file, t, nullptr, 0, sTrans, sQuats);
        if (atomic)
        {
            // Matrix 0 is the model's own; the bones follow.
            iModelAnimMatrices(atomic, sQuats, sTrans, &sMats[1]);
            out = sMats[entry.bone + 1].pos;
        }
    }
    entry.numSamples = u16(n);
    currentCacheIndex += n;
    if (n < needed && !sFullReported)
    {
        sFullReported = true;
        xOutWarn("ANIM", "The animation cache size needs to be increased to at least %i\n",
                 int(currentCacheIndex + (needed - n)));
    }
}
} // namespace

void zAnimCacheClear()
{
    cachedAnimations = 0;
    currentCacheIndex = 0;
    sFullReported = false;
}

void zAnimCacheCreateData(zCombatAttack* attacks, s32 count, xAnimPlay* play)
{
    if (!attacks || !play)
    {
        xOutWarn("ANIM", "Invalid data passed into zAnimCacheCreateData\n");
        return;
    }
    RpAtomic* atomic = play->ModelInst ? play->ModelInst->Data : nullptr;
    // The matrices are worked out in a buffer of a pose set's size.
    if (atomic && iModelNumBones(atomic) > s32(XANIM_MAX_BONES))
    {
        atomic = nullptr;
    }
    for (s32 a = 0; a < count; a++)
    {
        zCombatAttack& attack = attacks[a];
        if (attack.effect != 1)
        {
            continue;
        }
        for (zCombatAttackBone& slot : attack.effectBones)
        {
            slot.cacheEntry = nullptr;
            if (slot.bone == -1)
            {
                continue;
            }
            xAnimState* state = xAnimTableGetStateID(play->Table, attack.state);
            if (!state || !state->Data)
            {
                xOutWarn("ANIM", "Invalid animation ID in the attack table state\n");
                continue;
            }
            zAnimCacheEntry* found = nullptr;
            for (u32 i = 0; i < cachedAnimations; i++)
            {
                if (cachedEntry[i].animFile == state->Data && cachedEntry[i].bone == u16(slot.bone))
                {
                    found = &cachedEntry[i];
                    break;
                }
            }
            if (!found)
            {
                if (cachedAnimations >= kMaxCachedAnimations)
                {
                    xOutWarn("ANIM", "Sorry, the animation cache entry table is full. Please increase the size\n");
                    continue;
                }
                found = &cachedEntry[cachedAnimations++];
                found->animFile = state->Data;
                found->bone = u16(slot.bone);
                found->numSamples = 0;
                fillInCache(*found, atomic, attack.effectStart, attack.effectEnd);
            }
            slot.cacheEntry = found;
        }
    }
}

namespace zAnimCache_internal
{
u32 EntriesUsed()
{
    return cachedAnimations;
}
u32 SamplesUsed()
{
    return currentCacheIndex;
}
} // namespace zAnimCache_internal
