#ifndef ITIME_H
#define ITIME_H

// Console time: a tick count since start-up read from the console's time
// base (ticks run at the bus clock / 4), conversions of tick differences to
// seconds, and the game time the main loop advances.

#include "xTypes.h"

typedef s64 iTime;

void iTimeInit();
void iTimeExit();
iTime iTimeGet();
// The same clock, for measuring how long work took (the development
// statistics and reports): on the fixed-step clock it never moves time on
// as a read of iTimeGet may, so that what only development builds measure
// leaves the game's frame times as in a release build.
iTime iTimeGetMeasure();
f32 iTimeDiffSec(iTime time);
f32 iTimeDiffSec(iTime t0, iTime t1);
f32 iTimeGetGame();
void iTimeGameAdvance(f32 elapsed);
void iTimeSetGame(f32 time);

// Profiling entry points kept by the console layer; they do nothing here.
void iProfileClear(u32 sceneID);
void iFuncProfileDump();
void iFuncProfileFuncs(s32 bra, s32 ket, f32 dt);
void iInstrProfileDump(char* buffer);

#endif
