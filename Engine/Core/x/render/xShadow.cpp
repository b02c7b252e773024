#include "xShadow.h"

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
}

void xShadowSimple_Render()
{
}
