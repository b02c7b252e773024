#ifndef ZGAMEEXTRAS_H
#define ZGAMEEXTRAS_H

// Not built yet: game extras and button-sequence cheats: per-scene
// entry, update and exit. No extra exists, so each does nothing.

#include "xTypes.h"

void zGameExtras_SceneInit();
void zGameExtras_SceneUpdate(f32 dt);
void zGameExtras_SceneExit();
// Resets the extras' cheat and sequence state for a new game.
void zGameExtras_NewGameReset();

#endif
