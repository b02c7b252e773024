#ifndef ZEXPLOSIONLOCAL_H
#define ZEXPLOSIONLOCAL_H

// Inside the explosion system: what its files share.

#include "zExplosion.h"

#include "xDebug.h"

struct RwCamera;

namespace zExplosion
{
void types_scene_exit();
// The streak and spark groups, whose runs the pools keep.
particle_group* local_streak_groups();
particle_group* local_spark_groups();

// ---- streaks and sparks

constexpr u32 MAX_STREAKS = 128;
constexpr u32 MAX_SPARKS = 128;
constexpr u32 MAX_STREAK_EMITTERS = 16;
constexpr u32 MAX_SPARK_EMITTERS = 16;

struct streak_particle
{
    xVec3 loc; // head
    f32 width; // half-width, also the visibility radius
    xVec3 vel;
    f32 length;
    u8 group_index;
    u8 pad1, pad2, pad3;
    f32 life, alpha, alpha_vel, length_vel, length_max, gravity;
    u32 pad4;
};

struct spark_particle
{
    xVec3 loc;
    f32 scale;
    xVec3 vel;
    f32 life;
    u8 group_index;
    u8 pad1, pad2, pad3;
    f32 alpha, alpha_vel, gravity;
};

void particles_scene_enter(); // allocates the pools
void particles_scene_exit();
void particles_reset(); // empties emitters and pools
void spawn_streak_emitter(s32 type, const xVec3& loc);
void spawn_spark_emitter(s32 type, const xVec3& loc);
void emit_streaks(const runtime_config& cfg, const xVec3& loc, s32 n);
void emit_sparks(const runtime_config& cfg, const xVec3& loc, s32 n);
void update_streak_emitters(f32 dt);
void update_streaks(f32 dt);
void update_spark_emitters(f32 dt);
void update_sparks(f32 dt);
void ptank_render_streaks(const RwCamera* cam);
// Development: the test streak and spark emitters above the first player
// and the draw passes' switches.
void update_test_particles(f32 dt);
void particles_debug_init(const char** type_labels, u32 labels_size);
void draw_debug_init();
void ptank_render_sparks(const RwCamera* cam);
streak_particle* alloc_streak(s32 group);
void free_streak(streak_particle* p);
spark_particle* alloc_spark(s32 group);
void free_spark(spark_particle* p);
u32 streaks_used();
u32 sparks_used();
streak_particle* get_streaks();
u32 streak_emitters_used();

// Grouped allocation: the new slot is just after group g's run; every
// later group hands its first element to the free slot after its run.
template <typename P>
inline P* grouped_alloc(P* pool, u32& used, u32 max, particle_group* groups, u32 ngroups, s32 g)
{
    xASSERTMSG(used < max, "used < MAX");
    if (!pool || !groups || used >= max || g < 0 || u32(g) >= ngroups)
    {
        return nullptr;
    }
    for (s32 k = s32(ngroups) - 1; k > g; k--)
    {
        particle_group& gk = groups[k];
        if (gk.size > 0)
        {
            pool[gk.start + gk.size] = pool[gk.start];
        }
        gk.start++;
    }
    particle_group& gg = groups[g];
    P* p = &pool[gg.start + gg.size];
    gg.size++;
    used++;
    *p = P{};
    p->group_index = u8(g);
    return p;
}

// Grouped removal: the group's last element fills the hole, and every
// later group moves its last element down into the hole before it.
template <typename P>
inline void grouped_free(P* pool, u32& used, particle_group* groups, u32 ngroups, P* p)
{
    const bool inside = pool && p >= pool && p < pool + used;
    xASSERTMSG(inside, "(p >= pool) && (p < (pool + used))");
    if (!inside || !groups || p->group_index >= ngroups)
    {
        return;
    }
    const u32 g = p->group_index;
    particle_group& gg = groups[g];
    gg.size--;
    P* hole = &pool[gg.start + gg.size];
    *p = *hole;
    for (u32 k = g + 1; k < ngroups; k++)
    {
        particle_group& gk = groups[k];
        gk.start--;
        if (gk.size > 0)
        {
            *hole = pool[gk.start + gk.size];
            hole = &pool[gk.start + gk.size];
        }
    }
    used--;
}

// A visible mote as drawn: its sprites' sizes and byte alphas.
struct ordered_mote
{
    xVec3 loc;
    f32 scale_fire; // also the radius of the visibility test
    u32 sort_key;
    f32 scale_smoke;
    u8 type;
    u8 material_index;
    u8 alpha_fire;  // 0: no fire sprite
    u8 alpha_smoke; // 0: no smoke sprite
    u8 dirsign;     // 1 when moving towards the camera
    u8 glow;
    u8 pad1, pad2;
};

// The visible motes' records (null camera: all in view); the end of them.
ordered_mote* transform_motes(ordered_mote* out, const RwCamera* cam);
// Grouped by material from the highest index down, far to near within one.
void sort_motes(ordered_mote* records, u32 n);
} // namespace zExplosion

#endif
