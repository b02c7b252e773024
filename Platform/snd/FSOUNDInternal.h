#ifndef FSOUNDINTERNAL_H
#define FSOUNDINTERNAL_H

// Sound kit state for the test hooks.

#include "OSThread.h"
#include "SDKTypes.h"

namespace fsound_internal
{
constexpr s32 kStreamThreadPriority = 16;
bool Inited();
OSThread* StreamThread();            // null while the kit is closed
void RaiseStreamError(s32 error);     // the stream thread's next disc read fails
void RaiseUpdateError(s32 error);     // the next FSOUND_Update meets a disc failure
u32 AramBase();
u32 AramSize();
void Reset(); // closes the kit and forgets callbacks and settings
} // namespace fsound_internal

#endif
