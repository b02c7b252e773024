#include "zRubbleGenerator.h"

void zRubbleGeneratorSceneSetup(zScene*)
{
}

void zRubbleGeneratorUpdate(zScene*, f32)
{
}

void zRubbleGeneratorRender()
{
}

void zRubbleGeneratorReset(zScene*)
{
}

bool zRubble::HitPlayer(const xBase*)
{
    return false;
}
