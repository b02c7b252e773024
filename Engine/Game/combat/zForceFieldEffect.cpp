#include "zForceFieldEffect.h"

void zForceFieldEffect::SceneSetup()
{
}

void zForceFieldEffect::RenderAll()
{
}
