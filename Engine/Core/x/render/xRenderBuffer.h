#ifndef XRENDERBUFFER_H
#define XRENDERBUFFER_H

// Not built yet: the render buffer of the renderer.

#include "xTypes.h"

void xRenderBufferInit();

#endif
