#ifndef XSNDMGR_H
#define XSNDMGR_H

// Sound manager: the one place through which the game makes sound. A
// caller plays a sound group (an "SGRP" asset, or a group built in code)
// and gets a handle; a handle goes stale by itself when its sound ends or
// its voice is reused, and every operation accepts a stale or invalid
// handle. Categories are paused, resumed and stopped as a whole.

#include "xSnd.h"
#include "xTypes.h"

struct xBase;
struct xEnt;
struct xVec3;

void xSndMgrInit();
void xSndMgrExit();
void xSndMgrSceneInit();
void xSndMgrUpdatePreScene();
void xSndMgrUpdate(float dt);
void xSndMgrSceneExit();
void xSndMgr_SetInitFlag(bool on);
bool xSndMgr_IsInited();

// Sound categories 0 to 6; -3 names every category, -2 every one but 4.
constexpr short k_XSNDMGR_NUM_CATEGORIES = 7;

// The handle of no sound; every sound operation accepts it.
constexpr u32 k_XSNDMGR_INVALID_HANDLE = XSNDMGR_INVALID_SND_HANDLE;

// Plays one sound of a group; the invalid handle when nothing plays.
xSndHandle xSndMgrPlay(iSndGroupHandle group, s32 flags = 0, const xVec3* pos = nullptr,
                       const xVec3* vel = nullptr, xEnt* parent = nullptr, const f32* volume = nullptr,
                       const f32* pitch = nullptr);

// Handle operations.
void xSndMgrStop(xSndHandle& handle);
void xSndMgrPause(xSndHandle& handle, bool pause);
bool xSndMgrIsPlaying(xSndHandle& handle);
u32 xSndMgrGetSoundId(xSndHandle& handle);
bool xSndMgrIsLooping(xSndHandle& handle);
bool xSndMgrIsStreamed(xSndHandle& handle);
bool xSndMgrIsReady(xSndHandle& handle);
// Volume 0..1, times the group entry's volume when relative.
void xSndMgrSetVolume(xSndHandle& handle, f32 volume, bool relative);
// The caller's volume of the sound (before the mixer), 0 when none.
f32 xSndMgrGetVolume(xSndHandle& handle);
void xSndMgrChangeAttachedPosition(xSndHandle& handle, const xVec3* pos);
void xSndMgrStartStereo(xSndHandle left, xSndHandle right);
// Stops every voice that follows the entity.
void xSndMgrStopChildren(xBase* owner);

// Voices through handles (the back end moves sounds between voices).
xSndVoiceInfo* xSndMgrGetVoice(xSndHandle handle);
u8 xSndMgrGetVoiceIndex(xSndHandle handle);
s32 xSndMgrAllocRef(u32 id, u32 voiceIndex);
void xSndMgrFreeRef(xSndHandle handle);
void xSndMgrUpdateRef(xSndHandle handle, u32 voiceIndex);
// Stops a voice (its channel or stream), clears it and frees its handle
// when asked.
void xSndMgr_Stop(xSndVoiceInfo* voice, bool freeRef);
// Moves a looping sound that lost its channel to a virtual voice; false
// when no virtual voice is free.
bool xSndMgr_SetInaudible(xSndVoiceInfo* voice);

// Category operations.
void xSndMgrStopSounds(short category, bool keepPaused, bool noWait);
void xSndMgrStopPausedSounds(short category);
void xSndMgrPauseSounds(short category, bool pause, bool keep);
void xSndMgrCutscenePause(short category, bool pause, bool keep);
void xSndMgr_SetPaused(short category, bool paused);
bool xSndMgrIsPaused(short category);
bool xSndMgrIsDialogPlaying();
void xSndMgrSetDialogPlaying(bool playing);
bool xSndMgrDoesEffects(short category);

// The environment effect on the game's sounds (the reverb send).
enum xSndEffect
{
    xSndEffect_NONE = 0,
    xSndEffect_CAVE = 1
};
xSndEffect xSndMgrGetEffect();
void xSndMgrSetEffect(xSndEffect effect);

// The listener's position (the scene's camera or player sets it).
void xSndMgrSetListenerPosition(const xVec3& pos);

#include "xSndGroup.h"
#include "xSndMixer.h"

#endif
