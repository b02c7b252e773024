#ifndef ZGOO_H
#define ZGOO_H

// Goo.
// Each entry does nothing until the visual effects exists.

#include "xTypes.h"

void zGooInit(s32 count);

void zGooExit();

struct xEnt;
// True for a goo entity; no goo exists yet.
bool zGooIs(const xEnt* ent);

#endif
