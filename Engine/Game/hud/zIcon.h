#ifndef ZICON_H
#define ZICON_H

// Icons shown over objects: the interaction icon that fades in as the
// camera comes near an interaction a player may use.

#include "xMath3.h"
#include "xTypes.h"

enum zInteractionType : s32;

void zIcon_Update(f32 dt);

// Scene reset: back to the start state; nothing is kept here yet.
void zIcon_Reset();

// The icon's new opacity one frame on. Hidden, the target is 0; shown, it
// is 0.75 within one unit of the camera, falling linearly in the squared
// distance to 0 at `maxDist`. The opacity moves towards the target by at
// most 1.0 x dt up and 2.0 x dt down and stays within [0, 1].
f32 zIcon_GetNewAlpha(f32 alpha, f32 dt, const xVec3& position, bool show, f32 maxDist);

// Draws the interaction icon of `type` at `matrix` with opacity 255 x alpha.
// For now it draws nothing.
void zIcon_Render(const xMat4x3& matrix, f32 alpha, zInteractionType type);

#endif
