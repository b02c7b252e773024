#ifndef ZCOMBATEFFECTS_H
#define ZCOMBATEFFECTS_H

// The combat effects: the hit sparks, the slam ribbons and the punch
// streaks. The effects themselves are not drawn yet; these are the entries
// the combat record and the combat system call, and the streaks' colour.

#include "xColor.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xSurface;
struct zCombatAttack;

namespace zCombatEffects
{
// Scene start.
void init_emitters();
void init_slam_drop_ribbon();
void init_slam_land_ribbon();
// Advances the shared hit particles.
void update(f32 dt);
// The spark of a hit that shows an effect.
void hit_effect(const zCombatAttack* attack, const xSurface* surf, const xVec3& loc, const xVec3& normal,
                const xVec3* sweepDir, const xEnt* target);

namespace PunchEffect
{
void Init();
void SetPunchEffectColor(const xColor_tag& colour);
const xColor_tag& GetPunchEffectColor();
} // namespace PunchEffect
} // namespace zCombatEffects

#endif
