#ifndef XSHADOW_H
#define XSHADOW_H

// Shadow renderer start-up. Nothing to set up until the shadow renderer
// exists; the graphics start-up calls it twice.

#include "xTypes.h"

void xShadowInit();

// Simple (blob) shadows: set up once by the outer loop.
void xShadowSimple_Init();

void xShadowSimple_Reset();

void xShadowManager_Init(s32 numEnts, s32 numCasters, s32 numLevels);

void xShadowManager_PreRender();

void xShadowManager_Render();

void xShadowSimple_Render();

#endif
