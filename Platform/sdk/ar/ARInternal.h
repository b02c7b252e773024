#ifndef ARINTERNAL_H
#define ARINTERNAL_H

// Auxiliary memory state for the request queue and the test hooks.

#include "SDKTypes.h"

namespace ar_internal
{
u8* Bytes();  // the 16 MB, made on first use
void Reset(); // forgets ARAM contents and the request count
void ResetQueue();
u32 RequestCount();
} // namespace ar_internal

#endif
