#ifndef ZCOMBATEFFECTS_H
#define ZCOMBATEFFECTS_H

// The combat effects: the particles, decal and flash of a melee hit (by the
// material struck), the streak ribbons that trail fists and feet, and the
// spiral ribbons of the body slam. Particles go through the particle batch
// service, ribbons through the ribbon pool and decals through the decal
// service; what those do not grant is simply not shown.

#include "xColor.h"
#include "xFXRibbon.h"
#include "xMath3.h"
#include "xTypes.h"

struct xEnt;
struct xSurface;
struct zCombatAttack;

namespace zCombatEffects
{
// Scene start: the three particle systems (made once per program run,
// bound to the scene's textures each time) and their tweaks.
void init_emitters();
// One hit's particles, decal and flash; the combat sweep passes `splash`
// false.
void hit_effect(const zCombatAttack* attack, xSurface* surface, const xVec3* location, const xVec3* normal,
                const xVec3* sweepDir, const xEnt* target, bool splash);
// Advances the emission of the hit particle systems.
void update_hit_effects(f32 dt);

// The body slam's spiral ribbons: one drop ribbon, three land ribbons. A
// ribbon is borrowed from the pool when it starts and takes the streak
// template's configuration; without one it is skipped.
void init_slam_drop_ribbon();
void start_slam_drop_ribbon();
void update_slam_drop_ribbon(const xVec3& pos, f32 dt);
void init_slam_land_ribbon();
void start_slam_land_ribbon();
void update_slam_land_ribbon(const xVec3& pos, f32 dt);

// The streak ribbons of one combat record.
struct PunchEffect
{
    static constexpr u32 MAXIMUM_BONE_FX = 2;

    xFXRibbon::ribbon* up[MAXIMUM_BONE_FX] = {nullptr, nullptr};
    xFXRibbon::ribbon* right[MAXIMUM_BONE_FX] = {nullptr, nullptr}; // never filled
    f32 lastTime = 0.0f;
    f32 time = -1.0f; // below 0: stopped
    f32 distance[MAXIMUM_BONE_FX] = {0.0f, 0.0f};
    xVec3 averageWidth[MAXIMUM_BONE_FX] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

    // Scene start: the template ribbon and the tunables.
    static void Init();
    void Start(const zCombatAttack* attack);
    void Continue(const zCombatAttack* attack);
    void Stop();
    void Update(const zCombatAttack* attack, xEnt* ent, f32 dt);
    void RenderModels();
    void RenderEffects();
    bool IsFinished() const;

    // The streaks' colour (the curve's alphas stay); streaks started
    // afterwards take it.
    static void SetPunchEffectColor(xColor_tag colour);
    static const xColor_tag& GetPunchEffectColor();
};
} // namespace zCombatEffects

#endif
