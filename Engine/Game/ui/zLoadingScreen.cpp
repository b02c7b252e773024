#include "zLoadingScreen.h"

u32 gLoadingSceneID = 0;

void zLoadingScreen::Init()
{
}

void zLoadingScreen::Update(float)
{
}

void zLoadingScreen::Render()
{
}

void zLoadingScreen::Exit()
{
}
