#ifndef ZNILOPUNCHSTREAK_H
#define ZNILOPUNCHSTREAK_H

// The light streak behind the main character's punching hand: one ribbon
// borrowed from the scene's ribbon pool while a streak row's window is
// open, its joints laid from the cached hand samples and carried with the
// character.

#include "xFXRibbon.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEntFrame;

namespace zNiloPunchStreak
{
// Builds the streak's look (its texture found by name); at the character's
// set-up.
void Setup();
// Every scene set-up: forgets the ribbon without giving it back.
void Reset();
// The window has opened: a fresh ribbon from the pool.
void Start();
// The window is about to close: no further joints.
void Stop();
// Lays joints from `count` model-space hand samples (`prev` the one before
// them, or null) spread over the frame's movement; straightens and
// carries the joints already laid.
void Update(const xMat4x3* samples, u32 count, const xMat4x3* prev, const xEntFrame& frame, const xVec3& view, f32 dt);

xFXRibbon::ribbon* Ribbon();
bool Running();
const xFXRibbon::config& Config();
} // namespace zNiloPunchStreak

#endif
