#ifndef FSOUND_H
#define FSOUND_H

// The sound kit: start-up, shutdown and the console's disc-status
// callbacks. The kit runs a stream thread of its own (priority 16) that
// refills streams when FSOUND_Update signals it; when one of its disc
// reads fails it calls the disc-status callback on that thread, and a
// failure met inside FSOUND_Update calls the update-time callback on the
// caller's thread. Samples, channels and streams come later.

#include "SDKTypes.h"

typedef void (*FSOUND_DVDSTATUSCALLBACK)(s32 error);

void FSOUND_GC_SetDvdStatusCallback(FSOUND_DVDSTATUSCALLBACK callback);
void FSOUND_GC_SetUpdateDvdStatusCallback(FSOUND_DVDSTATUSCALLBACK callback);

// Version of the kit's interface.
constexpr f32 FSOUND_VERSION = 3.74f;
f32 FSOUND_GetVersion();

// The ARAM area for sample data; refused after FSOUND_Init.
bool FSOUND_SetAramBlock(u32 address, u32 size);
bool FSOUND_SetMixer(s32 mixer);
// All kit bookkeeping lives in `pool` (len bytes); the allocation hooks
// are used only without a pool. Refused after FSOUND_Init.
typedef void* (*FSOUND_ALLOCCALLBACK)(u32 size);
typedef void* (*FSOUND_REALLOCCALLBACK)(void* ptr, u32 size);
typedef void (*FSOUND_FREECALLBACK)(void* ptr);
bool FSOUND_SetMemorySystem(void* pool, s32 len, FSOUND_ALLOCCALLBACK useralloc, FSOUND_REALLOCCALLBACK userrealloc,
                            FSOUND_FREECALLBACK userfree);
bool FSOUND_SetMaxHardwareChannels(s32 max);
// Starts the kit and its stream thread.
bool FSOUND_Init(s32 mixrate, s32 maxsoftwarechannels, u32 flags);
void FSOUND_Close();
void FSOUND_3D_SetRolloffFactor(f32 rolloff);
void FSOUND_SetSpeakerMode(u32 speakermode);
// Bytes of the pool in use now, and the most ever in use.
void FSOUND_GetMemoryStats(u32* currentalloced, u32* maxalloced);
// Runs the kit once a frame: reports a pending update-time disc failure
// and wakes the stream thread.
void FSOUND_Update();

#endif
