#ifndef ZANIMLIST_H
#define ZANIMLIST_H

// Animation lists of the scene.
// Each entry does nothing until the animation system exists.

#include "xTypes.h"

void zAnimListInit();

void zAnimListExit();

struct xAnimTable;
// Used entries of the animation list with that asset id (0 or less for an
// invalid list) and the list's animation table. No list is loaded until
// the animation system exists, so every id names an invalid list.
s32 zAnimListGetNumUsed(u32 id);
xAnimTable* zAnimListGetTable(u32 id);

#endif
