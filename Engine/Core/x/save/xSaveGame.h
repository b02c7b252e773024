#ifndef XSAVEGAME_H
#define XSAVEGAME_H

// Not built yet: the save-game system.

#include "xTypes.h"

void xSGStartup();
void xSGShutdown();

#endif
