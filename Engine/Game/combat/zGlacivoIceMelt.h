#ifndef ZGLACIVOICEMELT_H
#define ZGLACIVOICEMELT_H

// The ice bridge's melt particles: falling ice streaks that a melting
// spike throws from inside its body, on one particle batch system (its
// top and bottom ends fall at their own accelerations, so a streak
// stretches as it drops), fading in and out over its short life.

#include "xColor.h"
#include "xPTankPool.h"
#include "xTypes.h"

struct uzobridge_spike;

// One melt particle: the batch system's 32-byte record.
struct decay_particle
{
    f32 x, z;   // position
    f32 y0, y1; // top and bottom heights at birth
    f32 age, age_rate;
    xColor_tag color;
    f32 width; // negative mirrors the texture
};
static_assert(sizeof(decay_particle) == 32);

// The tunables ("FX|Glacivo Ice|decay::...").
struct zGlacivoIceMeltTweaks
{
    f32 fade_in_time, fade_out_time; // fractions of a particle's life; their sum at most 1
    f32 emit_rate;                   // a second, per unit of curve rate x spike volume
    f32 life_min, life_max;
    f32 intensity_min, intensity_max;
    f32 width_min, width_max;
    f32 start_height;
    f32 gravity_top, gravity_bottom;
    f32 color_red, color_green, color_blue, color_alpha;
    f32 add_color_red, add_color_green, add_color_blue;
};
zGlacivoIceMeltTweaks& zGlacivoIceMeltGetTweaks();

// Registers the melt particle system with the texture of asset id
// `textureID` (none when 0 or missing: untextured); its id, -1 when the
// batches refuse it.
int zGlacivoIceMeltCreateSystem(u32 textureID);
// Replaces the system's description in place (a reloaded texture).
void zGlacivoIceMeltReplaceSystem(int system_id, u32 textureID);

// The melt particles of one melting spike over dt: its carried fraction
// grows by the rate; whole ones are emitted until the pool has none left.
void zGlacivoIceMeltEmit(int system_id, uzobridge_spike& spike, f32 dt);

// The batch update: ages, drops, culls and draws the streaks.
int zGlacivoIceMeltUpdate(unsigned char* records, int count, ptank_pool& pool, float dt, void* context);

// The decay tweaks (development builds).
void zGlacivoIceMeltAddTweaks();

#endif
