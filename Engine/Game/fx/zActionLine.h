#ifndef ZACTIONLINE_H
#define ZACTIONLINE_H

// Action lines.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zActionLineInit();

void zActionLineUpdate(f32 dt);

void zActionLineRender();

#endif
