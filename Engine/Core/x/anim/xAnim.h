#ifndef XANIM_H
#define XANIM_H

// Animation system. So far only the entries the scene calls when it
// starts: the system start-up and the animation-player pool. Neither has
// anything to set up until animation playback arrives.

#include "xMemMgr.h"
#include "xTypes.h"

void xAnimInit();
// Sets up the pool of animation players of a scene: `count` players with
// `singles` single-animation slots each, blend flags and at most
// `effectMax` effects per player.
void xAnimPoolInit(xMemPool* pool, u32 count, u32 singles, u32 blendFlags, u32 effectMax);

void xAnimTempTransitionInit(u32 count);

void xAnimTempStateInit(u32 count);

#endif
