#ifndef ZSAVELOAD_H
#define ZSAVELOAD_H

// Not built yet: the save screens: the autosave check of the frame and
// the save screen's own loop. No save can be under way yet.

#include "xTypes.h"

void zSaveLoadAutoSaveUpdate();
void zSaveLoad_SaveLoop();

#endif
