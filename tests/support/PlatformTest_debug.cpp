/*
 * Passes the debug layer's own count of break requests to tests.
 */
#include "PlatformTest_debug.h"

#include "iDebug.h"

unsigned PlatformTest_DebugBreakRequests()
{
    return idebug_internal::BreakRequests();
}
