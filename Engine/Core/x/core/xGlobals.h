#ifndef XGLOBALS_H
#define XGLOBALS_H

// The engine globals record. The game's own globals extend it; `xglobals`
// points to the one in use (null until the game sets it up). Fields are
// added here as the modules that keep them arrive.

#include "xTypes.h"

struct xGlobals
{
    u32 dumpCutscene; // a cutscene is being dumped to files frame by frame
    u8 skipAsserts;   // failed assertions do not wait at the prompt
    s32 MemTrackingLvl;             // memory usage log: 1 scene start/end lines, 2 every tagged allocation
    char MemTrackLogFileName[128];  // memory usage log file name
};

extern xGlobals* xglobals;

#endif
