#ifndef FSOUNDINTERNAL_H
#define FSOUNDINTERNAL_H

// Sound kit state shared by its files and the test hooks.

#include "OSThread.h"
#include "SDKTypes.h"

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;

namespace fsound_internal
{
constexpr s32 kStreamThreadPriority = 16;
constexpr u32 kDefaultPoolBytes = 0xD2000;
bool Inited();
OSThread* StreamThread();          // null while the kit is closed
void RaiseStreamError(s32 error);  // the stream thread's next disc read fails
void RaiseUpdateError(s32 error);  // the next FSOUND_Update meets a disc failure
s32 TakeStreamError();             // the stream thread: a raised failure, 0 for none
void ReportStreamError(s32 error); // the stream thread: calls the disc-status callback
void WakeStreamThread();           // the stream thread refills at its next turn
u32 AramBase();
u32 AramSize();
f32 Rolloff();
void Reset(); // closes the kit and forgets callbacks, settings and hooks

// The kit over the mixer (FSOUNDKit.cpp, with its channels, banks and
// streams beside it).
bool KitStart(void* pool, u32 poolBytes, u32 aramBase, u32 aramSize, s32 channels);
void KitStop();
void KitUpdate();     // on the caller's thread, each FSOUND_Update
void KitStreamWork(); // on the stream thread, each time it wakes
void KitSpeakerMode(u32 mode);
void KitMemoryStats(u32* current, u32* high);
void KitForgetHigh();

// Test hooks.
struct Hooks
{
    s32 failInit = 0;         // the next FSOUND_Init calls fail
    bool failVersion = false; // FSOUND_GetVersion answers an old version
    u32 bankDelay = 0;        // polls a finished bank still answers -2
    u32 streamDelay = 0;      // updates a file stream stays -2 past its header
    s32 failOpens = 0;        // the next bank or stream opens fail (-3)
    s32 forceRaw = -1;        // the next play goes onto this raw channel
};
Hooks& GetHooks();

struct ChannelView
{
    bool used = false;
    bool playing = false;
    bool paused = false;
    s32 handle = -1;
    s32 head = -1;
    s32 subchannels = 0;
    s32 volume = 0;
    s32 pan = 0;
    s32 frequency = 0;
    s32 priority = 0;
    u32 loopMode = 0;
    bool is3d = false;
    f32 pos[3] = {};
    f32 minDistance = 0;
    f32 maxDistance = 0;
    s32 level0 = 0;
    s32 level1 = 0;
    f32 gainLeft = 0;
    f32 gainRight = 0;
    FSOUND_SAMPLE* sample = nullptr;
    FSOUND_STREAM* stream = nullptr;
};
bool InspectChannel(s32 raw, ChannelView* out);
bool StealChannel(s32 raw); // another sound takes the channel
bool EndChannel(s32 raw);   // the channel's sound ends now
s32 ReverbUnits();          // reverb units set up
} // namespace fsound_internal

#endif
