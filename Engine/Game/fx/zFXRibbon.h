#ifndef ZFXRIBBON_H
#define ZFXRIBBON_H

// The scene's pool of ribbons for short-lived streaks: a borrower takes a
// ribbon, inserts joints while its effect runs and gives it back; the
// returned ribbon's trail fades out by itself.

#include "xFXRibbon.h"
#include "xTypes.h"

// Scene entry: `count` ribbons with the default configuration, none held.
void zFXRibbonPoolInit(u32 count);
// A cleared ribbon: the first empty free one, else the free one with the
// least time left; null when every ribbon is held.
xFXRibbon::ribbon* zFXRibbonPoolNew();
// Gives a borrowed ribbon back and nulls the caller's pointer. A null
// pointer is ignored; a ribbon not of the pool is reported and left alone.
void zFXRibbonPoolDelete(xFXRibbon::ribbon*& ribbon);
// Drops every borrowing (scene reset and exit).
void zFXRibbonPool_SceneReset();
// Scene exit, after the reset: forgets the pool and the scene's ribbon
// memory, which go with the scene's heap.
void zFXRibbonPoolExit();

namespace zFXRibbon_internal
{
u32 count();
xFXRibbon::ribbon* at(u32 i);
bool in_use(u32 i);
} // namespace zFXRibbon_internal

#endif
