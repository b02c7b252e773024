#include "xEntScene.h"

void xEntSceneInit()
{
}

void xEntSceneExit()
{
}

void xEntGetAllEntsBox(xBox*)
{
}

void xEntMotionDebugInit(u16)
{
}

void xEntMotionDebugExit()
{
}

void xEntDebugUpdate()
{
}
