#ifndef ZUILEVELS_H
#define ZUILEVELS_H

// The level screens.
// Each entry does nothing until the UI screens exists.

#include "xTypes.h"

void zUILevelsUpdate();

#endif
