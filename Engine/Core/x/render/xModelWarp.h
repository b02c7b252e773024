#ifndef XMODELWARP_H
#define XMODELWARP_H

// Model warping.
// Each entry does nothing until the model renderer exists.

#include "xTypes.h"

void xModelWarpSceneEnter();

void xModelWarpSceneExit();

#endif
