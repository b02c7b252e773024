#ifndef ZICON_H
#define ZICON_H

// Icons shown over objects.
// Each entry does nothing until the HUD exists.

#include "xTypes.h"

void zIcon_Update(f32 dt);

#endif
