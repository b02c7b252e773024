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
xSndHandle xSndMgrPlay(iSndGroupHandle group, s32 flags = 0, const xVec3* pos = nullptr, const xVec3* vel = nullptr,
                       xEnt* parent = nullptr, const f32* volume = nullptr, const f32* pitch = nullptr);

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
// Moves a looping sound between its hardware voice and a virtual voice
// (slots 48 to 255, no channel). SetInaudible answers false when the sound
// moved, true when it keeps its hardware voice (a one-shot, a stream, or no
// virtual voice free); SetAudible answers false in every case.
bool xSndMgr_SetInaudible(xSndVoiceInfo* voice);
bool xSndMgr_SetAudible(xSndVoiceInfo* voice);
// The first free virtual voice; with none and stealing allowed, what the
// hardware allocation gives.
xSndVoiceInfo* xSndMgr_GetFreeVirtualVoiceInfo(u32 priority, int flags, bool noSteal);
// The 3-D update of one positional voice: follows its entity or position,
// the doppler factor, the distance to the listener, and the moves between
// hardware and virtual voices. True: let the sound play on a hardware
// voice now.
bool xSndMgr_UpdateVoicePosition(xSndVoiceInfo* voice);
// The position a sound's distance is measured from (player listener mode
// pulls sounds near the camera toward the player).
void xSndMgrProcessSoundPosition(const xVec3* in, xVec3* out);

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

// The listener: which of the two is heard from, how its position springs
// after its matrix, the snap before a scene's first frame and the update
// of each frame.
void xSndMgrSelectListenerMode(xSndListener mode);
void xSndMgrSetListenerSpringType(eSndListenerSpringType type);
void xSndMgr_InitListenerPosition();
void xSndMgr_UpdateListenerPosition(float dt);
// Puts both listeners at `pos`, the spring at rest (tools and tests).
void xSndMgrSetListenerPosition(const xVec3& pos);

// Development aids: `gShowSoundMessages` prints the messages of invalid
// handles, orphaned 3-D sounds and voices moved to virtual ones;
// `gDrawSoundDebug` ("Debugging Options|Draw Sound Debug") lets the debug
// display draw the world view. The tweaks are registered at start-up; the
// debug page (debug mode 8) prints the voice table, the category volumes
// and the playing sounds.
extern bool gShowSoundMessages;
extern bool gDrawSoundDebug;
void xSndMgrAddTweaks();
void xSndMgrDebugRender();
void xSndMgrDebugRenderWorld();

#include "xSndGroup.h"
#include "xSndMixer.h"

#endif
