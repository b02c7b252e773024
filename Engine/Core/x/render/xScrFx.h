#ifndef XSCRFX_H
#define XSCRFX_H

// Screen effects. So far only the letterbox bars' size and alpha, which the
// configuration file sets.

#include "xTypes.h"

// Size in lines of a 480-line screen; kept scaled to the frame buffer.
void xScrFxLetterBoxSetSize(f32 size);
void xScrFxLetterBoxSetAlpha(u8 alpha);
// The bar size as a fraction of the screen height.
f32 xScrFxLetterBoxGetSizeInScreenPercent();

#endif
