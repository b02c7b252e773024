#ifndef XSND_H
#define XSND_H

// The sound layer's output mode.

enum xSndMode
{
    xSndMode_Mono = 0,
    xSndMode_Stereo = 1,
    xSndMode_Dolby = 2
};

struct xSndGlobals
{
    xSndMode sndMode;
};

extern xSndGlobals gSnd;

// Stores the output mode (applied to the output once the sound kit exists).
void xSndSetMode(xSndMode mode);

#endif
