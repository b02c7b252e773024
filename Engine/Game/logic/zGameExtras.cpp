#include "zGameExtras.h"

void zGameExtras_SceneInit()
{
}

void zGameExtras_SceneUpdate(f32)
{
}

void zGameExtras_SceneExit()
{
}

void zGameExtras_NewGameReset()
{
}
