/*
 * Callers may use these at any time; nothing changes.
 */
#include "zCredits.h"

bool xCMisRunning()
{
    return false;
}

void xCMstart(xCreditsData*, f32, xBase*)
{
}

void xCMstop()
{
}

void xCMsetDest(f32, f32, f32, f32)
{
}
