#ifndef XFX_H
#define XFX_H

#include "xTypes.h"

// Screen-effect system start-up. Nothing to set up until the effects
// exist; the graphics start-up calls it twice and only the first call
// counts.

void xFXInit();
// How many times start-up has really set up (0 or 1).
s32 xFXInitDone();

#endif
