#ifndef ZPLATFORMPADDLE_H
#define ZPLATFORMPADDLE_H

// Paddle platforms: a wheel or flipper that turns about its own vertical
// axis between up to six set orientations on level events, with an
// acceleration and a deceleration ramp, or gives a short nudge without
// changing its orientation. States: 0 at rest on orient[ctr], 1 turning
// backward, 2 turning forward (also the snap to an orientation), 3 nudging
// backward, 4 nudging forward.

#include "xTypes.h"

struct zPlatform;
struct xEnt;

constexpr s32 k_PADDLE_MAX_ORIENT = 6;
constexpr u32 k_PADDLE_WRAPS = 0x4;
constexpr f32 k_PADDLE_NUDGE_TIME = 0.2f;

// The asset's count of orientations kept to 1..6, and an index kept inside it.
s32 zPlatformPaddle_Count(const zPlatform* plat);
s32 zPlatformPaddle_ClampIndex(const zPlatform* plat, s32 index);

// Starts a turn (nudge 0) or a nudge toward dir's sign.
void zPlatform_PaddleStartRotate(xEnt* plat, s32 dir, s32 nudge);
// The angle in degrees at remaining time t; times receives the durations of
// the acceleration, constant-speed and deceleration phases.
f32 SolvePaddleMotion(zPlatform* plat, f32* times, f32 t);
// eEventRun: param[0] the direction, param[1] the nudge flag, or with
// direction 0 the orientation to snap to. Nothing without parameters.
void zPlatformPaddle_Run(zPlatform* plat, const f32* param);
// Setup and reset: stands on the start orientation at the next update.
void zPlatformPaddle_Reset(zPlatform* plat);
// One frame of the turn.
void zPlatformPaddle_Update(zPlatform* plat, f32 dt);

#endif
