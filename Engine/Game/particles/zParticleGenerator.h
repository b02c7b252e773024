#ifndef ZPARTICLEGENERATOR_H
#define ZPARTICLEGENERATOR_H

// The particle generator framework: "Effect:particle_generator" assets
// become generators (level objects with an id, links and an on/off state),
// each owned by one of ten particle systems. A system is one object a scene
// that creates, updates and draws the generators of its kind; the scene
// hooks (zParticle.h) call the systems that declared each handler.

#include "xBase.h"
#include "xDynAsset.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

struct xEnt;

// The dynamic-asset head (xDynAsset) is spelt out so that the record stays
// standard-layout.
struct zParticleAsset
{
    xBaseAsset base;
    u32 type;
    u16 version;
    u16 handle;

    enum
    {
        VERSION = 1,
        MAX_ATTACH = 3,
        MAX_MOTION = 2,
        MAX_VOLUME = 6,
        MAX_SYSTEM = 10
    };
    // The head's size; the owning system's block and the links follow.
    static constexpr u32 HEAD_SIZE = 108;
    static constexpr u8 FLAG_START_ON = 0x1;
    static constexpr u8 VOLUME_EDGE = 0x1;
    // volume_type values the systems that fill a volume check for.
    static constexpr u8 VOLUME_CIRCLE = 2;
    static constexpr u8 VOLUME_BOX = 5;

    struct attach_entity_data
    {
        u32 entity;
        u8 bone; // 0 the model's root, n its bone n
        u8 pad1, pad2, pad3;
    };
    struct attach_entity_tag_data
    {
        u32 entity;
        xVec3 tag;
    };
    struct motion_spiral_data
    {
        u8 flags;
        u8 points;
        u8 pad1, pad2;
        f32 radius_inner, radius_outer, duration, frequency;
    };
    struct volume_sphere_data
    {
        f32 radius;
    };
    struct volume_circle_data
    {
        f32 radius, arc_length, height;
    };
    struct volume_line_data
    {
        u8 flags;
        u8 pad1, pad2, pad3;
        f32 radius, length;
    };
    struct volume_model_data
    {
        u8 flags;
        u8 exclude;
        u8 pad1, pad2;
        f32 expand;
    };
    struct volume_box_data
    {
        xVec3 dimensions;
    };

    u8 flags;
    u8 attach_flags;
    u8 motion_flags;
    u8 volume_flags;
    f32 rate;
    u32 texture;
    f32 emitDistance;
    u8 attach_type; // 0 Fixed, 1 Entity, 2 Entity Tag
    u8 motion_type; // 0 None, 1 Spiral
    u8 volume_type; // 0 Point, 1 Sphere, 2 Circle, 3 Line, 4 Model, 5 Box
    u8 system_type;
    xVec3 location;
    struct
    {
        f32 yaw, pitch, roll;
    } axis;
    union
    {
        attach_entity_data entity;
        attach_entity_tag_data entity_tag;
        u8 raw[16];
    } attach;
    union
    {
        motion_spiral_data spiral;
        u8 raw[20];
    } motion;
    union
    {
        volume_sphere_data sphere;
        volume_circle_data circle;
        volume_line_data line;
        volume_model_data model;
        volume_box_data box;
        u8 raw[12];
    } volume;

    static const char* type_name() { return "Effect:particle_generator"; }
    // The owning system's block, right after the head.
    u8* system_block() { return reinterpret_cast<u8*>(this) + HEAD_SIZE; }
    const u8* system_block() const { return reinterpret_cast<const u8*>(this) + HEAD_SIZE; }
};
static_assert(std::is_standard_layout_v<zParticleAsset> && sizeof(zParticleAsset) == 108);
static_assert(offsetof(zParticleAsset, flags) == 16 && offsetof(zParticleAsset, rate) == 20);
static_assert(offsetof(zParticleAsset, texture) == 24 && offsetof(zParticleAsset, emitDistance) == 28);
static_assert(offsetof(zParticleAsset, attach_type) == 32 && offsetof(zParticleAsset, system_type) == 35);
static_assert(offsetof(zParticleAsset, location) == 36 && offsetof(zParticleAsset, axis) == 48);
static_assert(offsetof(zParticleAsset, attach) == 60 && offsetof(zParticleAsset, motion) == 76);
static_assert(offsetof(zParticleAsset, volume) == 96);

class zParticleGenerator;
struct tweak_info;

struct relative_ordering
{
    int other;
    u8 before_other;
};

// The particle systems, by their index in the system table (an asset's
// system type).
enum zParticleSystemType
{
    k_PARTICLE_SYSTEM_DUMMY = 0,
    k_PARTICLE_SYSTEM_WATERFALL = 1,
    k_PARTICLE_SYSTEM_WATERFALL_MIST = 2,
    k_PARTICLE_SYSTEM_WATERFALL_SPLASH = 3,
    k_PARTICLE_SYSTEM_SNOW = 4,
    k_PARTICLE_SYSTEM_RAIN = 5,
    k_PARTICLE_SYSTEM_EARTH_DUST = 6,
    k_PARTICLE_SYSTEM_POP = 7,
    k_PARTICLE_SYSTEM_BURROW_KICKUP = 8,
    k_PARTICLE_SYSTEM_PUFFER = 9,
};

// The scene handlers a system takes part in: the bits of its `need`.
enum zParticleSystemNeed
{
    k_PARTICLE_NEED_SCENE_ENTER = 0x01,
    k_PARTICLE_NEED_SCENE_EXIT = 0x02,
    k_PARTICLE_NEED_SETUP = 0x04,
    k_PARTICLE_NEED_RESET = 0x08,
    k_PARTICLE_NEED_UPDATE = 0x10,
    k_PARTICLE_NEED_PRE_RENDER = 0x20,
    k_PARTICLE_NEED_RENDER = 0x40,
    // What every system of the table but the dummy takes part in.
    k_PARTICLE_NEED_ENTER_RESET_UPDATE = k_PARTICLE_NEED_SCENE_ENTER | k_PARTICLE_NEED_RESET | k_PARTICLE_NEED_UPDATE,
};

class zParticleSystem
{
public:
    int type;
    int need; // one bit a handler: enter, exit, setup, reset, update, pre-render, render
    zParticleGenerator** generators;
    int generators_size;
    int generators_active;

    zParticleSystem(int type, int need, const char* name);
    virtual ~zParticleSystem() = default;

    virtual zParticleGenerator* create_generator(zParticleAsset& asset) = 0;
    virtual void destroy_generator(zParticleGenerator*) {}
    virtual void scene_enter() {}
    virtual void scene_exit() {}
    virtual void setup() {}
    virtual void reset();
    virtual void update(float) {}
    virtual void pre_render() {}
    virtual void render() {}
    virtual const relative_ordering* get_ordering(int& count, int)
    {
        count = 0;
        return nullptr;
    }
    virtual int get_asset_size() const = 0;
    virtual void add_tweaks(const char*) {}
    virtual void debug_render(bool) {}

    // Runs every generator of the system, G its concrete class.
    template <class G>
    void update_generators(float dt);

    const char* name;
};

class zParticleGenerator : public xBase
{
public:
    enum
    {
        FLAG_ON = 1,
        FLAG_RUNNING = 2
    };

    zParticleAsset* asset;
    int flags;
    float lifetime; // seconds until it switches itself off; 0 or less, none

    virtual ~zParticleGenerator() = default;
    virtual void reset();
    virtual void activate(xEnt*);
    virtual void deactivate(xEnt*);
    virtual bool cullUpdate() { return false; }
    virtual void pause() { flags &= ~FLAG_RUNNING; }
    virtual void resume() { flags |= FLAG_RUNNING; }
    // The generator's tweaks under `prefix` (development builds): "on",
    // "rate", "emitDistance".
    virtual void add_tweaks(const char* prefix);
    virtual void debug_render(bool) {}
    virtual void asset_tweaked(const zParticleAsset&) {}

    char tweakPrefix[128];
    void* debug;

    void create(zParticleSystem& system, zParticleAsset& asset);
    static xEnt* get_attach_entity(const zParticleAsset& asset);
    static void perturb_dir(xVec3& dir, float angle);
    static void addTweaksCB(const tweak_info& ti);
    static void on_tweaked(const tweak_info& ti);
    static s32 event_handler(xBase* from, xBase* to, u32 event, const f32* param, xBase* param_widget, u32);
};

// One entry of the scene's object array for a generator asset: its
// generator, or an inert object of the asset's id when the asset made
// none. The scene's row for the asset kind fills these once the framework
// has made the generators.
struct zParticleGeneratorSlot
{
    xBase inert;
    zParticleGenerator* generator;
};
void zParticleGeneratorSlotLoad(void* record, xDynAsset* asset, u32 size);
xBase* zParticleGeneratorSlotHead(void* record);
void* zParticleGeneratorSlotOf(xBase* head);

// Allocates the ten systems in table order from the current heap level.
zParticleSystem** zParticleSystemCreateAll();

// A new generator of class G for `asset` in `sys`, from the active heap
// (cleared first; `file` names the caller for the heap's records); null when
// the heap is full.
template <class G, class S>
zParticleGenerator* zParticleMakeGenerator(S& sys, zParticleAsset& asset, const char* file)
{
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(G)), 0, eMemMgrTag_Particle, 0, file, "create_generator", __LINE__);
    if (mem == nullptr)
    {
        return nullptr;
    }
    std::memset(mem, 0, sizeof(G));
    G* g = new (mem) G();
    g->create(sys, asset);
    return g;
}

// The locator's part of the reset of a generator G that places its
// particles with a locator: the locator restarts stopped, and a generator
// that is on starts it again at its asset (and resumes, with `resume`).
template <class G>
void zParticleRestartLocator(G& g, bool resume)
{
    g.locator.restart();
    g.locator.deactivate();
    if ((g.flags & zParticleGenerator::FLAG_ON) != 0)
    {
        g.locator.activate(*g.asset, g.attach_to);
        if (resume)
        {
            g.resume();
        }
    }
}

template <class G>
void zParticleSystem::update_generators(float dt)
{
    for (int i = 0; i < generators_size; i++)
    {
        G& g = *static_cast<G*>(generators[i]);
        if ((g.flags & zParticleGenerator::FLAG_ON) == 0)
        {
            continue;
        }
        const bool culled = g.cullUpdate();
        if (g.lifetime > 0.0f)
        {
            g.lifetime -= dt;
            if (g.lifetime <= 0.0f)
            {
                g.deactivate(nullptr);
                continue;
            }
        }
        if (culled && (g.flags & zParticleGenerator::FLAG_RUNNING) != 0)
        {
            g.pause();
        }
        else if (!culled && (g.flags & zParticleGenerator::FLAG_RUNNING) == 0)
        {
            g.resume();
        }
        if ((g.flags & zParticleGenerator::FLAG_RUNNING) != 0)
        {
            g.G::update(dt);
        }
    }
}

// Inspection for tests: the scene's systems (null outside a scene), the
// generator table and the generator assets' expected system block size.
zParticleSystem* const* zParticleSystems();
int zParticleGeneratorsUsed();
int zParticleGeneratorsMax();
zParticleGenerator* zParticleGeneratorAt(int i);
int zParticleMaxSystemAssetSize();
// Whether a generator asset of `size` bytes can make a generator: reports
// what is wrong with it.
bool zParticleAssetUsable(const zParticleAsset& asset, u32 size);
// Registers the asset's layout with the package reader.
void zParticleRegisterSchemas();
#ifdef X_DEBUG
// The "FX|Particles|Debug|Draw All" switch: every system and generator
// draws its debug view in the scene render as if selected in the menu.
void zParticleSetDebugDrawAll(bool on);
bool zParticleDebugDrawAll();
#endif

#endif
