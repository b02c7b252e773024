#include "zParticleCustom.h"

void zParticleCustomSceneEnter()
{
}

void zParticleCustomUpdate(f32)
{
}

f32 zParticleCustomRequestFireSmoke(f32 count)
{
    return count > 0.0f ? count : 0.0f;
}

void zParticleCustomEmitFireSmoke(const xVec3*, const xVec3*, s32, f32, f32, f32, f32, f32)
{
}
