#ifndef ZNPCASSETS_H
#define ZNPCASSETS_H

// The asset records of the component NPC kinds: the common head, then each
// kind's own fields (the kinds' modules read them), then the links. Sizes
// are without the links.

#include "zNPCBase.h"

#include <cstddef>
#include <type_traits>

// A record of the head and n further 32-bit words of the kind.
template <u32 Words>
struct zNPCAssetWords
{
    zNPCAssetMIBS mibs;
    u32 kindData[Words];
};

// The swarms' fields (both kinds).
struct zNPCAssetSwarm
{
    zNPCAssetMIBS mibs;
    u32 numMembers;
    f32 spawnRadius;
    u32 attractorID;
    u32 repellerID;
    u32 swarmFlags;
    u32 loopSoundGroup;
    u32 oneShotSoundGroup;
    f32 oneShotMinTime;
    f32 oneShotMaxTime;
};
static_assert(std::is_standard_layout_v<zNPCAssetSwarm> && sizeof(zNPCAssetSwarm) == 152);
static_assert(offsetof(zNPCAssetSwarm, numMembers) == 116 && offsetof(zNPCAssetSwarm, spawnRadius) == 120);
static_assert(offsetof(zNPCAssetSwarm, attractorID) == 124 && offsetof(zNPCAssetSwarm, repellerID) == 128);
static_assert(offsetof(zNPCAssetSwarm, swarmFlags) == 132 && offsetof(zNPCAssetSwarm, oneShotMaxTime) == 148);

struct zNPCAssetSwarmOwl : zNPCAssetSwarm
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetSwarmBug : zNPCAssetSwarm
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetThief : zNPCAssetWords<3>
{
    static constexpr u16 VERSION = 4;
};
struct zNPCAssetSimpleton : zNPCAssetMIBS
{
    static constexpr u16 VERSION = 1;
};
// The alarmer: the head and four bytes it does not read.
struct zNPCAssetAlarmer
{
    zNPCAssetMIBS mibs;
    u32 unused;
    static constexpr u16 VERSION = 2;
};
struct zNPCAssetWaiter : zNPCAssetWords<1>
{
    static constexpr u16 VERSION = 2;
};
struct zNPCAssetStirringPlayer : zNPCAssetMIBS
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetStirringNilo : zNPCAssetMIBS
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetLeftArm : zNPCAssetMIBS
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetRightArm : zNPCAssetMIBS
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetPourNSwirl : zNPCAssetMIBS
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetSpringBoard : zNPCAssetWords<1>
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetContextSensitive : zNPCAssetWords<1>
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetAnimViewer : zNPCAssetMIBS
{
    static constexpr u16 VERSION = 1;
};
struct zNPCAssetInstaKill : zNPCAssetWords<1>
{
    static constexpr u16 VERSION = 2;
};

static_assert(std::is_standard_layout_v<zNPCAssetAlarmer> && sizeof(zNPCAssetAlarmer) == 120);
static_assert(offsetof(zNPCAssetAlarmer, unused) == 116);
static_assert(sizeof(zNPCAssetSwarmOwl) == 152 && sizeof(zNPCAssetSwarmBug) == 152);
static_assert(sizeof(zNPCAssetThief) == 128 && sizeof(zNPCAssetSimpleton) == 116);
static_assert(sizeof(zNPCAssetWaiter) == 120 && sizeof(zNPCAssetStirringPlayer) == 116);
static_assert(sizeof(zNPCAssetStirringNilo) == 116 && sizeof(zNPCAssetLeftArm) == 116);
static_assert(sizeof(zNPCAssetRightArm) == 116 && sizeof(zNPCAssetPourNSwirl) == 116);
static_assert(sizeof(zNPCAssetSpringBoard) == 120 && sizeof(zNPCAssetContextSensitive) == 120);
static_assert(sizeof(zNPCAssetAnimViewer) == 116 && sizeof(zNPCAssetInstaKill) == 120);
static_assert(std::is_standard_layout_v<zNPCAssetThief> && std::is_standard_layout_v<zNPCAssetWaiter>);

// The validation function of every kind with assets.
template <class R>
bool ValidateNPCAsset(const xDynAsset* asset, u32 size, const char* typeName)
{
    const zNPCAssetKind kind = {R::VERSION, u32(sizeof(R))};
    return zNPCTypes_CheckAsset(asset, size, typeName, kind, nullptr);
}

#endif
