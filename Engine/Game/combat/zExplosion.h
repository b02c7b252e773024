#ifndef ZEXPLOSION_H
#define ZEXPLOSION_H

// Explosions. Every explosion is of a type: a named set of parameters for
// its fire-and-smoke motes, streaks, sparks, warp, shake, sound, decal and
// damage volume. Three types are built in ("Default Fire", "Default
// Plasma", "Default Fire Trail", indices 0..2); "EXPLODE.INI" changes them
// and adds more, read once at program start. At every scene entry the
// types become run-time records holding what belongs to the scene's
// packages (sound groups, warp types, textures) and the render groupings.

#include "xColor.h"
#include "xMath3.h"
#include "xSnd.h"
#include "xResponseCurve.h"
#include "xSndGroup.h"
#include "xTypes.h"

struct RwTexture;
struct xIniValue;

namespace zExplosion
{
// Types are addressed by index, and a mote keeps its type's index in
// 8 bits: the file can add types up to this many in all.
constexpr u32 MAX_TYPES = 255;
constexpr u32 MAX_NAME = 64; // with the terminator
constexpr u32 MAX_ANIM_NODES = 10;

enum decal_type
{
    DECAL_TYPE_NONE,
    DECAL_TYPE_IMPACT,
    DECAL_TYPE_BURN,
    DECAL_TYPE_PLASMA,
    MAX_DECAL_TYPE
};

struct anim_data
{
    f32 alpha, scale, heat, rise, glow;
};

struct curve_node
{
    f32 t; // life fraction 0..1
    anim_data data;
};
static_assert(sizeof(curve_node) == 6 * sizeof(f32));

struct glare_config
{
    f32 life, scale;
    xColor_tag color;
};

struct warp_config
{
    u32 type; // name hash of a screen-warp type, 0 none
    f32 radius, duration, intensity, freq;
};

struct streak_config
{
    f32 life, rate, emit_delay, emit_time, width, length, vel, radius, gravity, alpha;
};

struct spark_config
{
    f32 life, rate, emit_delay, emit_time, scale, vel_min, vel_max, radius, gravity, alpha;
};

struct shake_config
{
    f32 time, mag, cycle, rot_mag, radius;
};

struct presence_config
{
    u32 hurt_whom;
    f32 delay, life, knockback, radius_begin, radius_end, damage_player, damage_npc, damage_other;
};

struct decal_config
{
    s32 type; // decal_type
    f32 radius, life, width, max_dist;
};

struct texture_ids
{
    u32 fire, smoke, streak, spark, glare, decal;
};

// A type as read.
struct ini_config
{
    char name[MAX_NAME];
    f32 vel_decay, emit_radius;
    u32 motes_min, motes_max;
    f32 life_min, life_max, scale_min, scale_max, scale_fire, scale_smoke, vel_min, vel_max;
    u32 sound;
    const curve_node* anim;
    u32 anim_size;
    glare_config glare;
    warp_config warp;
    streak_config streak;
    spark_config spark;
    shake_config shake;
    presence_config presence;
    decal_config decal;
    texture_ids texture;
};

struct runtime_warp
{
    s32 type; // screen-warp type index, -1 none
    f32 radius, duration, intensity, freq;
};

struct runtime_textures
{
    RwTexture *fire, *smoke, *streak, *spark, *glare, *decal;
};

// A type in the current scene.
struct runtime_config
{
    u32 id; // name hash
    f32 vel_decay, emit_radius;
    u32 motes_min, motes_max;
    f32 life_min, life_max, scale_min, scale_max, scale_fire, scale_smoke, vel_min, vel_max;
    iSndGroupHandle sound; // -1 none
    s32 material_index;
    s32 streak_group_index; // -1 without a streak texture
    s32 spark_group_index;
    xResponseCurve anim;
    glare_config glare;
    runtime_warp warp;
    streak_config streak;
    spark_config spark;
    shake_config shake;
    presence_config presence;
    decal_config decal;
    runtime_textures texture;
    f32 vel_decay_mult;            // exp(-vel_decay * dt) of this frame
    bool missing_reported = false; // a missing fire or smoke texture said, this scene
};

struct material_group
{
    RwTexture* texture_fire;
    RwTexture* texture_smoke;
};

// A streak or spark texture and its run in its pool.
struct particle_group
{
    RwTexture* texture;
    u16 start, size;
};

// ---- blasts, motes, damage volumes and trails

constexpr u32 MAX_MOTES = 511;
constexpr u32 MAX_EXPLOSIONS = 32; // damage volumes
constexpr s32 TRANSIENT_KIND_EXPLOSION = 2;

struct mote
{
    u8 type;
    u8 material_index;
    u8 pad1, pad2;
    xVec3 loc;
    xVec3 dir; // unit direction of travel
    f32 age;   // fraction of life used
    f32 age_rate;
    f32 scale;
    f32 vel;
    anim_data anim;
};

// What the damage query reads of a volume.
struct presence_volume
{
    f32 knockback;
    xVec3 center;
    f32 radius;
    f32 damage_player, damage_npc, damage_other;
};

// A trail: owned by the caller, started, updated each frame with the new
// position, and stopped before the record goes.
struct trail_emitter
{
    s32 type; // -1 when stopped
    xVec3 loc;
    f32 emitted;
    s32 glare_id; // -1 none
    f32 streak_delay, streaks_emitted, spark_delay, sparks_emitted;
    presence_volume* presence;
    xSndHandle tracking_sound;

    void start(s32 type, const xVec3& loc);
    void update(const xVec3& loc, f32 dt, f32 intensity);
    void stop();
};

// One blast of the given type.
void emit(s32 type, const xVec3& pos);
void reset();
void update(f32 dt);
void render();

// Inspection for tests.
u32 motes_used();
mote* get_motes();
u32 presence_used();
const presence_volume* get_presence(u32 index);
// Development: the test blast's tweaks.
struct test_settings
{
    f32 repeat_every;
    f32 emit_height;
    f32 emit_random_offset;
    s32 type; // 0 random, else type + 1
};
test_settings& get_test_settings();
// Development: the test trail on a spiral above the first player.
struct spiral_settings
{
    bool active;
    bool bind_to_player;
    f32 height;
    f32 radius_inner, radius_outer;
    f32 freq;     // turns a cycle
    f32 duration; // seconds a cycle
    s32 type;     // 0 random, else type + 1
};
spiral_settings& get_spiral_settings();
// The spiral's trail while it runs (type -1 otherwise).
const trail_emitter& get_spiral_trail();
// Development: the test streak and spark emitters.
struct test_particle_settings
{
    f32 rate; // a second; 0 off
    f32 life;
    f32 width;            // streaks
    f32 length;           // streaks
    f32 vel;              // streaks
    f32 scale;            // sparks
    f32 vel_min, vel_max; // sparks
    f32 radius;
    f32 gravity;
    f32 alpha;
    f32 height_above_player;
    s32 type; // 0 random, else type + 1; the type gives the texture group
};
test_particle_settings& get_test_streaks();
test_particle_settings& get_test_sparks();

// Program start: reads the types.
void startup();
// Reads the types from an ini text (as startup does from the file; null
// or empty: the built-in types alone). The text is parsed in place.
void load_ini_configs(char* text, s32 length);

// Scene entry and exit: the run-time records and groupings.
void scene_enter();
void scene_exit();
void load_runtime_configs();
void update_configs(f32 dt);
void refresh_materials();
void refresh_streak_groups();
void refresh_spark_groups();

// The index of the first type with this name hash; 0 when none has it.
s32 find_type(u32 id);

// The draw of the frame's motes, before the scene renders.
void pre_render();

// Inspection.
u32 configs_size();
const ini_config& get_ini_config(u32 index);
runtime_config* get_runtime_config(u32 index); // null outside a scene or past the end
u32 materials_used();
const material_group* get_materials();
u32 streak_groups_used();
const particle_group* get_streak_groups();
u32 spark_groups_used();
const particle_group* get_spark_groups();
} // namespace zExplosion

#endif
