#ifndef MOVIEINTERNAL_H
#define MOVIEINTERNAL_H

// State of the movie kit shared with its test hooks (not for game code).

#include "SDKTypes.h"

namespace movie_internal
{
struct Stats
{
    u32 opens = 0;       // successful opens
    u32 openHandles = 0; // handles not yet closed
    u32 framesDecoded = 0;
    u32 samplesOut = 0; // samples handed to the sound output
    s32 peakOut = 0;    // largest absolute sample after the volume
    u32 aramBytes = 0;  // sound buffer bytes held in ARAM
};

Stats& GetStats();
// Injected faults: the next `opens` opens fail; decoding frame `frame`
// fails (0 = none).
u32& FailOpens();
u32& FailDecodeFrame();
void Reset();
} // namespace movie_internal

#endif
