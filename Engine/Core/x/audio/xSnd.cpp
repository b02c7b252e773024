/*
 * Holds the shared sound state and passes mode changes to the output.
 */
#include "xSnd.h"
#include "iSnd.h"

xSndGlobals gSnd = {};

void xSndSetMode(xSndMode mode)
{
    gSnd.sndMode = mode;
    iSndSetMode(mode);
}
