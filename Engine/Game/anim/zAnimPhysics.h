#ifndef ZANIMPHYSICS_H
#define ZANIMPHYSICS_H

// The root motion an animation gives an entity: the first single's yaw and
// displacement since the last call, turned into the frame's rotation and
// its move this update (in the frame's own axes), then used up. A state
// whose file carries the no-gravity flag also stops the frame's vertical
// speed.

#include "xMath3.h"

struct xModelInstance;
struct xEntFrame;

// Applies and clears the motion; false (nothing changed) when the model has
// no animation, there is no frame or the single holds no new motion. `moved`
// (when set) receives the displacement added to the frame.
bool zAnimApplyPhysics(xModelInstance* model, xEntFrame* frame, xVec3* moved = nullptr);

#endif
