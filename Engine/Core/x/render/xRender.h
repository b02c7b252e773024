#ifndef XRENDER_H
#define XRENDER_H

// Scene entry and exit of the renderer; this platform needs nothing there.

#include "xTypes.h"

void xRenderSceneEnter();

void xRenderSceneExit();

#endif
