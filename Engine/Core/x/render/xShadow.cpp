#include "xShadow.h"

#include "xShadowList.h"

void xShadowInit()
{
}

void xShadowSimple_Init()
{
}

void xShadowSimple_Reset()
{
}

void xShadowManager_Init(s32, s32, s32)
{
}

void xShadowManager_PreRender()
{
}

void xShadowManager_Render()
{
    // The frame's shadow casters have been handled: start the next frame's
    // list empty.
    xShadow_ListClear();
}

void xShadowSimple_Render()
{
}
