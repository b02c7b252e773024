#ifndef ZTRANSIENT_H
#define ZTRANSIENT_H

// Transient hazards. The hazards themselves come with the combat
// subsystem; for now these entries keep the scene's transient registry
// (xTransient) in step with the scene.

#include "xBound.h"
#include "xMath3.h"
#include "xTypes.h"

namespace zTransient
{
void scene_enter();
void scene_exit();
void setup();
void update(f32 dt);
void render();
} // namespace zTransient

namespace zTransient
{
// One hazard whose damage volume overlapped a query.
struct damage_result
{
    f32 damage;
    f32 knockbackAmt;
    xVec3 knockbackDir; // zero: away from the hazard's centre
    s32 source;         // zHitSource
    xBound bound;       // the hazard's volume
};

// The hazards whose damage volumes overlap `box`, at most `max` of them,
// for targets of `targetKind` and hazards of `kindMask`. The hazards come
// with the combat subsystem: none yet.
s32 check_damage(damage_result* results, const xBox& box, s32 max, u32 targetKind, u32 kindMask);

// Scene reset: back to the start state; nothing is kept here yet.
void reset();
} // namespace zTransient

#endif
