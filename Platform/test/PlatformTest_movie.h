#ifndef PLATFORMTEST_MOVIE_H
#define PLATFORMTEST_MOVIE_H

// Test hooks of the movie kit substitute. Linked by tests only.

#include "SDKTypes.h"

// Forgets injected faults and counters; the installed memory and sound
// hooks go back to the kit's defaults.
void PlatformTest_MovieReset();
// The next `count` opens fail as if the file could not be read.
void PlatformTest_MovieFailOpens(u32 count);
// BinkDoFrame fails on this frame number (0: never).
void PlatformTest_MovieFailDecodeAt(u32 frame);

struct PlatformTest_MovieStats
{
    u32 opens;
    u32 openHandles;
    u32 framesDecoded;
    u32 samplesOut;
    s32 peakOut;
    u32 aramBytes;
};
PlatformTest_MovieStats PlatformTest_MovieGetStats();

#endif
