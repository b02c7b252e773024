#ifndef XFONT_H
#define XFONT_H

// Not built yet: fonts. The font system starts once the font package is
// in; the top-of-screen text is drawn once a frame. With no font there is
// nothing to set up or draw.

#include "xTypes.h"

namespace xfont
{
void init();
}
void xFontPrintTopText();

#endif
