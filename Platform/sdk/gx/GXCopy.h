#ifndef GXCOPY_H
#define GXCOPY_H

// The fills and copies of GXCopy.cpp pick their vector code at run time:
// AVX-512 where the processor has it, else AVX2, else plain loops, all
// giving the same bytes. For tests that compare the forms on one machine.

#include "GXTypes.h"

// Caps the vector width the fills and copies use at `bits` (512, 256, or 0
// for the plain loops; never wider than the processor has) and returns the
// previous cap. Call it only while no copy or fill is in flight (after
// GXDrawDone). (Project name.)
u32 GXCopyLimitVectorBits(u32 bits);

#endif
