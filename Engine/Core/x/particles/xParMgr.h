#ifndef XPARMGR_H
#define XPARMGR_H

// Not built yet: the particle manager.

#include "xTypes.h"

void xParMgrInit();

#endif
