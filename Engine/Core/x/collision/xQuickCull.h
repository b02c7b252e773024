#ifndef XQUICKCULL_H
#define XQUICKCULL_H

// Quick culling of bounds against a world box.
// Each entry does nothing until quick culling exists.

#include "xTypes.h"

struct xBox;

void xQuickCullInit(const xBox* box);

#endif
