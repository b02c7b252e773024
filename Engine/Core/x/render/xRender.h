#ifndef XRENDER_H
#define XRENDER_H

// Scene entry and exit of the renderer.
// Each entry does nothing until the renderer exists.

#include "xTypes.h"

void xRenderSceneEnter();

void xRenderSceneExit();

#endif
