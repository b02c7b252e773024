#ifndef IDRAW_H
#define IDRAW_H

// Console drawing: the display offset and immediate drawing brackets.
// Each entry does nothing until the console renderer exists.

#include "xTypes.h"

void iDrawSetDisplayOffset(f32 x, f32 y);

void iDrawBegin();

void iDrawEnd();

#endif
