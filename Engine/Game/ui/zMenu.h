#ifndef ZMENU_H
#define ZMENU_H

// The front-end menu. Not built yet beyond what the outer loop relies on:
// loading, setting up and leaving the menu do nothing, and the menu loop
// picks no scene (0), which the outer loop takes as a new game in the
// configured boot scene. The first pass through the menu ends the first
// boot.

#include "xTypes.h"

// True while the front-end menu loop runs; it never runs yet.
bool zMenuRunning();
// True until the front-end menu has run once.
bool zMenuIsFirstBoot();

void zMenuInitLoad(u32 sceneID);
void zMenuInitSetMode(u32 sceneID);
void zMenuSetup();
// The id of the scene to play; 0 starts a new game.
u32 zMenuLoop(s32 unused);
void zMenuExit();

// Called by the movie player with true before and false after a movie;
// false restarts the menu's frame timing, which comes with the menu loop.
void zMenuPause(bool pause);

#endif
