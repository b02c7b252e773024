#ifndef XPROJECTEDTEXTURE_H
#define XPROJECTEDTEXTURE_H

// Not built yet: projected textures.

#include "xTypes.h"

void xProjectedTextureStartup();
void xProjectedTextureShutdown();

#endif
