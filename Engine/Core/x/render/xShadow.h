#ifndef XSHADOW_H
#define XSHADOW_H

// Shadow renderer start-up. Nothing to set up until the shadow renderer
// exists; the graphics start-up calls it twice.

void xShadowInit();

#endif
