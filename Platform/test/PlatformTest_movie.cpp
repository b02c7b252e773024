/*
 * Returns the movie player to a known state for tests, injects failures and reports its counters.
 */
#include "PlatformTest_movie.h"

#include "Bink.h"
#include "MovieInternal.h"

void PlatformTest_MovieReset()
{
    movie_internal::Reset();
    // The memory, sound system and track settings are cleared through Bink's own calls, in
    // addition to the internal reset.
    BinkSetMemory(nullptr, nullptr);
    BinkSetSoundSystem(nullptr, nullptr);
    BinkSetSoundTrack(0, nullptr);
}

void PlatformTest_MovieFailOpens(u32 count)
{
    movie_internal::FailOpens() = count;
}

void PlatformTest_MovieFailDecodeAt(u32 frame)
{
    movie_internal::FailDecodeFrame() = frame;
}

PlatformTest_MovieStats PlatformTest_MovieGetStats()
{
    const movie_internal::Stats& s = movie_internal::GetStats();
    // Copied by position, so the result is a snapshot that later decoding does not change.
    return {s.opens, s.openHandles, s.framesDecoded, s.samplesOut, s.peakOut, s.aramBytes};
}
