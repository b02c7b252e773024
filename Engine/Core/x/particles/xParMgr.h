#ifndef XPARMGR_H
#define XPARMGR_H

// The particle manager: owns the particle pool and starts the particle
// layer; the frame's particle work belongs to the emitters and systems.

#include "xTypes.h"

// Start-up: builds the pool and starts the console layer on the first
// call; a later call kills all particles and restarts the console layer.
void xParMgrInit();
// Does nothing: groups give their particles back themselves.
void xParMgrKillAllParticles();
// The console layer's per-frame hook (the save and load screens call it).
void xParMgrUpdate(f32 dt);

#endif
