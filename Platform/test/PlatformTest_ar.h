#ifndef PLATFORMTEST_AR_H
#define PLATFORMTEST_AR_H

// Test hooks of the auxiliary memory. Linked by tests only.

#include "SDKTypes.h"

// The 16 MB of ARAM as bytes (offset 0 first).
u8* PlatformTest_ARBytes();
// Transfers done since the last reset.
u32 PlatformTest_ARRequestCount();
// Forgets ARAM contents and the transfer count.
void PlatformTest_ARReset();

#endif
