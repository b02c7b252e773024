#ifndef XSNDMGR_H
#define XSNDMGR_H

// Sound manager: start and stop. For now start-up only brings the sound
// library up on its auxiliary memory (through iSndInit); voices, groups
// and the mixer come with the audio subsystem.

#include "xTypes.h"

void xSndMgrInit();
void xSndMgrExit();

// Sound categories 0 to 6; -3 names every category, -2 every one but 4.
constexpr short k_XSNDMGR_NUM_CATEGORIES = 7;

// Pauses or resumes the playing voices of a category, then sets the
// category's paused mark (kept for sounds started later) to pause && keep.
void xSndMgrPauseSounds(short category, bool pause, bool keep);
// Stops the voices of a category.
void xSndMgrStopSounds(short category, bool keepPaused, bool noWait);
void xSndMgr_SetPaused(short category, bool paused);
// Around a cutscene: pauses or resumes the looping sounds of a category and
// stops its other sounds when pausing (the cutscene's own category 5 is
// left alone), then sets the category's paused mark to pause && keep.
void xSndMgrCutscenePause(short category, bool pause, bool keep);
bool xSndMgrIsPaused(short category);

struct xIniFile;
// Reads the sound manager's keys of the configuration file.
void xSndMgr_ParseINI(xIniFile* ini);

// The frame's update (voices, listeners, 3-D); before a scene's first frame;
// at scene entry once its sound assets are in. Voices and listeners come
// with the audio subsystem; until then there is nothing to update.
void xSndMgrUpdate(float dt);
void xSndMgrUpdatePreScene();
void xSndMgrSceneInit();

struct xBase;

void xSndMgrSceneExit();

void xSndMgrStopChildren(xBase* owner);

u32 xSndMgrGetSoundGroup(const char* name);

struct xVec3;
struct xEnt;

// The handle of no sound; every sound operation accepts it.
constexpr u32 k_XSNDMGR_INVALID_HANDLE = 0xFFFFFFFF;

// Plays one sound of a group and returns its handle, the invalid handle
// when nothing plays. Voices come with the audio subsystem; until then
// nothing plays.
u32 xSndMgrPlay(u32 group, s32 flags = 0, const xVec3* pos = nullptr, const xVec3* vel = nullptr,
                xEnt* parent = nullptr, const f32* volume = nullptr, const f32* pitch = nullptr);
// Stops the sound if the handle still finds it; the handle becomes invalid.
void xSndMgrStop(u32& handle);
// Whether the sound a handle finds loops, or streams from disc; false for a
// handle that finds no sound (no voices play yet).
bool xSndMgrIsLooping(u32& handle);
bool xSndMgrIsStreamed(u32& handle);

// The environment effect on the game's sounds. Until the audio subsystem
// arrives it is only stored.
enum xSndEffect
{
    xSndEffect_NONE = 0,
    xSndEffect_CAVE = 1
};
xSndEffect xSndMgrGetEffect();
void xSndMgrSetEffect(xSndEffect effect);

#endif
