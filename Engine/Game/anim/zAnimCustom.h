#ifndef ZANIMCUSTOM_H
#define ZANIMCUSTOM_H

// Custom animations played by the game.
// Each entry does nothing until the animation system exists.

#include "xTypes.h"

void zAnimCustomInit(s32 count);

void zAnimCustomClear();

void zAnimCustomUpdate();

// Scene reset: back to the start state; nothing is kept here yet.
void zAnimCustomReset();

#endif
