#ifndef PLATFORMTEST_SND_H
#define PLATFORMTEST_SND_H

// Test hooks of the sound kit. Linked by tests only.

#include "OSThread.h"
#include "SDKTypes.h"

// Closes the kit (its stream thread ends) and forgets callbacks.
void PlatformTest_SndReset();
// The stream thread's next disc read fails with `error`: it wakes and
// calls the disc-status callback on its own thread.
void PlatformTest_SndRaiseStreamDiscError(s32 error);
// The next FSOUND_Update meets a disc failure and calls the update-time
// callback.
void PlatformTest_SndRaiseUpdateDiscError(s32 error);
OSThread* PlatformTest_SndStreamThread();
bool PlatformTest_SndInited();
u32 PlatformTest_SndAramBase();
u32 PlatformTest_SndAramSize();

// Faults: the next `count` FSOUND_Init calls fail; FSOUND_GetVersion
// answers an old version; the next `count` bank or stream opens fail
// (open state -3).
void PlatformTest_SndFailInit(s32 count);
void PlatformTest_SndFailVersion(bool fail);
void PlatformTest_SndFailOpens(s32 count);
// Delays: a loaded bank answers -2 for `polls` more polls of its open
// state; a file stream stays -2 for `updates` more updates after its
// header came in.
void PlatformTest_SndDelayBankOpen(u32 polls);
void PlatformTest_SndDelayStreamOpen(u32 updates);
// The next play goes onto raw channel `raw` (whatever plays there is
// stolen).
void PlatformTest_SndForceNextChannel(s32 raw);
// Another sound takes raw channel `raw`: the old handle reads as gone.
bool PlatformTest_SndStealChannel(s32 raw);
// The sound on raw channel `raw` ends now.
bool PlatformTest_SndEndChannel(s32 raw);
// What raw channel `raw` holds.
struct PlatformTest_SndChannel
{
    bool used;
    bool playing;
    bool paused;
    s32 handle; // of the sound on it, -1 for none
    s32 subchannels;
    s32 volume;
    s32 pan;
    s32 frequency;
    s32 priority;
    u32 loopMode;
    bool is3d;
    f32 pos[3];
    f32 minDistance;
    f32 maxDistance;
    s32 level0;
    s32 level1;
    f32 gainLeft; // the mixer voice's gains
    f32 gainRight;
    const void* sample;
    const void* stream;
};
bool PlatformTest_SndInspectChannel(s32 raw, PlatformTest_SndChannel* out);
s32 PlatformTest_SndReverbUnits();
// The high-water mark starts again from the memory in use now.
void PlatformTest_SndForgetHighWater();

#endif
