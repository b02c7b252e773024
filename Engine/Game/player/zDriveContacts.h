#ifndef ZDRIVECONTACTS_H
#define ZDRIVECONTACTS_H

// What the driven players' drives (the vehicle's and the ball's) do alike
// with their contact lists: push the target out of what it sinks into, and
// keep a move from popping through the world.

#include "xTypes.h"
#include "xVec3.h"

struct xCollis;
struct xEnv;

// Pushes `target` out by each contact's depenetration: contacts flagged
// for the inner bound only by what exceeds `allowance`, those flagged for
// the outer bound in full.
void zDriveDepenetrate(xVec3& target, const xCollis* collisions, const u32* userFlags, s32 count, f32 allowance);

// When the straight move from `from` to `to` passes through the world,
// keeps the player at `from` and reflects `v` off the surface hit, by
// `reflectVertical` upwards and `reflectHorizontal` across; false when the
// move is clear (or there is no world).
bool zDriveWorldPoppingGuard(const xEnv* env, const xVec3& from, xVec3& to, xVec3& v, f32 reflectVertical,
                             f32 reflectHorizontal);

#endif
