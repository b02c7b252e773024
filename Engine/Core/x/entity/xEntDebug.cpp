#include "xEntDebug.h"

#ifdef X_DEBUG
u32 xent_nqcrejects = 1;
s32 xent_entent = 0;

void xEntDebugInit()
{
}

void xEntDebugExit()
{
}

void xEntDebugAdd(xEnt*)
{
}
#endif
