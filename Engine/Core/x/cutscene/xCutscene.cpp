#include "xCutscene.h"

void xCutscene_InitBegin()
{
}

void xCutscene_InitTOC(void*)
{
}

void xCutscene_InitEnd()
{
}

void xCutscene_Render(xCutscene*, xEnt**, s32*, f32*)
{
}
