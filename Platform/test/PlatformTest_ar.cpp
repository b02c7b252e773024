/*
 * Forwards the tests' calls to ar_internal, which holds the state they read and reset.
 */
#include "PlatformTest_ar.h"
#include "ARInternal.h"

u8* PlatformTest_ARBytes()
{
    return ar_internal::Bytes();
}

u32 PlatformTest_ARRequestCount()
{
    return ar_internal::RequestCount();
}

void PlatformTest_ARReset()
{
    ar_internal::Reset();
}
