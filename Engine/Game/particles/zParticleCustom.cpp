#include "zParticleCustom.h"

void zParticleCustomSceneEnter()
{
}

void zParticleCustomUpdate(f32)
{
}
