#include "iAsync.h"

void iAsyncTerminate()
{
    // No loading-screen thread is ever started yet, so there is nothing to
    // stop.
}
