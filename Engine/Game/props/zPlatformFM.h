#ifndef ZPLATFORMFM_H
#define ZPLATFORMFM_H

// Scripted motion of FM platforms: 17 channels that level events start
// (translate along a local or world axis, rotate about one, turn to a set
// orientation, scale uniformly or along one axis). Each runs for its time
// with an acceleration and a deceleration ramp, and the platform tells
// itself when a channel is done so the level's links can chain the next
// move. When a channel finishes the matrix is snapped to a 0.01 grid and
// re-orthonormalised, so long chains do not drift.

#include "xMath3.h"
#include "xTypes.h"

struct zPlatform;
struct xScene;

constexpr u32 k_PLATFM_CHANNELS = 17;

struct zPlatFMRunTime
{
    u32 flags;                           // bit i while channel i runs
    f32 tmrs[k_PLATFM_CHANNELS];         // remaining time
    f32 ttms[k_PLATFM_CHANNELS];         // total time
    f32 atms[k_PLATFM_CHANNELS];         // remaining time at which acceleration ends
    f32 dtms[k_PLATFM_CHANNELS];         // remaining time at which deceleration begins
    f32 vms[k_PLATFM_CHANNELS];          // top speed
    f32 dss[k_PLATFM_CHANNELS];          // change still to go
    f32 total_change[k_PLATFM_CHANNELS]; // the whole change of the current or last run
    xQuat startQuat;
    xQuat destQuat;
    // Channels set up since this frame's amounts were taken (a done event
    // starting the next move): their time starts with the next frame.
    u32 fresh;
};

// The start and done events of each channel.
struct zPlatFMEvents
{
    u32 start;
    u32 done;
};
extern const zPlatFMEvents zPlatFMEventsTable[k_PLATFM_CHANNELS];

// The channel state of a new FM platform, from the scene's active heap.
zPlatFMRunTime* zPlatFM_Create();
// All channels idle; both orientations from the model's matrix.
void zPlatFM_Reset(zPlatform* plat);
// Starts channel `index`: param = (change, total, acceleration,
// deceleration), or (total, acceleration, deceleration) for the turn to an
// orientation. A total time of 0 or less starts nothing.
void zPlatFM_EventSetup(zPlatform* plat, const f32* param, s32 index, u32 mask);
// One frame of every running channel.
void zPlatFM_Update(zPlatform* plat, xScene* sc, f32 dt);
// The FM events of the platform handler; returns false for other events.
bool zPlatFM_Event(zPlatform* plat, u32 event, const f32* param);
// The integral of a channel's speed profile over one frame in units of its
// top speed: the part of [tm - dt, tm] above 0, tm the remaining time.
f32 zPlatFM_ProfileIntegral(f32 total, f32 accelEnd, f32 decelStart, f32 tm, f32 dt);

#endif
