#include "xEntScene.h"

void xEntMotionDebugInit(u16)
{
}

void xEntMotionDebugExit()
{
}

void xEntDebugUpdate()
{
}
