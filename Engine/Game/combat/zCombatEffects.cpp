#include "zCombatEffects.h"

namespace
{
xColor_tag sPunchEffectColor = {255, 255, 255, 255};
} // namespace

void zCombatEffects::init_emitters()
{
}

void zCombatEffects::init_slam_drop_ribbon()
{
}

void zCombatEffects::init_slam_land_ribbon()
{
}

void zCombatEffects::update(f32)
{
}

void zCombatEffects::hit_effect(const zCombatAttack*, const xSurface*, const xVec3&, const xVec3&, const xVec3*,
                                const xEnt*)
{
}

void zCombatEffects::PunchEffect::Init()
{
}

void zCombatEffects::PunchEffect::SetPunchEffectColor(const xColor_tag& colour)
{
    sPunchEffectColor = colour;
}

const xColor_tag& zCombatEffects::PunchEffect::GetPunchEffectColor()
{
    return sPunchEffectColor;
}
