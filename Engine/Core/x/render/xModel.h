#ifndef XMODEL_H
#define XMODEL_H

// Model instances. So far only the entries the scene calls when it starts:
// the system start-up and the instance pools. Neither has anything to set
// up until model instances arrive.

#include "xTypes.h"

void xModelInit();
// Adds a pool of `count` model instances with `numMatrices` bone matrices
// each.
void xModelPoolInit(u32 count, u32 numMatrices);

#endif
