#ifndef XSCENEDEBUG_H
#define XSCENEDEBUG_H

// Development displays of scene queries.
// Each entry does nothing until the scene queries exists.

#include "xTypes.h"

void xSceneDebugUpdate(f32 dt);

#endif
