#ifndef ISND_H
#define ISND_H

// Console sound layer. For now: the sound library's start-up on its ARAM
// area and shutdown, and the hooks the disc-error and reset handlers hold
// (nothing plays yet, so suspending, resuming and killing have no voices
// to act on).

#include "xTypes.h"

void iSndInit();
void iSndExit();
void iSndKill();
void iSndSuspend();
void iSndResume();

// Scene entry of the sound layer once the scene's packages are in.
void iSndInitSceneLoaded();

void iSndSuspendCD(u32 suspend);

#endif
