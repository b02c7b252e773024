/*
 * Gives the scene hooks empty bodies, so calling them has no effect.
 */
#include "zParticle.h"

void zParticlePreRender()
{
}

void zParticleSceneEnter()
{
}

void zParticleSceneExit()
{
}

void zParticleSetup()
{
}

void zParticleUpdate(f32)
{
}

void zParticleRender()
{
}

void zParticleReset()
{
}
