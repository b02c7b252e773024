#ifndef XRENDERSTATE_H
#define XRENDERSTATE_H

// The only road to the blend functions and the z-buffer switches: they are
// set, read and checked here, and the generic state calls below refuse
// them. Also the camera z bias and the alpha-discard switch.

#include "RwRenderState.h"
#include "xTypes.h"

struct RpAtomic;

void xRenderStateBlendModesSet(s32 src, s32 dest);
void xRenderStateZModesSet(s32 zwrite, s32 ztest);
void xRenderStateBlendAndZModesSet(s32 src, s32 dest, s32 zwrite, s32 ztest);
// Either pointer may be null.
void xRenderStateBlendModesGet(s32* src, s32* dest);

// The generic state calls: source and destination blend, z write and z
// test are refused (nothing is set); every other state goes to the kit.
void RwRenderStateSetWrapper(RwRenderState state, s32 value);
s32 RwRenderStateGetWrapper(RwRenderState state, void* value);

// 0 when the states hold the expected values, else 1.
s32 xRenderStateCheckBlendModes(s32 src, s32 dest);
s32 xRenderStateCheckState(RwRenderState state, u32 expected);

// Moves the current camera's clip planes by bias x 0.005; must be reset
// before the next bias.
void xRenderStateSetZBias(f32 bias);
void xRenderStateResetZBias();

// Discards pixels whose alpha is below `ref` (taken modulo 256); 0 lets
// every pixel pass.
void xRenderStateSetAlphaDiscard(s32 ref);
void xRenderStateResetAlphaDiscard();

// Brackets around untextured atomics and immediate drawing (the scene's
// are in xRender.h); this platform needs nothing there.
void xRenderFixUntexturedBegin(RpAtomic* atomic);
void xRenderFixUntexturedEnd(RpAtomic* atomic);
void xRenderFixIMBegin();
void xRenderFixIMEnd();

#endif
