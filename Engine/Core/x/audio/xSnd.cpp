#include "xSnd.h"

xSndGlobals gSnd = {xSndMode_Stereo};

void xSndSetMode(xSndMode mode)
{
    gSnd.sndMode = mode;
}
