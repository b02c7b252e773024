#ifndef ZCOUNTER_H
#define ZCOUNTER_H

// Counters.
// Each entry does nothing until counters exists.

#include "xTypes.h"

void xCounterInit();

#endif
