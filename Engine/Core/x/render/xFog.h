#ifndef XFOG_H
#define XFOG_H

// Fog objects and the scene's fog.
// Each entry does nothing until the fog renderer exists.

#include "xTypes.h"

struct xScene;
struct xBase;

void xFogClearFog();

void xFogUpdate(xBase* fog, xScene* sc, f32 dt);

#endif
