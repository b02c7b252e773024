#ifndef XFX_H
#define XFX_H

// Screen-effect system start-up. Nothing to set up until the effects
// exist; the graphics start-up calls it twice.

void xFXInit();

#endif
