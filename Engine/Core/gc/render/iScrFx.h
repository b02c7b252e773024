#ifndef ISCRFX_H
#define ISCRFX_H

// Console part of the screen effects.
// Each entry does nothing until the screen effects exists.

#include "xTypes.h"

void iScrFxBegin();

void iScrFxEnd();

#endif
