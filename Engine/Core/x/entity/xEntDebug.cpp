#include "xEntDebug.h"

#ifdef X_DEBUG
u32 xent_nqcrejects = 1;
s32 xent_entent = 0;
u32 xent_entent_nchks = 1;
u32 xent_nentcoll = 1;

void xEntDebugInit()
{
}

void xEntDebugExit()
{
}

void xEntDebugAdd(xEnt*)
{
}

void xModCollAddSample(xEnt*, s64)
{
}
#endif
