#include "xParSys.h"

void xParSysSetup(xParSys*)
{
}

void xParSysUpdate(xBase*, xScene*, f32)
{
}

void xParSysExit(xParSys*)
{
}
