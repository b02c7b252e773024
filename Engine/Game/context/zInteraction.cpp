#include "zInteraction.h"

void zInteraction_SceneInit(zScene*)
{
}

void zInteraction_Update(f32)
{
}

void zInteraction_Render()
{
}

void zInteraction_SceneReset(zScene*)
{
}
