#ifndef ZSAVELOAD_H
#define ZSAVELOAD_H

// Not built yet: the save and load screens: the autosave check of the
// frame and the screens' own loops. No save or load can be under way yet.

#include "xTypes.h"

// The scene id a load screen answers when nothing was loaded ("0000").
constexpr u32 k_ZSAVELOAD_NO_SCENE = 0x30303030;

void zSaveLoadAutoSaveUpdate();
// Runs the save screen until it finishes; non-zero when a save was made.
// Without the save screen nothing is saved.
s32 zSaveLoad_SaveLoop();
// Runs the load screen until it finishes and returns the scene id to start,
// k_ZSAVELOAD_NO_SCENE for none. Without the load screen nothing loads.
u32 zSaveLoad_LoadLoop();

#endif
