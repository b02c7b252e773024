#ifndef ZANIMCACHE_H
#define ZANIMCACHE_H

// The animation cache: model-space paths of chosen bones of attack
// animations, sampled at 240 Hz once per scene, so that combat effects can
// trace weapon and limb paths. An entry is shared by every attack that
// plays the same file with the same bone.

#include "xMath3.h"
#include "xTypes.h"

struct xAnimFile;
struct xAnimPlay;
struct zCombatAttack;

constexpr u32 kMaxCachedAnimations = 128;
constexpr u32 kMaxSamples = 2560;
constexpr f32 kAnimCacheRate = 240.0f;

struct zAnimCacheEntry
{
    xVec3* data; // first sample
    xAnimFile* animFile;
    u16 bone;
    u16 numSamples; // samples the entry holds
};

// Scene start: forgets every entry.
void zAnimCacheClear();

// Fills the cache for the attacks with effect 1 and points their bone slots
// at their entries.
void zAnimCacheCreateData(zCombatAttack* attacks, s32 count, xAnimPlay* play);

namespace zAnimCache_internal
{
u32 EntriesUsed();
u32 SamplesUsed();
} // namespace zAnimCache_internal

#endif
