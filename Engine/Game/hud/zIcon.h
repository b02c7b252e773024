#ifndef ZICON_H
#define ZICON_H

// Icons shown over objects.
// Each entry does nothing until the HUD exists.

#include "xTypes.h"

void zIcon_Update(f32 dt);

// Scene reset: back to the start state; nothing is kept here yet.
void zIcon_Reset();

#endif
