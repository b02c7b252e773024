#ifndef ZDISPATCHER_H
#define ZDISPATCHER_H

// Dispatcher objects: the level objects through which level data reaches
// game-wide settings. So far only the world/task table read from the
// configuration file, by which other code finds a scene's world and task.

#include "xTypes.h"

struct xIniFile;

constexpr s32 ZDSP_NUM_WORLDS = 20;
constexpr s32 ZDSP_NUM_TASKS = 10;

struct zDispatcherWorld
{
    char code[3];                     // two-character world code
    char task[ZDSP_NUM_TASKS][5];     // four-character scene id of each task
};

extern zDispatcherWorld zDispatcherWorlds[ZDSP_NUM_WORLDS];
// Current warp selection.
extern s16 currentWorld;
extern s16 currentTask;
extern s16 currentPointer;

// Reads the keys Menu01 to Menu20.
void zDispatcherParseINI(xIniFile* ini);
// 1-based world and task of the first task whose id is `sceneID`; both 0
// when none is.
void zDispatcher_FindWorldTask(u32 sceneID, s32& world, s32& task);

struct zScene;
struct xBase;

void zDispatcher_scenePrepare();

void zDispatcher_sceneFinish();

void zDispatcher_InitDep(xBase* dispatcher, zScene* s);

// Start-up and shutdown of the dispatcher service (the world and task
// tables stay as the configuration file left them).
void zDispatcher_Startup();
void zDispatcher_Shutdown();

#endif
