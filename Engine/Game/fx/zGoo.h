#ifndef ZGOO_H
#define ZGOO_H

// Goo: level objects the player sinks into. An object joins the scene's
// goo list with a sink depth (zGooAdd, from the goo event) and its model
// wobbles through a goo instance (zFXGoo.h).

#include "xTypes.h"

struct xEnt;

struct zGooParams
{
    f32 depth;      // current sink depth
    f32 orig_depth; // the depth given at add
    xEnt* goo_ent;
};

// Scene init: room for `count` goo objects (count > 0, the list empty).
void zGooInit(s32 count);
// Scene exit: forgets the list.
void zGooExit();
// Makes `ent` goo; true when it is (or already was). Refused without a
// UV-animated surface on its model, or with the list full; a refusal
// leaves the model as it was.
bool zGooAdd(xEnt* ent, f32 depth, s32 freezeGroup);
// True when `ent` is goo; `depth` its sink depth.
bool zGooIs(xEnt* ent, f32& depth, u32 flags);
// The same, for callers that need no depth.
bool zGooIs(const xEnt* ent);
// The melt of the goo instance of `atomic` is over: each goo object of that
// model hears eEventPlatUnpause (0.25, 0, 0, 0).
struct RpAtomic;
void zGooMeltFinished(RpAtomic* atomic);

namespace zGoo_internal
{
s32 used();
}

#endif
