#ifndef XENTSCENE_H
#define XENTSCENE_H

// Scene entry and exit of the entity layer.
// Each entry does nothing until the entity pipeline exists.

#include "xTypes.h"

struct xBox;

void xEntSceneInit();

void xEntSceneExit();

void xEntGetAllEntsBox(xBox* box);

void xEntMotionDebugInit(u16 count);

void xEntMotionDebugExit();

void xEntDebugUpdate();

#endif
