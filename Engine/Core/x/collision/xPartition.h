#ifndef XPARTITION_H
#define XPARTITION_H

// Space partitions of the scene.
// Each entry does nothing until the partitions exists.

#include "xTypes.h"

void xPartitionReset();

#endif
