#ifndef ZLIGHTNING_H
#define ZLIGHTNING_H

// Lightning.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zLightningInit();

void zLightningUpdate(f32 dt);

void zLightningRender();

// Scene reset: back to the start state; nothing is kept here yet.
void zLightningReset();

#endif
