#ifndef XPROJECTEDTEXTURE_H
#define XPROJECTEDTEXTURE_H

// Start-up and shut-down hooks of projected textures; this platform has
// nothing to set up.

#include "xTypes.h"

void xProjectedTextureStartup();
void xProjectedTextureShutdown();

#endif
