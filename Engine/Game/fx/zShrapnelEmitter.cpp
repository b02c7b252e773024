/*
 * Throws bursts of flying model pieces outward from a sphere, driven by a run-time config instead
 * of a packed asset. Activating an emitter takes a slot in a dense table and a pooled one-record
 * shrapnel definition. Each spawn then sends that definition through the shrapnel spawn routine
 * once per piece, and a callback overwrites the piece's start values with random draws from the
 * config. The definition is reference counted by the emitter and its pieces, so an emitter can be
 * deactivated right after a burst while its pieces fly on. Scene entry must run before any
 * activation, and both scene entry and reset drop all activations.
 */
#include "zShrapnelEmitter.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xRand.h"
#include "xString.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zShrapnel.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr s32 sphere_emitters_max = 16;
// More definitions than emitter slots, because a definition stays taken after its emitter is
// deactivated until its last piece ends.
constexpr s32 frag_asset_max = 32;
constexpr s32 MAX_FRAG_MODELS = 12;
constexpr s32 k_MAX_PIECES = 150; // the frag pool's size bounds a spawn
// Turns a 32-bit random integer into a fraction. It is folded into the range factors once in
// set_config, so Draw needs only one multiply and one add.
constexpr f32 k_INV_2_32 = 1.0f / 4294967296.0f;

// One burst definition: the header and projectile record a packed asset
// would hold, and their host records.
struct shared_frag_asset
{
    // One reference for the active emitter plus one for each piece that cb_init_projectile set up.
    s32 refcount;
    shared_frag_asset* next; // free list
    bool free;
    // The emitter that last took this definition. It can stay set after deactivation while pieces
    // remain, so cb_init_projectile also checks that the owner is active on this very definition.
    zShrapnelEmitterSphere* owner;
    zShrapnelAsset shrap;
    zFragProjectileAsset proj;
    // Points at `shrap` and `record` in this same struct, so a definition in use must not be
    // copied or moved.
    zShrapnelHost host;
    zFragHostRecord record;
};

struct module_type
{
    zShrapnelEmitterSphere::activity_data* sphere_emitters;
    // Slots 0 to sphere_emitters_used - 1 are the live ones, without gaps; deactivate keeps it so.
    s32 sphere_emitters_used;
    shared_frag_asset frag_asset_buffer[frag_asset_max];
    shared_frag_asset* frag_asset_head;
};
} // namespace

// State of one active emitter. Deactivating another emitter can move it to a different slot, so
// outside code should reach it through the owner's `act` and not keep its address.
struct zShrapnelEmitterSphere::activity_data
{
    // The burst's transform. `parent_model.Mat` points here, so that pointer must be set again
    // whenever the slot is copied.
    xMat4x3 mat;
    bool modulate_color;
    zShrapnelEmitterSphere* owner;
    // Borrowed, not copied: the config must stay alive while the emitter is active. Minimums are
    // read from it at each draw but ranges are cached, so call set_config after changing it.
    const config_type* cfg;
    shared_frag_asset* asset;
    xModelInstance parent_model;
    u32 model_ids[MAX_FRAG_MODELS];
    RpAtomic* models[MAX_FRAG_MODELS];
    s32 models_size;
    // Next unused direction of the running burst. It walks through an array on spawn's stack and
    // is null between bursts.
    const xVec3* directions;
    // Sines, because the sine of the pitch is the height on the unit sphere, which is what
    // SphereDirections draws from.
    f32 sin_pitch_min, sin_pitch_max;
    // Each is (max - min) / 2^32, ready for Draw.
    f32 radius_range, vel_range, intensity_range, rot_vel_range, scale_range;
};

namespace
{
zShrapnelEmitterSphere::activity_data sActivities[sphere_emitters_max];
module_type sModule;
bool sModuleMade = false;

// Returns every slot and definition to the unused state without going through the reference
// counts. Emitters that were active must be activated again.
void ModuleReset()
{
    // Emitters still active lose their activation with the table.
    for (s32 i = 0; i < sModule.sphere_emitters_used; i++)
    {
        // Only an owner that still points back at this slot is cleared; one whose `act` was
        // already reset or moved on is left alone.
        if (sActivities[i].owner && sActivities[i].owner->act == &sActivities[i])
        {
            sActivities[i].owner->act = nullptr;
        }
    }
    sModule.sphere_emitters = sActivities;
    sModule.sphere_emitters_used = 0;
    sModule.frag_asset_head = nullptr;
    // Pushing from the back leaves entry 0 at the head of the free list.
    for (s32 i = frag_asset_max - 1; i >= 0; i--)
    {
        shared_frag_asset& s = sModule.frag_asset_buffer[i];
        s = shared_frag_asset{};
        s.free = true;
        s.next = sModule.frag_asset_head;
        sModule.frag_asset_head = &s;
    }
}

bool InBuffer(const shared_frag_asset* s)
{
    return s >= sModule.frag_asset_buffer && s < sModule.frag_asset_buffer + frag_asset_max;
}

void AddRef(shared_frag_asset* s)
{
    xASSERTMSG(InBuffer(s) && !s->free, "it != frag");
    xASSERTMSG(s->refcount < 1000, "frag->refcount < 1000");
    xASSERTMSG(s->refcount >= 0, "frag->refcount >= 0");
    s->refcount++;
}

// Dropping the last reference puts the definition back at the head of the free list, so it is the
// next one handed out.
void RemoveRef(shared_frag_asset* s)
{
    if (!InBuffer(s) || s->free)
    {
        xFAIL("it != frag");
        return;
    }
    xASSERTMSG(s->refcount > 0, "frag->refcount > 0");
    if (--s->refcount <= 0)
    {
        s->refcount = 0;
        s->free = true;
        s->next = sModule.frag_asset_head;
        sModule.frag_asset_head = s;
    }
}

// `rangeFactor` already holds the 1/2^32 scale. With min 1 and max 2, a random integer of
// 1073741824 (2^30) gives 1 + 0.25 = 1.25.
f32 Draw(f32 min, f32 rangeFactor)
{
    return min + rangeFactor * f32(xrand_RandomInt32());
}

// Finds the pooled definition by the address of its record head. Any record that is not from this
// pool, or a null one, gives null.
shared_frag_asset* SharedOf(const zFragAsset* rec)
{
    for (shared_frag_asset& s : sModule.frag_asset_buffer)
    {
        if (rec == &s.proj.head)
        {
            return &s;
        }
    }
    return nullptr;
}

// Gives back the reference taken in cb_init_projectile. The lookup goes through the piece's host
// record, so a missing host or a cleared `fasset` releases nothing.
void cb_destroy_projectile(zFrag* frag)
{
    if (shared_frag_asset* s = SharedOf(frag->info.projectile.host ? frag->info.projectile.host->fasset : nullptr))
    {
        RemoveRef(s);
    }
}

// Runs for each frag the spawn routine makes and replaces its start position, velocity, spin,
// bounce and scale with draws from the emitter's config.
void cb_init_projectile(zFrag* frag, const zFragAsset* rec)
{
    if (frag->type != eFragProjectile)
    {
        xFAIL("frag->type == eFragProjectile");
        return;
    }
    shared_frag_asset* s = SharedOf(rec);
    // Only a definition whose owner is still active on it may go on: the code below reads the
    // owner's matrix, config and direction cursor.
    if (!s || !s->owner || !s->owner->act || s->owner->act->asset != s)
    {
        return;
    }
    zShrapnelEmitterSphere::activity_data* act = s->owner->act;
    const zShrapnelEmitterSphere::config_type& cfg = *act->cfg;
    zFragProjectile& p = frag->info.projectile;
    xVec3 dir;
    xMat3x3RMulVec(&dir, &act->mat, act->directions);
    // One direction is used per piece set up here, so the pieces of a burst get separate entries
    // of the array.
    act->directions++;
    const f32 radius = Draw(cfg.radius_min, act->radius_range);
    const f32 speed = Draw(cfg.vel_min, act->vel_range);
    p.path.initPos = act->mat.pos;
    // The piece starts on its own direction line and moves along it, so it always flies straight
    // away from the centre at first.
    xVec3AddScaled(&p.path.initPos, &dir, radius);
    p.path.initVel = dir;
    p.path.initVel *= speed;
    p.alpha = cfg.color[3];
    if (act->modulate_color && p.model)
    {
        // A single draw scales all three channels, which varies the brightness from piece to piece
        // but keeps the tint.
        const f32 k = Draw(cfg.intensity_min, act->intensity_range);
        p.model->RedMultiplier = k * cfg.color[0];
        p.model->GreenMultiplier = k * cfg.color[1];
        p.model->BlueMultiplier = k * cfg.color[2];
        p.model->Flags |= 0x4000;
    }
    p.angVel = Draw(cfg.rot_vel_min, act->rot_vel_range);
    zShrapnel_CalcBounceCoefficients(p.bounceC1, p.bounceC2, cfg.bounce, cfg.friction);
    // The record's own minimum and maximum scale are both 1 (see activate), which leaves the
    // variation in size to this draw.
    const f32 scale = Draw(cfg.scale_min, act->scale_range);
    if (p.model)
    {
        p.model->Mat->right *= scale;
        p.model->Mat->up *= scale;
        p.model->Mat->at *= scale;
    }
    p.scale = scale;
    // The reference and the hook that releases it are set together, after the early returns, so a
    // piece that was skipped above never releases a reference it did not take.
    AddRef(s);
    frag->destroy = cb_destroy_projectile;
}

// Points spread evenly over the unit sphere between two heights.
void SphereDirections(xVec3* out, s32 count, f32 zmin, f32 zmax)
{
    for (s32 i = 0; i < count; i++)
    {
        // Equal height bands of a sphere have equal area, so a uniform height gives an even
        // spread; drawing the pitch itself would crowd the poles. Despite the names zmin and zmax,
        // the height goes into y.
        const f32 h = zmin + (zmax - zmin) * xurand();
        const f32 a = 2.0f * xPI * xurand();
        // Radius of the circle at that height: h = 0.6 gives 0.8. The clamp keeps rounding near
        // the poles from passing a negative number to the square root.
        const f32 r = std::sqrt(std::fmax(0.0f, 1.0f - h * h));
        out[i] = {r * std::cos(a), h, r * std::sin(a)};
    }
}
} // namespace

namespace
{
// The development test sphere and its tweaked settings.
struct test_sphere_type
{
    bool track_player;
    f32 yoffset;
    // Seconds between bursts; a negative value turns the test sphere off.
    f32 repeat_delay;
    f32 repeat_time;
    f32 dir_yaw, dir_pitch, dir_roll; // degrees
    xVec3 center;
    u32 models[3];
    zShrapnelEmitterSphere emitter;
    zShrapnelEmitterSphere::config_type cfg;
    s32 bursts;
};
test_sphere_type sTest;

// Debris rocks of the scenes' rock-slide effect.
const char* const k_TEST_MODELS[3] = {"fx_debris_rock_01", "fx_debris_rock_02", "fx_debris_rock_03"};

void TestSphereCreate()
{
    // The burst count is carried over the wipe, so it keeps counting across scenes.
    const s32 bursts = sTest.bursts;
    sTest = test_sphere_type{};
    sTest.bursts = bursts;
    sTest.track_player = true;
    sTest.repeat_delay = -1.0f;
    sTest.emitter.create();
    zShrapnelEmitterSphere::set_default_config(sTest.cfg);
    for (s32 i = 0; i < 3; i++)
    {
        sTest.models[i] = xStrHash(k_TEST_MODELS[i]);
    }
    sTest.cfg.models = sTest.models;
    sTest.cfg.models_size = 3;
}

#ifdef X_DEBUG
f32 WrapTurn(f32 deg)
{
    // fmod keeps the sign of its input, hence the added turn: 725 becomes 5, and -90 becomes 270.
    deg = std::fmod(deg, 360.0f);
    return deg < 0.0f ? deg + 360.0f : deg;
}

void TestSphereUpdate(f32 dt)
{
    test_sphere_type& t = sTest;
    if (t.repeat_delay < 0.0f)
    {
        t.repeat_time = 0.0f;
        return;
    }
    if (t.track_player && globals.players.size() > 0)
    {
        const zPlayer* p = globals.players[0];
        if (p && p->model && p->model->Mat)
        {
            t.center = p->model->Mat->pos;
            t.center.y += t.yoffset;
        }
    }
    t.repeat_time += dt;
    if (t.repeat_time < t.repeat_delay)
    {
        return;
    }
    // Keeps the remainder so the rhythm does not drift, but never more than one delay. With a
    // delay of 0.5 and a step of 2.0, 1.5 is left and cut to 0.5: one burst now and one next
    // update, not a flood.
    t.repeat_time -= t.repeat_delay;
    if (t.repeat_time > t.repeat_delay)
    {
        t.repeat_time = t.repeat_delay;
    }
    // set_config asserts that at least one model was found, so the burst is skipped in scenes that
    // hold none of them.
    bool found = false;
    for (s32 i = 0; i < t.cfg.models_size && i < 3 && !found; i++)
    {
        found = t.cfg.models && xSTFindAssetOfType(t.cfg.models[i], xFourCC("MODL")) != nullptr;
    }
    if (!found)
    {
        return;
    }
    // Activating anew for each burst makes set_config pick up tweaked values. The call can fail
    // quietly when slots or definitions run out, hence the check after it.
    t.emitter.activate(t.cfg);
    if (!t.emitter.active())
    {
        return;
    }
    t.dir_yaw = WrapTurn(t.dir_yaw);
    t.dir_roll = WrapTurn(t.dir_roll);
    xMat4x3 mat;
    xMat3x3Euler(&mat, t.dir_yaw * (xPI / 180.0f), t.dir_pitch * (xPI / 180.0f), t.dir_roll * (xPI / 180.0f));
    mat.pos = t.center;
    t.emitter.spawn(mat, -1);
    // The pieces hold their own references, so the slot can be given back while they are still in
    // the air.
    t.emitter.deactivate();
    t.bursts++;
}

// Pick lists over the scene's assets of one type, in the tweak arena.
struct pick_list
{
    const char** labels;
    u32* values;
    u32 size;
};

pick_list ScenePickList(u32 type, bool withNone)
{
    pick_list out{};
    const s32 count = xSTAssetCountByType(type);
    // An upper bound for the arrays; `size` counts only the entries really filled, since an asset
    // whose info lookup fails is skipped.
    const u32 n = u32(count > 0 ? count : 0) + (withNone ? 1u : 0u);
    if (n == 0)
    {
        return out;
    }
    out.labels = static_cast<const char**>(xDebugTweak_StaticAlloc(u32(n * sizeof(const char*))));
    out.values = static_cast<u32*>(xDebugTweak_StaticAlloc(u32(n * sizeof(u32))));
    if (!out.labels || !out.values)
    {
        return pick_list{};
    }
    if (withNone)
    {
        out.labels[out.size] = "none";
        out.values[out.size] = 0;
        out.size++;
    }
    for (s32 i = 0; i < count; i++)
    {
        PKRAssetTOCInfo info{};
        if (xSTGetAssetInfoByType(type, i, &info))
        {
            out.labels[out.size] = info.assetname ? info.assetname : xSTAssetNameOrID(info.aid);
            out.values[out.size] = info.aid;
            out.size++;
        }
    }
    return out;
}

void TestSphereTweaks()
{
    const char* prefix = "FX|Shrapnel Emitter|";
    _auto_tweak(prefix, "debug::test_sphere::track_player", &sTest.track_player, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "debug::test_sphere::yoffset", &sTest.yoffset, -1000.0f, 1000.0f, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "debug::test_sphere::repeat_delay", &sTest.repeat_delay, -1.0f, 100.0f, nullptr, nullptr, 0,
                true);
    _auto_tweak(prefix, "debug::test_sphere::dir_yaw", &sTest.dir_yaw, -100000.0f, 100000.0f, nullptr, nullptr, 0,
                true);
    _auto_tweak(prefix, "debug::test_sphere::dir_pitch", &sTest.dir_pitch, -90.0f, 90.0f, nullptr, nullptr, 0, true);
    _auto_tweak(prefix, "debug::test_sphere::dir_roll", &sTest.dir_roll, -100000.0f, 100000.0f, nullptr, nullptr, 0,
                true);
    // No callback is needed here: the test sphere runs set_config again through activate at every
    // burst.
    zShrapnelEmitterSphere::add_config_tweaks("FX|Shrapnel Emitter|debug|test_sphere|", sTest.cfg, nullptr, nullptr);
}
#endif
} // namespace

// Registers the addresses of the config's fields, so `cfg` and its model array must outlive the
// tweaks.
void zShrapnelEmitterSphere::add_config_tweaks(const char* prefix, config_type& cfg, const tweak_callback* cb,
                                               void* context)
{
#ifdef X_DEBUG
    // The pitch fields are held in radians but edited in degrees, so their callback converts,
    // chained with the caller's one if given.
    const tweak_callback* deg =
        cb ? xDebugTweakChainCallbacks(&cb_tweak_convert_degrees, cb) : &cb_tweak_convert_degrees;
    _auto_tweak(prefix, "cfg. spawn_min", &cfg.spawn_min, 1, 1000, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. spawn_max", &cfg.spawn_max, 1, 1000, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. radius_min", &cfg.radius_min, 0.0f, 100000.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. radius_max", &cfg.radius_max, 0.0f, 100000.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. pitch_min", &cfg.pitch_min, -90.0f, 90.0f, deg, context, 0, true);
    _auto_tweak(prefix, "cfg. pitch_max", &cfg.pitch_max, -90.0f, 90.0f, deg, context, 0, true);
    _auto_tweak(prefix, "cfg. vel_min", &cfg.vel_min, 0.0f, 100000.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. vel_max", &cfg.vel_max, 0.0f, 100000.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. scale_min", &cfg.scale_min, 0.01f, 100.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. scale_max", &cfg.scale_max, 0.01f, 100.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. rot_vel_min", &cfg.rot_vel_min, 0.0f, 100000.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. rot_vel_max", &cfg.rot_vel_max, 0.0f, 100000.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. intensity_min", &cfg.intensity_min, 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. intensity_max", &cfg.intensity_max, 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. color.r", &cfg.color[0], 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. color.g", &cfg.color[1], 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. color.b", &cfg.color[2], 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. color.a", &cfg.color[3], 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. lifetime", &cfg.lifetime, 0.01f, 100.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. gravity", &cfg.gravity, -100000.0f, 100000.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. bounce", &cfg.bounce, 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. friction", &cfg.friction, 0.0f, 1.0f, cb, context, 0, true);
    _auto_tweak(prefix, "cfg. max_bounces", &cfg.max_bounces, 0, 1000, cb, context, 0, true);
    // The bits are k_FRAGPROJ_COLLIDE and k_FRAGPROJ_ORIENTPATH.
    _auto_tweak_flag(prefix, "env_collision", &cfg.proj_flags, 0x1, cb, context, 0);
    _auto_tweak_flag(prefix, "orient_to_path", &cfg.proj_flags, 0x20, cb, context, 0);
    const pick_list shrapnel = ScenePickList(xFourCC("SHRP"), true);
    if (shrapnel.size > 0)
    {
        _auto_tweak_select(prefix, "cfg. child", &cfg.child, shrapnel.labels, shrapnel.values, shrapnel.size, cb,
                           context, 0, true);
    }
    const pick_list models = ScenePickList(xFourCC("MODL"), true);
    const s32 n = cfg.models ? (cfg.models_size < MAX_FRAG_MODELS ? cfg.models_size : MAX_FRAG_MODELS) : 0;
    // The pick lists write into the caller's model array, so it must be writable memory even
    // though the config declares it const.
    u32* entries = const_cast<u32*>(cfg.models);
    // The list begins with "none", so a size of 1 means that the scene has no models to choose
    // from.
    for (s32 i = 0; i < n && models.size > 1; i++)
    {
        char label[24];
        std::snprintf(label, sizeof(label), "model%d", int(i));
        // The first entry always names a model: its list leaves out "none".
        const u32 skip = i == 0 ? 1u : 0u;
        _auto_tweak_select(prefix, label, &entries[i], models.labels + skip, models.values + skip, models.size - skip,
                           cb, context, 0, false);
    }
#else
    (void)prefix;
    (void)cfg;
    (void)cb;
    (void)context;
#endif
}

s32 zShrapnelEmitter_TestSphereBursts()
{
    return sTest.bursts;
}

void zShrapnelEmitterSceneEnter()
{
    sModuleMade = true;
    ModuleReset();
    // Must come before the tweaks: it points cfg.models at the test sphere's own array, and model
    // entries are registered only when that pointer is set.
    TestSphereCreate();
#ifdef X_DEBUG
    TestSphereTweaks();
#endif
}

void zShrapnelEmitterSceneExit()
{
}

void zShrapnelEmitterUpdate(f32 dt)
{
    if (!sModuleMade)
    {
        return;
    }
    for (s32 i = 0; i < sModule.sphere_emitters_used; i++)
    {
        sActivities[i].owner->update(dt);
    }
#ifdef X_DEBUG
    TestSphereUpdate(dt);
#endif
}

void zShrapnelEmitterRender()
{
}

void zShrapnelEmitterReset()
{
    if (sModuleMade)
    {
        ModuleReset();
    }
}

s32 zShrapnelEmitter_FreeSharedRecords()
{
    // Counts by walking the free list; after a reset the result is frag_asset_max, and a lower
    // number means emitters or flying pieces hold the rest.
    s32 n = 0;
    for (shared_frag_asset* s = sModule.frag_asset_head; s; s = s->next)
    {
        n++;
    }
    return n;
}

s32 zShrapnelEmitter_ActiveCount()
{
    return sModule.sphere_emitters_used;
}

void zShrapnelEmitterSphere::create()
{
    // Forgets an activation without giving back its slot, so call this before the first activation
    // or after deactivate.
    act = nullptr;
}

// The defaults cover the whole sphere, with pitch in radians. No models are filled in: the caller
// has to supply them, as spawn throws nothing without one.
void zShrapnelEmitterSphere::set_default_config(config_type& c)
{
    c = config_type{};
    c.spawn_min = c.spawn_max = 1;
    c.radius_min = 0.0f;
    c.radius_max = 1.0f;
    c.pitch_min = -xPI / 2;
    c.pitch_max = xPI / 2;
    c.vel_min = 1.0f;
    c.vel_max = 2.0f;
    c.scale_min = 1.0f;
    c.scale_max = 2.0f;
    c.rot_vel_min = 0.0f;
    c.rot_vel_max = 2.0f * xPI;
    c.intensity_min = c.intensity_max = 1.0f;
    c.color[0] = c.color[1] = c.color[2] = c.color[3] = 1.0f;
    c.lifetime = 2.0f;
    c.gravity = 10.0f;
    c.bounce = 0.5f;
    c.friction = 0.0f;
    c.max_bounces = 3;
}

bool zShrapnelEmitterSphere::active() const
{
    return act != nullptr;
}

void zShrapnelEmitterSphere::activate(const config_type& cfg)
{
    xASSERTMSG(sModuleMade, "module");
    xASSERTMSG(!active(), "!active()");
    // With no free slot or definition the emitter simply stays inactive, so callers should test
    // active() afterwards.
    if (!sModuleMade || active() || sModule.sphere_emitters_used >= sphere_emitters_max || !sModule.frag_asset_head)
    {
        return;
    }
    activity_data* a = &sActivities[sModule.sphere_emitters_used++];
    *a = activity_data{};
    a->owner = this;
    a->cfg = &cfg;
    shared_frag_asset* s = sModule.frag_asset_head;
    sModule.frag_asset_head = s->next;
    s->next = nullptr;
    // Must be cleared before AddRef, which asserts that the definition is not free.
    s->free = false;
    s->refcount = 0;
    AddRef(s);
    s->owner = this;
    a->asset = s;
    // One frag record, no asset ID, and 1 as the handle of the default spawn routine. The host's
    // own `initCB` stays null, which sends spawn to zShrapnel_SpawnHost.
    s->shrap = zShrapnelAsset{1, 0, 1};
    s->proj = zFragProjectileAsset{};
    s->proj.head.type = eFragProjectile;
    s->proj.minScale = s->proj.maxScale = 1.0f;
    s->host = zShrapnelHost{};
    s->host.asset = &s->shrap;
    s->host.records = &s->record;
    s->host.validCount = 1;
    s->record = zFragHostRecord{};
    s->record.fasset = &s->proj.head;
    a->parent_model.Mat = &a->mat;
    a->mat = g_I3;
    // Set before set_config, which returns at once for an inactive emitter.
    act = a;
    set_config(cfg);
}

// Caches what bursts need from the config. Pieces of earlier bursts share the record edited here,
// so the change is not confined to new ones.
void zShrapnelEmitterSphere::set_config(const config_type& cfg)
{
    xASSERTMSG(active(), "active()");
    if (!active())
    {
        return;
    }
    activity_data* a = act;
    a->cfg = &cfg;
    a->radius_range = (cfg.radius_max - cfg.radius_min) * k_INV_2_32;
    a->vel_range = (cfg.vel_max - cfg.vel_min) * k_INV_2_32;
    a->intensity_range = (cfg.intensity_max - cfg.intensity_min) * k_INV_2_32;
    a->rot_vel_range = (cfg.rot_vel_max - cfg.rot_vel_min) * k_INV_2_32;
    a->scale_range = (cfg.scale_max - cfg.scale_min) * k_INV_2_32;
    a->sin_pitch_min = std::sin(cfg.pitch_min);
    a->sin_pitch_max = std::sin(cfg.pitch_max);
    // Tinting is skipped when intensity and colour are all at least 1, as it would change nothing.
    // Alpha is not part of the test because it is applied either way.
    a->modulate_color = !(cfg.intensity_min >= 1.0f && cfg.intensity_max >= 1.0f && cfg.color[0] >= 1.0f &&
                          cfg.color[1] >= 1.0f && cfg.color[2] >= 1.0f);
    shared_frag_asset* s = a->asset;
    s->proj.head.lifetime = cfg.lifetime;
    s->proj.bounce = cfg.bounce;
    s->proj.maxBounces = cfg.max_bounces;
    s->proj.gravity = cfg.gravity;
    s->proj.flags = u32(cfg.proj_flags) | k_FRAGPROJ_KEEPSCALE;
    s->proj.childID = cfg.child;
    s->record.flags = s->proj.flags;
    // Cleared first, so a child from an earlier config does not linger when the new one names none
    // or one that is not in the scene.
    s->record.child = nullptr;
    if (cfg.child)
    {
        if (void* c = xSTFindAssetOfType(cfg.child, xFourCC("SHRP")))
        {
            s->record.child = zShrapnel_FindHost(static_cast<zShrapnelAsset*>(c));
        }
    }
    xASSERTMSG(cfg.models_size <= MAX_FRAG_MODELS, "cfg.models_size <= MAX_FRAG_MODELS");
    // Only models found in the scene are kept, packed at the front: three IDs with one missing
    // give a size of 2, and spawn picks among those two.
    a->models_size = 0;
    const s32 n = cfg.models ? (cfg.models_size < MAX_FRAG_MODELS ? cfg.models_size : MAX_FRAG_MODELS) : 0;
    for (s32 i = 0; i < n; i++)
    {
        if (RpAtomic* m = static_cast<RpAtomic*>(xSTFindAssetOfType(cfg.models[i], xFourCC("MODL"))))
        {
            a->model_ids[a->models_size] = cfg.models[i];
            a->models[a->models_size] = m;
            a->models_size++;
        }
    }
    xASSERTMSG(a->models_size > 0, "act->models_size > 0");
}

// Throws one burst at `mat`; a negative count draws the number of pieces from the config.
void zShrapnelEmitterSphere::spawn(const xMat4x3& mat, s32 count)
{
    xASSERTMSG(active(), "active()");
    if (!active())
    {
        return;
    }
    activity_data* a = act;
    const config_type& cfg = *a->cfg;
    if (count < 0)
    {
        // The upper end is excluded: a minimum of 3 and a maximum of 6 give 3, 4 or 5 pieces.
        count = cfg.spawn_max > cfg.spawn_min
                    ? cfg.spawn_min + s32(xrand_RandomInt32() % u32(cfg.spawn_max - cfg.spawn_min))
                    : cfg.spawn_min;
    }
    // Without a model there is nothing to throw.
    if (count <= 0 || a->models_size <= 0)
    {
        return;
    }
    // Also keeps the burst within the fixed `dirs` array below.
    if (count > k_MAX_PIECES)
    {
        count = k_MAX_PIECES;
    }
    a->mat = mat;
    xVec3 dirs[k_MAX_PIECES];
    SphereDirections(dirs, count, a->sin_pitch_min, a->sin_pitch_max);
    a->directions = dirs;
    shared_frag_asset* s = a->asset;
    for (s32 i = 0; i < count; i++)
    {
        // The model is picked per piece and written into the shared record before the spawn
        // routine runs, which is why each piece needs its own call.
        const u32 pick = xrand_RandomInt32() % u32(a->models_size);
        s->proj.modelInfoID = a->model_ids[pick];
        s->record.modelFile = a->models[pick];
        if (s->host.initCB)
        {
            s->host.initCB(&s->host, &a->parent_model, nullptr, nullptr, reinterpret_cast<void*>(cb_init_projectile));
        }
        else
        {
            zShrapnel_SpawnHost(&s->host, &a->parent_model, nullptr, nullptr,
                                reinterpret_cast<void*>(cb_init_projectile));
        }
        // `act` differs once the emitter was deactivated or its slot moved during the call; `a`
        // then no longer describes this emitter.
        if (act != a)
        {
            break; // the pieces' callbacks may not reach a moved record
        }
    }
    // `dirs` ends with this function, so the pointer must not outlive it.
    a->directions = nullptr;
}

void zShrapnelEmitterSphere::update(f32)
{
}

void zShrapnelEmitterSphere::deactivate()
{
    xASSERTMSG(active(), "active()");
    if (!active())
    {
        return;
    }
    activity_data* a = act;
    // Frees the definition only if no piece is left; otherwise the last piece to end does it.
    RemoveRef(a->asset);
    a->asset->owner = a->asset->free ? nullptr : a->asset->owner;
    const s32 idx = s32(a - sActivities);
    const s32 last = sModule.sphere_emitters_used - 1;
    // The last live slot fills the gap to keep the table dense: with three in use, deactivating
    // slot 0 copies slot 2 into it and leaves slots 0 and 1.
    if (idx != last)
    {
        sActivities[idx] = sActivities[last];
        // The copy still points at the old slot's matrix, and its owner at the old slot, so both
        // links are redirected.
        sActivities[idx].parent_model.Mat = &sActivities[idx].mat;
        sActivities[idx].owner->act = &sActivities[idx];
    }
    sModule.sphere_emitters_used--;
    act = nullptr;
}
