#ifndef XMEMRESERVECHECK_H
#define XMEMRESERVECHECK_H

// The branch build's allocator check of the current scene's memory reserve:
// the first allocation in a run that eats into the reserve raises one
// warning; the allocation itself goes on as usual.

#ifdef X_BRANCH

#include "xTypes.h"

// Called at the head of every allocation with its size.
void xMemReserveCheck(u32 size);
// What a check of `size` bytes finds available: free memory between the
// heaps, plus the decal kit's usage in kilobytes, less the reserve in bytes
// (false when no scene with parameters is current).
bool xMemReserveAvailable(s64* available);
// True once the warning was given in this run.
bool xMemReserveWarned();
// Forgets the warning (tests only: a run gives it at most once).
void xMemReserveResetWarning();

#endif

#endif
