#ifndef XFFX_H
#define XFFX_H

// Entity effect chains: small per-frame effects an entity carries after its
// move step, kept as a singly linked list of xFFX records. The records and
// the states of the built-in effects come from fixed pools made at scene
// entry, so adding an effect never allocates.

#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xScene;

typedef void (*xFFXEffectCallback)(xEnt* ent, xScene* sc, f32 dt, void* fdata);

constexpr u32 XFFX_ACTIVE = 0x1;

struct xFFX
{
    u32 flags; // XFFX_ACTIVE: runs
    xFFXEffectCallback doEffect;
    void* fdata; // the effect's state; also the key for removal
    xFFX* next;  // next in the chain, or in the free list while pooled
};

// A decaying sine displacement of the entity's frame position.
struct xFFXShakeState
{
    xVec3 disp;           // amplitude: direction and size
    f32 dur;              // minimum duration, seconds
    f32 freq;             // radians per second
    f32 tmr;              // seconds elapsed
    f32 alpha;            // exponential rate of the envelope (negative decays)
    f32 lval;             // envelope-and-sine value applied so far
    xFFXShakeState* next; // free list
};

struct xFFXRotMatchState
{
    s32 lgrounded;
    xVec3 lfup;
    xVec3 lfat;
    xVec3 plfat;
    f32 tmr;
    f32 mrate;
    f32 tmatch;
    f32 rrate;
    f32 trelax;
    f32 max_decl;
    xFFXRotMatchState* next; // free list
};

// Scene entry: each makes its pool of `num` elements from the active heap.
void xFFXPoolInit(u32 num);
void xFFXShakePoolInit(u32 num);
void xFFXRotMatchPoolInit(u32 num);

// Null when the pool is exhausted. The element is not cleared.
xFFX* xFFXAlloc();
void xFFXFree(xFFX* f);
xFFXShakeState* xFFXShakeAlloc();
void xFFXShakeFree(xFFXShakeState* s);

// Activates `f` and puts it at the head of the entity's chain.
void xFFXAddEffect(xEnt* ent, xFFX* f);
// Removes the first element whose fdata is `fdata` and gives it back to its
// pool; false when none matches.
bool xFFXRemoveEffectByFData(xEnt* ent, void* fdata);

// Runs the entity's chain, oldest effect first.
void xFFXApply(xEnt* ent, xScene* sc, f32 dt);
// Runs the elements behind `f`, then `f` itself.
void xFFXApplyOne(xFFX* f, xEnt* ent, xScene* sc, f32 dt);

// The shake effect; removes itself at the first zero crossing after its
// minimum duration.
void xFFXShakeUpdateEnt(xEnt* ent, xScene* sc, f32 dt, void* fdata);

#endif
