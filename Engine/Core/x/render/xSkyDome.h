#ifndef XSKYDOME_H
#define XSKYDOME_H

// Not built yet: sky domes.

#include "xTypes.h"

void xSkyDome_Setup();

void xSkyDome_Render();

#endif
