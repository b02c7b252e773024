/*
 * Does nothing: the reset is an empty function for callers.
 */
#include "xPartition.h"

void xPartitionReset()
{
}
