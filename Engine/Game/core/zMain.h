#ifndef ZMAIN_H
#define ZMAIN_H

// The main module: globals the platform layer reads and start-up steps.

#include "xTypes.h"

// Video mode: 0 NTSC, 1 PAL. Set while the configuration file is read.
extern s32 gVidMode;

void zMainSetNTSC();
void zMainSetPAL();

// Start-up of the output manager: the global threshold and the program's
// channels. `main` calls it once, right after the platform start-up.
void zMainOutputMgrSetup();

#endif
