#ifndef XFXHIGHDYNAMICRANGE_H
#define XFXHIGHDYNAMICRANGE_H

// Not built yet: the high dynamic range glow pass.

#include "xTypes.h"

void xFXHighDynamicRangeInit();

struct RwCamera;

void xFXHighDynamicRangeSceneEnter();

void xFXHighDynamicRangeSceneExit();

void xFXHighDynamicRangeSetBackgroundDefault(s32 glow, s32 darken, bool reset);
// Background glow and darken levels blended in over `seconds`; -1 leaves a
// level as it is.
void xFXHighDynamicRangeSetBackground(s32 glow, s32 darken, f32 seconds);

void xFXHighDynamicRangeUpdate(f32 dt);

void xFXHighDynamicRangeStartRender();

void xFXHighDynamicRangeRender(RwCamera* camera);

// Scene reset: back to the start state; nothing is kept here yet.
void xFXHighDynamicRangeReset();

#endif
