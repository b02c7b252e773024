#ifndef XPARTITION_H
#define XPARTITION_H

// Space partitions of the scene. The entity grids (xGrid.h) need nothing
// reset when a scene is entered; the scene still calls this on entry.

#include "xTypes.h"

void xPartitionReset();

#endif
