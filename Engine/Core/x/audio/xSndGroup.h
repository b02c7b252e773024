#ifndef XSNDGROUP_H
#define XSNDGROUP_H

// Sound groups: the "SGRP" record (in host order once its package is in)
// with its entries, used in place; a group is reached by a 32-bit handle
// into the scene's group registry, whose slot also holds the group's
// name. Handles of an earlier scene, or of a group whose package went,
// resolve to nothing.

#include "xSnd.h"
#include "xTypes.h"

#include <cstddef>

struct xSndGroupInfo
{
    u32 uSoundNameHash;
    f32 fVolume;
    f32 fMinPitchMult;
    f32 fMaxPitchMult;
};
static_assert(sizeof(xSndGroupInfo) == 16, "a group entry is 16 bytes");

struct xSndGroupHeader
{
    u32 id;
    u8 baseType;
    u8 linkCount;
    u16 baseFlags;
    u32 uPlayedMask;
    u8 uInfoCount;
    u8 uSetBits;
    s8 nMaxPlays;
    u8 uPriority;
    u8 uFlags;
    u8 eSoundCategory;
    u8 ePlayRule;
    u8 uLastSelected;
    f32 fInnerRadius;
    f32 fOuterRadius;
    u32 pszGroupName; // left as stored: the name lives in the registry
};
static_assert(sizeof(xSndGroupHeader) == 32, "the group header is 32 bytes");
static_assert(offsetof(xSndGroupHeader, uPlayedMask) == 8 && offsetof(xSndGroupHeader, uInfoCount) == 12 &&
                  offsetof(xSndGroupHeader, nMaxPlays) == 14 && offsetof(xSndGroupHeader, eSoundCategory) == 17 &&
                  offsetof(xSndGroupHeader, uLastSelected) == 19 && offsetof(xSndGroupHeader, fInnerRadius) == 20 &&
                  offsetof(xSndGroupHeader, fOuterRadius) == 24 && offsetof(xSndGroupHeader, pszGroupName) == 28,
              "group header offsets");

// The entries follow the header.
struct xSndGroup
{
    xSndGroupHeader header;
    xSndGroupInfo* Info() { return reinterpret_cast<xSndGroupInfo*>(this + 1); }
    const xSndGroupInfo* Info() const { return reinterpret_cast<const xSndGroupInfo*>(this + 1); }
};
static_assert(sizeof(xSndGroup) == 32, "a group is its header, then its entries");

constexpr u32 XSND_MAX_GROUPS = 1024;

// The group of an "SGRP" asset id: 0 and unknown ids give the invalid
// handle.
iSndGroupHandle xSndMgrGetSoundGroup(u32 assetId);
// A group built in code, in the scene's runtime pool (null when full).
xSndGroup* xSndMgr_AllocGroup(u8 n);
iSndGroupHandle xSndMgr_GetHandle(xSndGroup* group);
xSndGroup* xSndMgr_GetGroup(iSndGroupHandle handle);
const char* xSndMgr_GetGroupName(iSndGroupHandle handle);
// Forgets every group (scene end) or the group of one record (its
// package was unloaded).
void xSndMgrResetGroups();
void xSndMgrForgetGroup(const void* record);
// Checks an "SGRP" asset of `size` bytes against its format: entries inside
// it, its base type, category, play rule, flags, last choice, radii and the
// entries' volumes and pitches. The fault, or null when there is none.
const char* xSndGroupAssetFault(const void* data, u32 size);
bool xSndGroupAssetValid(const void* data, u32 size);

// (Handles of groups and of sounds are both 32-bit words: the group forms
// of IsPlaying and GetSoundId carry Group in their names.)
u32 xSndMgrGetSoundCount(iSndGroupHandle group);
u32 xSndMgrGetGroupSoundId(iSndGroupHandle group, u32 i);
bool xSndMgrIsGroupPlaying(iSndGroupHandle group);
u8 xSndMgrGetPriority(iSndGroupHandle group, bool streamed, bool looping);
bool xSndMgrIsStream(iSndGroupHandle group);
bool xSndMgrIsLoopedStream(iSndGroupHandle group);
// The entry the group's play rule picks next (its index is also kept as
// uLastSelected); -1 for a group without entries.
s32 xSndGroupChoose(xSndGroup* group);

// The voice for a new sound of the group: within its play limit first,
// then a hardware voice.
xSndVoiceInfo* xSndGetFreeVoiceInfo(iSndGroupHandle group, s32 flags);

#endif
