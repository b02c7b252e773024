#ifndef XLIGHT_H
#define XLIGHT_H

// Scene lights and local environment lights.
// Each entry does nothing until scene lights exists.

#include "xTypes.h"

struct xEnv;

void xLightSceneInit();

void xLightSceneExit();

void xLightResolveLinks();

void xLightUpdateAll(f32 dt);

void xLightAddLocalEnv(xEnv* env);

void xLightRemoveLocalEnv(xEnv* env);

void xLightPrepLocal();

void xLightRenderAll();

void xLightDebugRender();

// Scene reset: back to the start state; nothing is kept here yet.
void xLightSceneReset();

#endif
