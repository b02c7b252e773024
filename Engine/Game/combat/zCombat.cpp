#include "zCombat.h"

void zCombatSystemInit()
{
}

void zCombatSystemUpdate(f32)
{
}

void zCombatInit()
{
}

void zCombatSystemReset()
{
}

void zCombatSystemFrameStart()
{
}

void zCombatSystemRenderEffects()
{
}

void zCombatSystemUpdateEntity(xEnt*, f32)
{
}
