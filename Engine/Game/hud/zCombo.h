#ifndef ZCOMBO_H
#define ZCOMBO_H

// Combo counters.
// Each entry does nothing until the HUD exists.

#include "xTypes.h"

void zCombo_Paused();

#endif
