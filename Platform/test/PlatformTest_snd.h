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

#endif
