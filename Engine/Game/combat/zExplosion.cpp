// Explosion types: the built-in three, "EXPLODE.INI", the run-time records
// of each scene and their render groupings.

#include "zExplosion.h"
#include "zExplosionLocal.h"

#include "OSReport.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "xDebug.h"
#include "xFXHighDynamicRange.h"
#include "xIni.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xScreenWarp.h"
#include "xString.h"
#include "xstransvc.h"

#include "RwTexture.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace zExplosion
{
namespace
{
// Keeps the explosion types on two levels. startup fills the configs from three built-in types and
// the sections of the INI file; load_runtime_configs then builds a parallel array for the scene,
// in which names have become hashes and sounds, warps and textures have been looked up. Both
// arrays share one index and one count, so an index from find_type fits either. The refresh
// functions give types with equal textures a common group, and types_scene_exit drops the scene's
// arrays while the configs stay.
constexpr u32 kTextureType = 0x52575458; // 'RWTX'

// A node is a time followed by five values, the same six floats that load_config reads from an
// "anim" key. The loaders write the number of nodes by hand, so anim_size has to change along with
// a table.
const curve_node anim_fire[] = {
    {0, {1, 1, 1, 0, 1}}, {0.18f, {1, 2, 1, 0, 1}}, {0.5f, {1, 2.5f, 0.2f, 0.4f, 1}}, {1, {0, 3, 0, 0.4f, 1}}};
const curve_node anim_plasma[] = {
    {0, {1, 1, 1, 0, 1}}, {0.03f, {1, 2, 1, 0, 1}}, {0.5f, {1, 2.5f, 0.2f, 0.4f, 1}}, {1, {0, 3, 0, 0.4f, 1}}};
const curve_node anim_fire_trail[] = {{0, {1, 1, 1, 0, 1}},
                                      {0.18f, {1, 2, 0.6f, 0, 1}},
                                      {0.5f, {1, 2.5f, 0.3f, 0.4f, 1}},
                                      {0.75f, {1, 3, 0, 0.4f, 1}},
                                      {1, {0, 3.5f, 0, 0.4f, 1}}};

const char* const decal_type_names[MAX_DECAL_TYPE] = {"None", "Impact", "Burn", "Plasma"};

// Run-time state: the types for the whole run, the records of the scene.
ini_config* configs = nullptr;
u32 configs_count = 0;
runtime_config* runtime = nullptr;
material_group* materials = nullptr;
u32 materials_count = 0;
particle_group* streak_groups = nullptr;
u32 streak_groups_count = 0;
particle_group* spark_groups = nullptr;
u32 spark_groups_count = 0;

// Gives each field a usable starting value. It also wipes the name, so the name has to be written
// afterwards.
void reset_config(ini_config& c)
{
    c = ini_config{};
    c.vel_decay = 10;
    c.emit_radius = 0.1f;
    c.motes_min = c.motes_max = 32;
    c.life_min = 1, c.life_max = 2;
    c.scale_min = 1, c.scale_max = 2;
    c.scale_fire = c.scale_smoke = 1;
    c.vel_min = 1, c.vel_max = 2;
    c.glare = glare_config{0, 1, {0, 0, 0, 0}};
    c.warp = warp_config{0, 1, 1, 1, 1};
    c.streak = streak_config{1, 0, 0, 0, 0.1f, 1, 10, 0.1f, -9.8f, 1};
    c.spark = spark_config{1, 0, 0, 0, 1, 1, 1, 0.1f, -9.8f, 1};
    c.shake = shake_config{0, 0, 1, 1, 1};
    c.decal = decal_config{DECAL_TYPE_NONE, 0, 0, 0, 0};
}

// Leaves c.name alone, which load_ini_configs has already written. c.anim points at a constant
// table here but at heap memory once load_config has read nodes, so it must not be freed without
// knowing which of the two it is.
void load_default_config_fire(ini_config& c)
{
    c.vel_decay = 18, c.emit_radius = 0.1f, c.motes_min = 32, c.motes_max = 32;
    c.life_min = 0.6f, c.life_max = 1.3f, c.scale_min = 0.4f, c.scale_max = 0.5f;
    c.scale_fire = 1.1f, c.scale_smoke = 1.4f, c.vel_min = 3, c.vel_max = 14, c.sound = 0;
    c.anim = anim_fire, c.anim_size = 4;
    c.glare = glare_config{0.5f, 8, {255, 255, 255, 200}};
    c.warp = warp_config{xStrHash("Shockwave"), 1, 0.5f, 1, 1};
    c.streak = streak_config{0.15f, 200, 0, 0.2f, 0.02f, 1.5f, 15, 1, -30, 2};
    c.spark = spark_config{0.75f, 50, 0, 0.2f, 0.15f, 2, 15, 1, -9.8f, 2};
    c.shake = shake_config{1, 0.2f, 0.05f, 0.2f, 10};
    c.presence = presence_config{0, 0, 0, 0, 1, 1, 0, 0, 1};
    c.decal = decal_config{DECAL_TYPE_IMPACT, 1, 5, 0.5f, 2};
    c.texture = texture_ids{xStrHash("ExplosionFlash_Tan_64"), xStrHash("ExplosionFlash_Smoke_tan_64"),
                            xStrHash("spark_single2"),         xStrHash("spark_single2"),
                            xStrHash("LensFlare01"),           xStrHash("WallCrackDecal")};
}

void load_default_config_plasma(ini_config& c)
{
    c.vel_decay = 10, c.emit_radius = 0.1f, c.motes_min = 32, c.motes_max = 32;
    c.life_min = 0.5f, c.life_max = 1.5f, c.scale_min = 0.4f, c.scale_max = 0.5f;
    c.scale_fire = 1.1f, c.scale_smoke = 1.4f, c.vel_min = 2, c.vel_max = 10, c.sound = 0;
    c.anim = anim_plasma, c.anim_size = 4;
    c.glare = glare_config{0.4f, 9, {255, 255, 255, 128}};
    c.warp = warp_config{xStrHash("Shockwave"), 1, 0.5f, 1, 1};
    c.streak = streak_config{0.2f, 200, 0, 0.1f, 0.05f, 2, 15, 0.2f, -9.8f, 2};
    c.spark = spark_config{0.75f, 0, 0, 0, 0.2f, 2, 15, 1, -9.8f, 2};
    c.shake = shake_config{0, 0, 0.05f, 0.2f, 7};
    c.presence = presence_config{0, 0, 0, 0, 1, 1, 0, 0, 1};
    c.decal = decal_config{DECAL_TYPE_PLASMA, 1, 5, 0.5f, 2};
    // No streak or spark texture is named, so both group indices of this type come out as -1
    // unless the INI file names some.
    c.texture = texture_ids{
        xStrHash("ExplosionFlash_Tan_64"), xStrHash("ExplosionFlash_Smoke_tan_64"), 0, 0, xStrHash("LensFlare01"),
        xStrHash("WallCrackDecal")};
}

// The built-in without a warp or a decal: its warp type 0 turns into index -1 at run time, and its
// decal texture stays null.
void load_default_config_fire_trail(ini_config& c)
{
    c.vel_decay = 12, c.emit_radius = 0, c.motes_min = 50, c.motes_max = 60;
    c.life_min = 0.6f, c.life_max = 1.3f, c.scale_min = 0.4f, c.scale_max = 0.5f;
    c.scale_fire = 0.5f, c.scale_smoke = 0.7f, c.vel_min = 1, c.vel_max = 2, c.sound = 0;
    c.anim = anim_fire_trail, c.anim_size = 5;
    c.glare = glare_config{1, 4, {255, 255, 255, 100}};
    c.warp = warp_config{0, 0.6f, 0.5f, 0.3f, 1};
    c.streak = streak_config{0.15f, 40, 0, 0, 0.015f, 6, 7.5f, 0, -9.8f, 1};
    c.spark = spark_config{0.75f, 0, 0, 0, 0.2f, 2, 15, 1, -9.8f, 2};
    c.shake = shake_config{0, 0, 0.05f, 0.2f, 7};
    c.presence = presence_config{0, 0, 0, 0, 0, 0, 0, 0, 0};
    c.decal = decal_config{DECAL_TYPE_NONE, 0, 0, 0, 0};
    c.texture = texture_ids{xStrHash("ExplosionFlash_Tan_64"), xStrHash("ExplosionFlash_Smoke_tan_64"),
                            xStrHash("spark_single2"),         xStrHash("spark_single2"),
                            xStrHash("LensFlare01"),           0};
}

struct default_type_loader
{
    const char* name;
    void (*loader)(ini_config&);
};
// The order is the slot order. Slots 0 to 2 belong to these names even if the INI file lacks them,
// and slot 0 is also what find_type gives for an unknown id.
const default_type_loader default_types[3] = {{"Default Fire", load_default_config_fire},
                                              {"Default Plasma", load_default_config_plasma},
                                              {"Default Fire Trail", load_default_config_fire_trail}};

// ---- reading a section

enum key_kind
{
    // Stored as read, without a check of range or finiteness; values that need one take another
    // kind.
    KEY_FLOAT,
    KEY_RATE,  // a float that must be finite and not negative
    KEY_COUNT, // an unsigned count
    KEY_HASH,
    KEY_DECAL,
    KEY_COLOR
};

// Ties a key to the place of its field. load_config writes through a cast pointer, so the kind has
// to match the field's real type; a wrong kind would compile and spoil the record.
struct key_info
{
    const char* key;
    key_kind kind;
    std::size_t offset;
};

#define KEY(k, kind, field)                                                                                            \
    {                                                                                                                  \
        k, kind, offsetof(ini_config, field)                                                                           \
    }
// The order of rows is free, since each key is looked up in the section's sorted values. A new
// field can be set from the file only once it has a row here.
const key_info keys[] = {
    KEY("vel_decay", KEY_FLOAT, vel_decay),
    KEY("emit_radius", KEY_FLOAT, emit_radius),
    KEY("motes_min", KEY_COUNT, motes_min),
    KEY("motes_max", KEY_COUNT, motes_max),
    KEY("life_min", KEY_FLOAT, life_min),
    KEY("life_max", KEY_FLOAT, life_max),
    KEY("scale_min", KEY_FLOAT, scale_min),
    KEY("scale_max", KEY_FLOAT, scale_max),
    KEY("scale_fire", KEY_FLOAT, scale_fire),
    KEY("scale_smoke", KEY_FLOAT, scale_smoke),
    KEY("vel_min", KEY_FLOAT, vel_min),
    KEY("vel_max", KEY_FLOAT, vel_max),
    KEY("sound", KEY_HASH, sound),
    KEY("glare.life", KEY_FLOAT, glare.life),
    KEY("glare.scale", KEY_FLOAT, glare.scale),
    KEY("glare.color", KEY_COLOR, glare.color),
    KEY("warp.type", KEY_HASH, warp.type),
    KEY("warp.radius", KEY_FLOAT, warp.radius),
    KEY("warp.duration", KEY_FLOAT, warp.duration),
    KEY("warp.intensity", KEY_FLOAT, warp.intensity),
    KEY("warp.freq", KEY_FLOAT, warp.freq),
    KEY("streak.life", KEY_FLOAT, streak.life),
    KEY("streak.rate", KEY_RATE, streak.rate),
    KEY("streak.emit_delay", KEY_FLOAT, streak.emit_delay),
    KEY("streak.emit_time", KEY_FLOAT, streak.emit_time),
    KEY("streak.width", KEY_FLOAT, streak.width),
    KEY("streak.length", KEY_FLOAT, streak.length),
    KEY("streak.vel", KEY_FLOAT, streak.vel),
    KEY("streak.radius", KEY_FLOAT, streak.radius),
    KEY("streak.gravity", KEY_FLOAT, streak.gravity),
    KEY("streak.alpha", KEY_FLOAT, streak.alpha),
    KEY("spark.life", KEY_FLOAT, spark.life),
    KEY("spark.rate", KEY_RATE, spark.rate),
    KEY("spark.emit_delay", KEY_FLOAT, spark.emit_delay),
    KEY("spark.emit_time", KEY_FLOAT, spark.emit_time),
    KEY("spark.scale", KEY_FLOAT, spark.scale),
    KEY("spark.vel_min", KEY_FLOAT, spark.vel_min),
    KEY("spark.vel_max", KEY_FLOAT, spark.vel_max),
    KEY("spark.radius", KEY_FLOAT, spark.radius),
    KEY("spark.gravity", KEY_FLOAT, spark.gravity),
    KEY("spark.alpha", KEY_FLOAT, spark.alpha),
    KEY("shake.time", KEY_FLOAT, shake.time),
    KEY("shake.mag", KEY_FLOAT, shake.mag),
    KEY("shake.cycle", KEY_FLOAT, shake.cycle),
    KEY("shake.rot_mag", KEY_FLOAT, shake.rot_mag),
    KEY("shake.radius", KEY_FLOAT, shake.radius),
    KEY("presence.delay", KEY_FLOAT, presence.delay),
    KEY("presence.life", KEY_FLOAT, presence.life),
    KEY("presence.knockback", KEY_FLOAT, presence.knockback),
    KEY("presence.radius_begin", KEY_FLOAT, presence.radius_begin),
    KEY("presence.radius_end", KEY_FLOAT, presence.radius_end),
    KEY("presence.damage_player", KEY_FLOAT, presence.damage_player),
    KEY("presence.damage_npc", KEY_FLOAT, presence.damage_npc),
    KEY("presence.damage_other", KEY_FLOAT, presence.damage_other),
    KEY("decal.type", KEY_DECAL, decal.type),
    KEY("decal.radius", KEY_FLOAT, decal.radius),
    KEY("decal.life", KEY_FLOAT, decal.life),
    KEY("decal.width", KEY_FLOAT, decal.width),
    KEY("decal.max_dist", KEY_FLOAT, decal.max_dist),
    KEY("texture.fire", KEY_HASH, texture.fire),
    KEY("texture.smoke", KEY_HASH, texture.smoke),
    KEY("texture.streak", KEY_HASH, texture.streak),
    KEY("texture.spark", KEY_HASH, texture.spark),
    KEY("texture.glare", KEY_HASH, texture.glare),
    KEY("texture.decal", KEY_HASH, texture.decal),
};
#undef KEY

// Braces, commas and blanks all count alike, so "{1, 2}" and "1 2" read the same.
const char* const kListSeparators = " \t,;{}";

// Has to order names just as compare_key does, because the binary search relies on the order this
// one made.
int compare_ini_values(const void* a, const void* b)
{
    return xStricmp(static_cast<const xIniValue*>(a)->tok, static_cast<const xIniValue*>(b)->tok);
}

int compare_key(const void* key, const void* v)
{
    return xStricmp(static_cast<const char*>(key), static_cast<const xIniValue*>(v)->tok);
}

// The values must already be sorted by compare_ini_values. If a key stands twice in a section, the
// binary search may land on either.
const char* get_value(xIniValue* values, s32 count, const char* key)
{
    if (count <= 0)
    {
        return nullptr;
    }
    const void* found = std::bsearch(key, values, std::size_t(count), sizeof(xIniValue), compare_key);
    return found ? static_cast<const xIniValue*>(found)->val : nullptr;
}

// Up to `max` numbers of a list; returns how many were read.
s32 read_list(const char* text, f32* out, s32 max)
{
    // Cutting into tokens changes the text, so a copy is used; anything past 255 characters is
    // dropped.
    char buffer[256];
    std::strncpy(buffer, text, sizeof(buffer) - 1);
    buffer[sizeof(buffer) - 1] = '\0';
    char* next = nullptr;
    s32 n = 0;
    for (char* tok = xStrTok(buffer, kListSeparators, &next); tok && n < max;
         tok = xStrTok(nullptr, kListSeparators, &next))
    {
        // A word that is no number reads as 0 and still takes its place: "255, x, 10" gives 255,
        // 0, 10. Infinities and NaN are turned into 0 as well.
        const f32 v = f32(std::atof(tok));
        out[n++] = std::isfinite(v) ? v : 0.0f;
    }
    return n;
}

// The place in the name table is the type's value, so the table has to keep the order of the decal
// types: "Burn" gives 2. An unknown name gives DECAL_TYPE_NONE.
s32 find_decal_type(u32 hash)
{
    for (s32 i = 0; i < MAX_DECAL_TYPE; i++)
    {
        if (xStrHash(decal_type_names[i]) == hash)
        {
            return i;
        }
    }
    return DECAL_TYPE_NONE;
}

// Read as a double, which holds each u32 exactly, so that the range can be tested before a cast
// that is undefined outside it. "-3" and "abc" give 0, "12.9" gives 12 and "5e9" gives 0xFFFFFFFF.
u32 read_count(const char* text)
{
    const f64 v = std::strtod(text, nullptr);
    if (!std::isfinite(v) || v <= 0.0)
    {
        return 0;
    }
    return v >= 4294967295.0 ? 0xFFFFFFFFu : u32(v);
}

// Lays a section over what the record already holds: keys that are missing keep their old value
// and unknown keys are ignored. The values are sorted in place, inside the parsed file's own
// array.
void load_config(ini_config& c, xIniValue* values, s32 count)
{
    if (count > 0)
    {
        std::qsort(values, std::size_t(count), sizeof(xIniValue), compare_ini_values);
    }
    u8* base = reinterpret_cast<u8*>(&c);
    for (const key_info& k : keys)
    {
        const char* v = get_value(values, count, k.key);
        if (!v)
        {
            continue;
        }
        void* field = base + k.offset;
        switch (k.kind)
        {
        case KEY_FLOAT:
        {
            const f32 f = f32(std::atof(v));
            *static_cast<f32*>(field) = f;
            break;
        }
        case KEY_RATE:
        {
            const f32 f = f32(std::atof(v));
            *static_cast<f32*>(field) = (std::isfinite(f) && f > 0.0f) ? f : 0.0f;
            break;
        }
        case KEY_COUNT:
            *static_cast<u32*>(field) = read_count(v);
            break;
        case KEY_HASH:
            *static_cast<u32*>(field) = xStrHash(v);
            break;
        case KEY_DECAL:
            *static_cast<s32*>(field) = find_decal_type(xStrHash(v));
            break;
        case KEY_COLOR:
        {
            f32 rgba[4];
            const s32 n = read_list(v, rgba, 4);
            u8* bytes = static_cast<u8*>(field);
            // Fewer than four numbers leave the other channels as they were: "10, 20" over 255,
            // 255, 255, 200 gives 10, 20, 255, 200.
            for (s32 i = 0; i < n; i++)
            {
                // Clamped before the cast, as a float outside a byte's range has no defined
                // result; 300 becomes 255 and -5 becomes 0.
                const f32 x = rgba[i] < 0.0f ? 0.0f : (rgba[i] > 255.0f ? 255.0f : rgba[i]);
                bytes[i] = u8(x);
            }
            break;
        }
        }
    }

    // Animation: "anim 0", "anim 1", ... up to the first gap.
    const char* anim_values[MAX_ANIM_NODES];
    u32 n = 0;
    for (; n < MAX_ANIM_NODES; n++)
    {
        char key[16];
        std::snprintf(key, sizeof(key), "anim %u", n);
        anim_values[n] = get_value(values, count, key);
        if (!anim_values[n])
        {
            break;
        }
    }
    // Without an "anim 0" the curve set before is kept, even if the section has later nodes.
    if (n == 0)
    {
        return;
    }
    // A single node is stored twice, so a curve read from the file has at least two nodes and a
    // lone one stays constant.
    const u32 nodes = n == 1 ? 2 : n;
    curve_node* anim =
        static_cast<curve_node*>(xMemAlloc(gActiveHeap, nodes * u32(sizeof(curve_node)), 0, eMemMgrTag_Anim, 0,
                                           "zExplosion.cpp", "load_config", __LINE__));
    // When there is no memory the record keeps its earlier curve; anim and anim_size change only
    // together, at the end.
    if (!anim)
    {
        return;
    }
    // Cleared first because a short list fills only the front of a node: "0.5 1" sets the time and
    // the first value, and the other four stay 0.
    std::memset(anim, 0, nodes * sizeof(curve_node));
    for (u32 i = 0; i < n; i++)
    {
        read_list(anim_values[i], reinterpret_cast<f32*>(&anim[i]), 6);
    }
    if (n == 1)
    {
        anim[1] = anim[0];
    }
    c.anim = anim;
    c.anim_size = nodes;
}

int compare_ini_sections(const void* a, const void* b)
{
    return xStricmp(static_cast<const xIniSection*>(a)->sec, static_cast<const xIniSection*>(b)->sec);
}

// Id 0 stands for no texture and is not looked up.
RwTexture* find_texture(u32 id)
{
    return id ? static_cast<RwTexture*>(xSTFindAssetOfType(id, kTextureType)) : nullptr;
}

// Hands out raw memory and runs no constructors, so the caller has to fill each record. A count of
// zero gives null, just as callers must expect for a failed allocation.
template <typename T>
T* scene_alloc(u32 count, const char* what)
{
    if (count == 0)
    {
        return nullptr;
    }
    return static_cast<T*>(
        xMemAlloc(gActiveHeap, count * u32(sizeof(T)), 0, eMemMgrTag_Explosion, 0, "zExplosion.cpp", what, __LINE__));
}

// Gives types with the same texture one group; the member pointers choose between streaks and
// sparks. Textures A, none, B, A give the indices 0, -1, 1, 0 and two groups. The caller must have
// checked `runtime`, and the group array needs room for one entry per type, the most this can add.
void refresh_particle_groups(particle_group* groups, u32& used, s32 runtime_config::*index,
                             RwTexture* runtime_textures::*texture)
{
    used = 0;
    for (u32 i = 0; i < configs_count; i++)
    {
        runtime_config& rc = runtime[i];
        RwTexture* t = rc.texture.*texture;
        if (!t || !groups)
        {
            rc.*index = -1;
            continue;
        }
        u32 g = 0;
        while (g < used && groups[g].texture != t)
        {
            g++;
        }
        if (g == used)
        {
            groups[used++].texture = t;
        }
        rc.*index = s32(g);
    }
    // The indices may have changed meaning, so ranges left from an earlier grouping are wiped.
    for (u32 g = 0; g < used; g++)
    {
        groups[g].start = 0;
        groups[g].size = 0;
    }
}
} // namespace

// First settles which section goes to which slot, then fills in the built-ins, then lays the
// sections over them, so a section named like a built-in changes only the keys it has. The
// sections "Barrel" and "default fire" take slots 3 and 0 and make four types. Without text just
// the three built-ins remain.
void load_ini_configs(char* text, s32 length)
{
    configs_count = 3;
    xIniFile* ini = (text && length > 0) ? xIniParse(text, length) : nullptr;
    const s32 numSections = ini ? ini->NumSections : 0;

    // Room for a record per section, up to the most types there can be.
    const u32 room = u32(numSections) + 3 < MAX_TYPES ? u32(numSections) + 3 : MAX_TYPES;
    // Sections that repeat a name or name a built-in need no record of their own, so some of the
    // room may stay unused.
    configs = static_cast<ini_config*>(xMemAlloc(gActiveHeap, room * u32(sizeof(ini_config)), 0, eMemMgrTag_Explosion,
                                                 0, "zExplosion.cpp", "load_ini_configs", __LINE__));

    // The sorted sections come from the same general heap as the parsed
    // file (the active heap takes the animation nodes meanwhile).
    xIniSection* sorted = nullptr;
    // Being static, it still holds the last call's pointers and must be cleared. The entries point
    // into `sorted` and are of no use once that is freed.
    static const xIniSection* section_of_slot[MAX_TYPES];
    for (const xIniSection*& s : section_of_slot)
    {
        s = nullptr;
    }
    if (numSections > 0)
    {
        sorted = static_cast<xIniSection*>(iMemMgrMalloc(u32(numSections) * u32(sizeof(xIniSection)), 0));
    }
    // If the copy could not be allocated, the file's sections are passed over and the built-ins
    // stand alone.
    if (sorted)
    {
        std::memcpy(sorted, ini->Sections, std::size_t(numSections) * sizeof(xIniSection));
        std::qsort(sorted, std::size_t(numSections), sizeof(xIniSection), compare_ini_sections);
        bool refused = false;
        for (s32 i = 0; i < numSections; i++)
        {
            const xIniSection& s = sorted[i];
            // Sorting puts equal names side by side, so one look back finds a repeat. Only the
            // first of them counts, and since qsort promises no order among equals, that need not
            // be the first in the file.
            if (i > 0 && xStricmp(s.sec, sorted[i - 1].sec) == 0)
            {
                continue;
            }
            s32 slot = -1;
            for (s32 d = 0; d < 3; d++)
            {
                if (xStricmp(s.sec, default_types[d].name) == 0)
                {
                    slot = d;
                }
            }
            if (slot < 0)
            {
                // Only new names are refused. A section for a built-in further on still gets its
                // slot, which is why the loop goes on.
                if (configs_count >= MAX_TYPES)
                {
                    if (!refused)
                    {
                        OSReport("EXPLODE.INI: more than %u explosion types; section \"%s\" and those after it "
                                 "are ignored\n",
                                 MAX_TYPES, s.sec);
                        refused = true;
                    }
                    continue;
                }
                slot = s32(configs_count++);
            }
            section_of_slot[slot] = &s;
        }
    }

    if (!configs)
    {
        // With the count at 0 the loops below do nothing and every index is out of range, so later
        // calls never touch the null array.
        configs_count = 0;
    }
    for (u32 i = 0; i < configs_count; i++)
    {
        // The memory is raw until this assignment. It also gives a type known only from the file a
        // value for each key its section leaves out.
        reset_config(configs[i]);
    }
    for (u32 i = 0; i < 3 && i < configs_count; i++)
    {
        std::strcpy(configs[i].name, default_types[i].name);
        default_types[i].loader(configs[i]);
    }
    if (sorted)
    {
        for (u32 i = 0; i < configs_count; i++)
        {
            const xIniSection* s = section_of_slot[i];
            if (!s)
            {
                continue;
            }
            if (std::strlen(s->sec) >= MAX_NAME)
            {
                OSReport("EXPLODE.INI: explosion type name \"%s\" is longer than %u characters and is cut\n", s->sec,
                         MAX_NAME - 1);
            }
            // Replaces a built-in's name with the file's spelling. The run-time id is hashed from
            // this name after the cut, not from the full one.
            std::strncpy(configs[i].name, s->sec, MAX_NAME - 1);
            configs[i].name[MAX_NAME - 1] = '\0';
            s32 first = s->first, count = s->count;
            // Compares by subtraction, so that huge numbers cannot overflow a sum: first 8 and
            // count 5 fail against 10 values, as 5 is more than 2. Such a section keeps its slot
            // and name, but none of its values are read.
            if (first < 0 || count < 0 || first > ini->NumValues || count > ini->NumValues - first)
            {
                continue;
            }
            load_config(configs[i], ini->Values + first, count);
        }
    }
    if (sorted)
    {
        iMemMgrFree(sorted);
    }
    if (ini)
    {
        xIniDestroy(ini);
    }
}

// A missing file is no failure: null text and length 0 lead to the built-ins alone.
void startup()
{
    u32 size = 0;
    char* text = static_cast<char*>(iFileLoad("EXPLODE.INI", nullptr, &size, IFILE_READ));
    load_ini_configs(text, text ? s32(size) : 0);
    if (text)
    {
        // The text is no longer needed, as the names have been copied and the values turned into
        // numbers and hashes.
        iFileFree(text);
    }
}

// Has to follow startup, and has to run again for each scene once types_scene_exit has dropped the
// records. Textures are looked up here and now, so they must already be loaded; one that is not
// found stays null.
void load_runtime_configs()
{
    runtime = scene_alloc<runtime_config>(configs_count, "load_runtime_configs");
    if (!runtime)
    {
        return;
    }
    for (u32 i = 0; i < configs_count; i++)
    {
        const ini_config& c = configs[i];
        runtime_config& r = runtime[i];
        r = runtime_config{};
        r.id = xStrHash(c.name);
        r.vel_decay = c.vel_decay, r.emit_radius = c.emit_radius;
        r.motes_min = c.motes_min, r.motes_max = c.motes_max;
        r.life_min = c.life_min, r.life_max = c.life_max;
        r.scale_min = c.scale_min, r.scale_max = c.scale_max;
        r.scale_fire = c.scale_fire, r.scale_smoke = c.scale_smoke;
        r.vel_min = c.vel_min, r.vel_max = c.vel_max;
        // Hash 0 means no sound and becomes handle -1, in the same way as warp type 0 becomes
        // index -1.
        r.sound = c.sound ? xSndMgrGetSoundGroup(c.sound) : iSndGroupHandle(-1);
        r.glare = c.glare;
        r.warp = runtime_warp{c.warp.type ? xScreenWarp::find_type(c.warp.type) : -1, c.warp.radius, c.warp.duration,
                              c.warp.intensity, c.warp.freq};
        r.streak = c.streak, r.spark = c.spark, r.shake = c.shake, r.presence = c.presence, r.decal = c.decal;
        r.texture = runtime_textures{find_texture(c.texture.fire),   find_texture(c.texture.smoke),
                                     find_texture(c.texture.streak), find_texture(c.texture.spark),
                                     find_texture(c.texture.glare),  find_texture(c.texture.decal)};
        for (RwTexture* t : {r.texture.fire, r.texture.streak, r.texture.spark})
        {
            if (t)
            {
                xFXHighDynamicRangeTunePalette(t->raster, 1.0f, true);
            }
        }
        r.anim.reset(5, c.anim ? reinterpret_cast<const f32*>(c.anim) : nullptr, c.anim_size);
        // A factor of 1 means no slowing; it holds until update_configs works out the first real
        // one.
        r.vel_decay_mult = 1.0f;
    }
    // One entry per type is enough for all three arrays, since a type adds at most one material,
    // one streak group and one spark group.
    materials = scene_alloc<material_group>(configs_count, "load_runtime_configs");
    streak_groups = scene_alloc<particle_group>(configs_count, "load_runtime_configs");
    spark_groups = scene_alloc<particle_group>(configs_count, "load_runtime_configs");
    refresh_materials();
    refresh_streak_groups();
    refresh_spark_groups();
}

// Types share a material only if both textures match: (F, S), (F, T), (F, S) give the indices 0,
// 1, 0. Unlike the particle groups, a type with null textures gets a material too, so no index is
// left at -1.
void refresh_materials()
{
    materials_count = 0;
    if (!runtime || !materials)
    {
        return;
    }
    for (u32 i = 0; i < configs_count; i++)
    {
        runtime_config& r = runtime[i];
        u32 m = 0;
        while (m < materials_count &&
               !(materials[m].texture_fire == r.texture.fire && materials[m].texture_smoke == r.texture.smoke))
        {
            m++;
        }
        if (m == materials_count)
        {
            materials[materials_count++] = material_group{r.texture.fire, r.texture.smoke};
        }
        r.material_index = s32(m);
    }
}

// Reads the textures the records hold at this moment, so it has to run again after one of them is
// changed.
void refresh_streak_groups()
{
    if (runtime)
    {
        refresh_particle_groups(streak_groups, streak_groups_count, &runtime_config::streak_group_index,
                                &runtime_textures::streak);
    }
}

void refresh_spark_groups()
{
    if (runtime)
    {
        refresh_particle_groups(spark_groups, spark_groups_count, &runtime_config::spark_group_index,
                                &runtime_textures::spark);
    }
}

void update_configs(f32 dt)
{
    if (!runtime)
    {
        return;
    }
    for (u32 i = 0; i < configs_count; i++)
    {
        // Exponential decay makes the slowing independent of the frame rate. With a decay of 10,
        // one step of 0.1 s gives about 0.368; two steps of 0.05 s give about 0.607 each, and
        // their product is the same.
        runtime[i].vel_decay_mult = std::exp(-runtime[i].vel_decay * dt);
    }
}

// Only the pointers are dropped. configs and configs_count live on, so a count above zero does not
// mean that run-time records exist; that is why `runtime` is tested separately.
void types_scene_exit()
{
    // The records go with the scene's memory.
    runtime = nullptr;
    materials = nullptr;
    streak_groups = spark_groups = nullptr;
    materials_count = streak_groups_count = spark_groups_count = 0;
}

// An unknown id, or a call without a scene, gives 0, the first built-in, so the caller always has
// a usable index but cannot tell a miss from a real match. If two types share an id, the lower
// index wins.
s32 find_type(u32 id)
{
    if (runtime)
    {
        for (u32 i = 0; i < configs_count; i++)
        {
            if (runtime[i].id == id)
            {
                return s32(i);
            }
        }
    }
    return 0;
}

u32 configs_size()
{
    return configs_count;
}

// A bad index gets a shared empty record, so the reference can be read in any case.
const ini_config& get_ini_config(u32 index)
{
    static const ini_config none{};
    return (configs && index < configs_count) ? configs[index] : none;
}

// Unlike get_ini_config this may give null, for a bad index or while no scene is loaded, and the
// caller has to test for it.
runtime_config* get_runtime_config(u32 index)
{
    return (runtime && index < configs_count) ? &runtime[index] : nullptr;
}

u32 materials_used()
{
    return materials_count;
}

// Only the first materials_used() entries are filled; the pointer is null outside a scene.
const material_group* get_materials()
{
    return materials;
}

u32 streak_groups_used()
{
    return streak_groups_count;
}

const particle_group* get_streak_groups()
{
    return streak_groups;
}

// Gives the same array as get_streak_groups, but writable, so that `start` and `size` can be set.
// The next refresh sets both back to 0.
particle_group* local_streak_groups()
{
    return streak_groups;
}

particle_group* local_spark_groups()
{
    return spark_groups;
}

u32 spark_groups_used()
{
    return spark_groups_count;
}

const particle_group* get_spark_groups()
{
    return spark_groups;
}
} // namespace zExplosion
