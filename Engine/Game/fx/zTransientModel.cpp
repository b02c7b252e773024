/*
 * Keeps a fixed pool of short-lived models that emitters place in the scene, fade in, hold and
 * fade out. An emitter takes a slot in activate, and spawn adds a record to its run; age, distance
 * from the camera or a newer spawn then moves that record to a fading run shared by the emitters.
 * All live records sit in one doubly linked list, where each emitter's records are neighbours and
 * so are the fading ones. The frame update ages the emitters' runs first, then the fading run, and
 * destroys records whose fade is over. Scene enter has to run before anything else here has an
 * effect, and a reset makes the emitters inactive again.
 */
#include "zTransientModel.h"

#include "xCollide.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xModelBucket.h"
#include "xRand.h"
#include "xSceneRay.h"
#include "xString.h"
#include "xTransient.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"
#include "RpClump.h"

#include <cmath>
#include <cstdio>

using namespace zTransientModel_internal;

namespace
{
constexpr f32 k_INV_2_32 = 1.0f / 4294967296.0f;
// Doubles as a marker: an alpha_scale this large means "no fade-in", which render tests for before
// it multiplies by age.
constexpr f32 k_NEVER = 1e38f;
constexpr s16 k_NONE = -1;

// One pooled model. It is in an emitter's run, in the fading run or on the free list; the free
// list uses only next.
struct transient_instance
{
    f32 age;         // seconds alive, or seconds of fade left while fading
    f32 alpha_scale; // alpha per second of age
    xModelInstance* model;
    zTransientModelEmitter* owner;
    // Null when the record is not in the space tree: overlap checks off, tree absent or full at
    // the spawn, or the record already fading.
    xSpacePartitionTree2D::entry_data* space_entry;
    s16 prev, next;
    bool used;
};
} // namespace

// The working state of one active emitter. Slots are copied when another emitter is deactivated,
// so nothing but the owner's act may hold a slot's address.
struct zTransientModelEmitter::activity_data
{
    xMat4x3 mat;
    bool modulate_color;
    zTransientModelEmitter* owner;
    // Points at the caller's config and is not a copy, so the config has to outlive the
    // activation.
    const config_type* cfg;
    // The three model arrays share an index, and just the first models_size entries are filled.
    u32 model_ids[MAX_MODELS];
    RpAtomic* models[MAX_MODELS];
    xBox model_bounds[MAX_MODELS];
    s32 models_size;
    // Ends of this emitter's run in the shared list, oldest first; both are k_NONE when count is
    // 0.
    s16 first, last;
    s32 count;
    // The ranges are already divided by 2^32, so a raw 32-bit random number can be multiplied
    // straight in.
    f32 intensity_range, scale_range;
    f32 fade_in_scale, fade_out_scale;
};

namespace
{
struct module_type
{
    // Slots in use are packed at the front, from 0 to emitters_used - 1.
    zTransientModelEmitter::activity_data emitters[k_EMITTERS_MAX];
    s32 emitters_used = 0;
    transient_instance records[k_RECORDS_MAX];
    s16 head = k_NONE, tail = k_NONE;
    s16 free_head = k_NONE;
    s32 used = 0;
    // First record of the fading run. With the count below it marks the run's extent, since runs
    // of other emitters may follow it in the list.
    s16 it_fade = k_NONE;
    s32 fading = 0;
};
module_type sModule;
bool sModuleMade = false;

RpAtomic* PackageModel(u32 id)
{
    return static_cast<RpAtomic*>(xSTFindAssetOfType(id, xFourCC("MODL")));
}
// Looks a model up by id; replaceable through use_model_lookup.
RpAtomic* (*sModelOf)(u32) = PackageModel;

s32 sLastDrawn = 0;
// Alphas of the last render in drawing order: the emitters' records first, then the fading ones.
f32 sLastAlpha[k_RECORDS_MAX];

// ---- the shared list ----

void Unlink(s16 i)
{
    // Repairs the neighbours and the list ends only. An emitter's first and last, and it_fade, are
    // the caller's to correct.
    module_type& m = sModule;
    transient_instance& r = m.records[i];
    (r.prev != k_NONE ? m.records[r.prev].next : m.head) = r.next;
    (r.next != k_NONE ? m.records[r.next].prev : m.tail) = r.prev;
    r.prev = r.next = k_NONE;
}

// Links i before `at` (at the end when `at` is none).
void LinkBefore(s16 i, s16 at)
{
    module_type& m = sModule;
    transient_instance& r = m.records[i];
    if (at == k_NONE)
    {
        r.prev = m.tail;
        r.next = k_NONE;
        (m.tail != k_NONE ? m.records[m.tail].next : m.head) = i;
        m.tail = i;
        return;
    }
    transient_instance& a = m.records[at];
    r.prev = a.prev;
    r.next = at;
    (a.prev != k_NONE ? m.records[a.prev].next : m.head) = i;
    a.prev = i;
}

// When `at` is the tail its next is k_NONE, which LinkBefore takes as "append", so that case needs
// no branch.
void LinkAfter(s16 i, s16 at)
{
    LinkBefore(i, at == k_NONE ? k_NONE : sModule.records[at].next);
}

// Forgets the records without freeing their models or tree entries, so live records have to go
// through Destroy first.
void PoolReset()
{
    module_type& m = sModule;
    m.head = m.tail = k_NONE;
    m.free_head = k_NONE;
    // Filled from the back so that record 0 is the first one handed out.
    for (s16 i = k_RECORDS_MAX - 1; i >= 0; i--)
    {
        m.records[i] = transient_instance{};
        m.records[i].prev = k_NONE;
        m.records[i].next = m.free_head;
        m.free_head = i;
    }
    m.used = 0;
    m.it_fade = k_NONE;
    m.fading = 0;
}

bool TreeReady()
{
    return xTransient::space_tree.grid != nullptr;
}

void DropTreeEntry(transient_instance& r)
{
    if (r.space_entry != nullptr)
    {
        // With the tree gone there is nothing to erase from, and the stale pointer is just
        // cleared.
        if (TreeReady())
        {
            xTransient::space_tree.erase(r.space_entry);
        }
        r.space_entry = nullptr;
    }
}

// The record's tree entry, model and place in the list all go.
void Destroy(s16 i)
{
    module_type& m = sModule;
    transient_instance& r = m.records[i];
    DropTreeEntry(r);
    if (r.model != nullptr)
    {
        xModelInstanceFree(r.model);
        r.model = nullptr;
    }
    // Has to come before next is reused for the free list, because Unlink still reads the live
    // neighbours. The fading count and it_fade are not touched here; the update loop adjusts them
    // itself.
    Unlink(i);
    r.used = false;
    r.owner = nullptr;
    r.next = m.free_head;
    m.free_head = i;
    m.used--;
}

// Moves the record to the front of the fading run, fading for `time`
// seconds at `rate` alpha a second.
void StartFade(s16 i, f32 time, f32 rate)
{
    module_type& m = sModule;
    Unlink(i);
    // With no fading run it_fade is k_NONE, and the record starts one at the end of the list.
    // Inserting at the front keeps the run unbroken.
    LinkBefore(i, m.it_fade);
    m.it_fade = i;
    m.fading++;
    transient_instance& r = m.records[i];
    // From here on age counts down. A time of 1 second at rate 1 starts at alpha 1 and is at 0.25
    // with a quarter second left.
    r.age = time;
    r.alpha_scale = rate;
    // Without a tree entry a fading model no longer counts towards the overlap limit of new
    // spawns.
    DropTreeEntry(r);
}

// An emitter's record leaves the emitter's run and starts fading.
void StartEmitterFade(zTransientModelEmitter::activity_data& a, s16 i)
{
    const transient_instance& r = sModule.records[i];
    // The run's ends are moved before StartFade, which relinks the record and so overwrites the
    // neighbours read here. A record in the middle leaves both ends as they are.
    if (a.first == i && a.last == i)
    {
        a.first = a.last = k_NONE;
    }
    else if (a.first == i)
    {
        a.first = r.next;
    }
    else if (a.last == i)
    {
        a.last = r.prev;
    }
    a.count--;
    StartFade(i, a.cfg->fade_out_time, a.fade_out_scale);
}

// Turns a fade time into alpha per second: 0.25 s gives 4. Zero or negative times give k_NEVER
// instead of a division by zero.
f32 InverseOr(f32 t)
{
    return t > 0.0f ? 1.0f / t : k_NEVER;
}

f32 Distance(const xVec3& a, const xVec3& b)
{
    const f32 dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void ModuleReset()
{
    module_type& m = sModule;
    for (s32 i = 0; i < m.emitters_used; i++)
    {
        // Clears the owner's pointer only if it still refers to this slot. The owner is read here,
        // so an emitter object must stay in place while it is active.
        if (m.emitters[i].owner != nullptr && m.emitters[i].owner->act == &m.emitters[i])
        {
            m.emitters[i].owner->act = nullptr;
        }
    }
    m.emitters_used = 0;
    for (s16 i = m.head; i != k_NONE;)
    {
        // Read before Destroy, which points next into the free list.
        const s16 next = m.records[i].next;
        Destroy(i);
        i = next;
    }
    PoolReset();
}

// ---- every ground corner on solid ground ----

bool OnGround(const xMat4x3& mat, const xBox& box)
{
    xScene* sc = globals.sceneCur;
    if (sc == nullptr)
    {
        return false;
    }
    xVec3 down = mat.up;
    const f32 len = std::sqrt(down.x * down.x + down.y * down.y + down.z * down.z);
    // Written as a negation so that a NaN length is turned away along with zero.
    if (!(len > 0.0f))
    {
        return false;
    }
    down *= -1.0f / len;
    // The four bottom corners of the model's box, in model space; the box is tested before the
    // random scale is applied.
    const xVec3 corners[4] = {{box.lower.x, box.lower.y, box.lower.z},
                              {box.upper.x, box.lower.y, box.lower.z},
                              {box.lower.x, box.lower.y, box.upper.z},
                              {box.upper.x, box.lower.y, box.upper.z}};
    for (const xVec3& c : corners)
    {
        xRay3 ray{};
        xMat4x3ToWorld(&ray.origin, &mat, &c);
        // The ray starts 0.1 above the corner and is 0.2 long, so ground from 0.1 above to 0.1
        // below the corner is accepted.
        ray.origin.x -= 0.1f * down.x;
        ray.origin.y -= 0.1f * down.y;
        ray.origin.z -= 0.1f * down.z;
        ray.dir = down;
        ray.min_t = 0.0f;
        ray.max_t = 0.2f;
        ray.flags = XRAY3_USE_MAX;
        xCollis coll{};
        xRayHitsSceneFlags(sc, &ray, &coll, 0x10, 0x42);
        if (!(coll.flags & k_HIT_IT))
        {
            return false;
        }
        // Ground that belongs to a destructible entity does not count.
        if (coll.optr != nullptr && zDestructibleGetFromEntity(static_cast<const xEnt*>(coll.optr)) != nullptr)
        {
            return false;
        }
    }
    return true;
}

// ---- the development test emitter ----

struct test_emitter_type
{
    zTransientModelEmitter emitter;
    zTransientModelEmitter::config_type cfg;
    u32 models[2];
    f32 repeat_every = -1.0f;
    f32 repeat_time = 0.0f;
    bool go = false;
    s32 spawns = 0;
};
test_emitter_type sTest;

// Debris rocks of the scenes' rock-slide effect.
const char* const k_TEST_MODELS[2] = {"fx_debris_rock_01", "fx_debris_rock_02"};

// Spawns at the first player's model and activates the emitter on demand. Only successful spawns
// are counted.
void TestSpawn()
{
    test_emitter_type& t = sTest;
    if (globals.players.size() <= 0 || globals.players[0] == nullptr)
    {
        return;
    }
    const zPlayer* p = globals.players[0];
    if (p->model == nullptr || p->model->Mat == nullptr)
    {
        return;
    }
    if (!t.emitter.active())
    {
        t.emitter.activate(t.cfg);
    }
    if (t.emitter.active() && t.emitter.spawn(*p->model->Mat, t.cfg.fade_in_time, 0))
    {
        t.spawns++;
    }
}

void TestCreate()
{
    test_emitter_type& t = sTest;
    // The count survives the wipe below, so it runs on across scenes.
    const s32 spawns = t.spawns;
    t = test_emitter_type{};
    t.spawns = spawns;
    t.emitter.create();
    zTransientModelEmitter::set_default_config(t.cfg);
    for (s32 i = 0; i < 2; i++)
    {
        t.models[i] = xStrHash(k_TEST_MODELS[i]);
    }
    t.cfg.models = t.models;
    t.cfg.models_size = 2;
}

void TestUpdate(f32 dt)
{
    test_emitter_type& t = sTest;
    // A negative interval, the default, turns repeating off.
    if (t.repeat_every >= 0.0f)
    {
        t.repeat_time += dt;
        if (t.repeat_time >= t.repeat_every)
        {
            t.repeat_time -= t.repeat_every;
            // Limits the backlog after a long frame. With an interval of 0.5, a stored 0.4 and a
            // dt of 2.0, the time is 2.4, then 1.9, then cut to 0.5: one spawn now and one next
            // frame.
            if (t.repeat_time > t.repeat_every)
            {
                t.repeat_time = t.repeat_every;
            }
            TestSpawn();
        }
    }
    if (t.go)
    {
        t.go = false;
        TestSpawn();
    }
    if (t.emitter.active())
    {
        // Passes on edits made through the tweak menu, since the ranges, fade rates and model list
        // are derived values.
        t.emitter.set_config(t.cfg);
        // The slot is given back only once the run is empty, because deactivate does not touch
        // records.
        if (t.emitter.size() == 0)
        {
            t.emitter.deactivate();
        }
    }
}

#ifdef X_DEBUG
void OnTestGo(const tweak_info&)
{
    // Only sets a flag; the spawn itself happens in the next TestUpdate.
    sTest.go = true;
}

void TestTweaks()
{
    const char* p = "FX|Transient Model|";
    _auto_tweak(p, "debug::test::repeat_every", &sTest.repeat_every, -1.0f, 100.0f, nullptr, nullptr, 0, true);
    static const tweak_callback go = tweak_callback::create(OnTestGo);
    _auto_tweak(p, "debug|test|Spawn", "Go!", &go, nullptr, 0, false);
    zTransientModelEmitter::add_config_tweaks("FX|Transient Model|debug|test|", sTest.cfg, nullptr, nullptr);
}
#endif
} // namespace

// ---- the module ----

void zTransientModelSceneEnter()
{
    if (!sModuleMade)
    {
        sModule.emitters_used = 0;
        PoolReset();
    }
    sModuleMade = true;
    ModuleReset();
    TestCreate();
#ifdef X_DEBUG
    TestTweaks();
#endif
}

void zTransientModelSceneExit()
{
    // The models go back to their pool while the tree still stands.
    if (sModuleMade)
    {
        ModuleReset();
    }
}

void zTransientModelReset()
{
    if (sModuleMade)
    {
        ModuleReset();
    }
}

void zTransientModelUpdate(f32 dt)
{
    if (!sModuleMade)
    {
        return;
    }
    module_type& m = sModule;
    for (s32 i = 0; i < m.emitters_used; i++)
    {
        // Emitters go first, so a record that reaches its max_life here also loses this frame's dt
        // from its fade in the loop below.
        m.emitters[i].owner->update(dt);
    }
    s16 it = m.it_fade;
    // Bounded by the count as well as the links, because the list may go on into an emitter's run.
    for (s32 n = m.fading; n > 0 && it != k_NONE; n--)
    {
        transient_instance& r = m.records[it];
        const s16 next = r.next;
        r.age -= dt;
        if (!(r.age > 0.0f))
        {
            // The run's start moves on before the record is destroyed. When this was the last
            // fading record there is no run left, even if the list continues.
            if (it == m.it_fade)
            {
                m.it_fade = m.fading > 1 ? next : k_NONE;
            }
            m.fading--;
            Destroy(it);
        }
        it = next;
    }
    TestUpdate(dt);
}

void zTransientModelRender()
{
    sLastDrawn = 0;
    if (!sModuleMade)
    {
        return;
    }
    module_type& m = sModule;
    for (s32 i = 0; i < m.emitters_used; i++)
    {
        m.emitters[i].owner->render();
    }
    s16 it = m.it_fade;
    // Runs after the emitters, so a record they have just sent to fade for distance is still drawn
    // this frame.
    for (s32 n = m.fading; n > 0 && it != k_NONE; n--)
    {
        transient_instance& r = m.records[it];
        const f32 alpha = r.age * r.alpha_scale;
        if (r.model != nullptr && alpha > 0.0f)
        {
            sLastAlpha[sLastDrawn++] = alpha < 1.0f ? alpha : 1.0f;
            xModelBucket_AddAlphaFade(r.model, alpha < 1.0f ? alpha : 1.0f);
        }
        it = r.next;
    }
}

// ---- emitters ----

void zTransientModelEmitter::create()
{
    act = nullptr;
}

// The zero max_life means no age limit. The model list is left empty, so the caller has to supply
// one before activating.
void zTransientModelEmitter::set_default_config(config_type& c)
{
    c = config_type{};
    c.max_active = 1;
    c.overlap_max = 1;
    c.overlap_radius = 1.0f;
    c.kill_dist = 40.0f;
    c.fade_in_time = 0.25f;
    c.fade_out_time = 1.0f;
    c.max_life = 0.0f;
    c.scale_min = 1.0f;
    c.scale_max = 2.0f;
    c.intensity_min = c.intensity_max = 1.0f;
    c.color[0] = c.color[1] = c.color[2] = c.color[3] = 1.0f;
    c.models = nullptr;
    c.models_size = 0;
}

s32 zTransientModelEmitter::size() const
{
    return act != nullptr ? act->count : 0;
}

// Does nothing when the module is not set up, the emitter is already active or the slots are used
// up; callers check active() afterwards.
void zTransientModelEmitter::activate(const config_type& cfg)
{
    xASSERTMSG(!active(), "!active()");
    module_type& m = sModule;
    if (!sModuleMade || active() || m.emitters_used >= k_EMITTERS_MAX)
    {
        return;
    }
    activity_data* a = &m.emitters[m.emitters_used++];
    *a = activity_data{};
    a->owner = this;
    a->cfg = &cfg;
    a->count = 0;
    a->first = a->last = k_NONE;
    act = a;
    set_config(cfg);
}

void zTransientModelEmitter::deactivate()
{
    xASSERTMSG(active(), "active()");
    if (!active())
    {
        return;
    }
    module_type& m = sModule;
    activity_data* last = &m.emitters[m.emitters_used - 1];
    // Fills the gap with the last slot and points that slot's owner at its new place. Records
    // refer to the emitter object and not to the slot, so they need no change.
    if (act != last)
    {
        *act = *last;
        act->owner->act = act;
    }
    m.emitters_used--;
    act = nullptr;
}

// Has to be called again after the config's values change, because spawn and render use ranges and
// rates worked out here. Live records keep the alpha_scale they were spawned with.
void zTransientModelEmitter::set_config(const config_type& cfg)
{
    xASSERTMSG(active(), "active()");
    if (!active())
    {
        return;
    }
    activity_data* a = act;
    a->cfg = &cfg;
    a->intensity_range = (cfg.intensity_max - cfg.intensity_min) * k_INV_2_32;
    a->scale_range = (cfg.scale_max - cfg.scale_min) * k_INV_2_32;
    a->fade_in_scale = InverseOr(cfg.fade_in_time);
    a->fade_out_scale = InverseOr(cfg.fade_out_time);
    // Colour multipliers are skipped when they could not darken anything; color[3] plays no part.
    a->modulate_color = !(cfg.intensity_min >= 1.0f && cfg.intensity_max >= 1.0f && cfg.color[0] >= 1.0f &&
                          cfg.color[1] >= 1.0f && cfg.color[2] >= 1.0f);
    xASSERTMSG(cfg.models_size < MAX_MODELS, "cfg.models_size < MAX_MODELS");
    a->models_size = 0;
    const s32 n = cfg.models != nullptr ? (cfg.models_size < MAX_MODELS ? cfg.models_size : MAX_MODELS) : 0;
    for (s32 i = 0; i < n; i++)
    {
        // Ids without a model are skipped and the arrays stay dense, so a pick below models_size
        // is valid.
        if (RpAtomic* model = sModelOf(cfg.models[i]))
        {
            a->model_ids[a->models_size] = cfg.models[i];
            a->models[a->models_size] = model;
            xBoxForIModelLocal(a->model_bounds[a->models_size], model, true);
            a->models_size++;
        }
    }
    xASSERTMSG(a->models_size > 0, "act->models_size > 0");
}

// Returns false without changing the emitter's run when there is no free record, no model, too
// much overlap, no ground or no model instance to be had.
bool zTransientModelEmitter::spawn(const xMat4x3& mat, f32 fade_in, u32 flags)
{
    xASSERTMSG(sModuleMade, "module");
    xASSERTMSG(active(), "active()");
    module_type& m = sModule;
    if (!sModuleMade || !active() || m.free_head == k_NONE)
    {
        return false;
    }
    activity_data& a = *act;
    const config_type& cfg = *a.cfg;
    // An emitter that found none of its models has nothing to choose from.
    if (a.models_size <= 0)
    {
        return false;
    }

    if (cfg.overlap_max > 0 && TreeReady())
    {
        s32 near = 0;
        const f32 radius = cfg.overlap_radius;
        xTransient::space_tree.intersect_circle(
            mat.pos.x, mat.pos.z, radius, [&](xSpacePartitionTree2D::entry_data* e) {
                if (e->type != k_TREE_TYPE)
                {
                    return true;
                }
                const transient_instance* r = static_cast<const transient_instance*>(e->value);
                // The tree query is flat in x and z, so the height is checked here. With a radius
                // of 1, a model 3 units straight above does not count.
                if (r->owner == this && r->model != nullptr && Distance(r->model->Mat->pos, mat.pos) <= radius)
                {
                    near++;
                }
                return near < cfg.overlap_max;
            });
        if (near >= cfg.overlap_max)
        {
            return false;
        }
    }

    s32 pick = a.models_size >= 2 ? s32(xrand_RandomInt32() % u32(a.models_size)) : 0;
    if (flags & SPAWN_GROUND_TEST)
    {
        s32 tried = 0;
        // Starts at the random pick and wraps round, trying each model once: with three models and
        // a pick of 2 the order is 2, 0, 1.
        while (tried < a.models_size && !OnGround(mat, a.model_bounds[pick]))
        {
            pick = (pick + 1) % a.models_size;
            tried++;
        }
        if (tried >= a.models_size)
        {
            return false;
        }
    }

    // Allocated before the oldest record is retired, so a failure here costs the emitter nothing.
    xModelInstance* model = xModelInstanceAlloc(a.models[pick], nullptr, 0, 0, nullptr);
    if (model == nullptr)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   xSTAssetNameOrID(a.model_ids[pick]));
        return false;
    }
    model->modelID = 0;
    if (globals.players.size() > 0 && globals.players[0] != nullptr && globals.players[0]->model != nullptr)
    {
        model->LightKit = globals.players[0]->model->LightKit;
    }

    // At the limit the oldest record makes room by fading; a limit of 0 or less means none. The
    // faded record still occupies its pool place, so the new one comes from the free list checked
    // at the top.
    if (cfg.max_active > 0 && a.count >= cfg.max_active && a.first != k_NONE)
    {
        StartEmitterFade(a, a.first);
    }

    const s16 i = m.free_head;
    transient_instance& r = m.records[i];
    // Taken before the record is wiped, which would lose the free list's link.
    m.free_head = r.next;
    m.used++;
    r = transient_instance{};
    r.used = true;
    // Joins the end of the emitter's run to keep it contiguous and in spawn order; an empty run
    // starts at the end of the shared list.
    if (a.last != k_NONE)
    {
        LinkAfter(i, a.last);
    }
    else
    {
        LinkBefore(i, k_NONE);
        a.first = i;
    }
    a.last = i;
    a.count++;
    r.owner = this;
    r.age = 0.0f;
    r.model = model;
    // Zero shows the model at once, a positive time sets its own rate, and a negative one falls
    // back to the config's fade-in.
    r.alpha_scale = fade_in == 0.0f ? k_NEVER : (fade_in > 0.0f ? 1.0f / fade_in : a.fade_in_scale);

    // With scales from 1 to 2, a random number of 2^30 gives 1.25. Only the three axes are scaled,
    // so the position stays that of mat.
    const f32 s = cfg.scale_min + a.scale_range * f32(xrand_RandomInt32());
    xMat4x3& mm = *model->Mat;
    mm = mat;
    mm.right *= s;
    mm.up *= s;
    mm.at *= s;
    xSphere world{};
    const RwSphere& local = a.models[pick]->boundingSphere;
    const xVec3 c{local.center.x, local.center.y, local.center.z};
    xMat4x3ToWorld(&world.center, &mm, &c);
    world.r = local.radius * s;

    if (a.modulate_color)
    {
        const f32 k = cfg.intensity_min + a.intensity_range * f32(xrand_RandomInt32());
        model->RedMultiplier = k * cfg.color[0];
        model->GreenMultiplier = k * cfg.color[1];
        model->BlueMultiplier = k * cfg.color[2];
        model->Flags |= 0x4000;
    }

    r.space_entry = nullptr;
    // Without room in the tree the spawn still succeeds, but later overlap checks do not see this
    // model.
    if (cfg.overlap_max > 0 && TreeReady() && !xTransient::space_tree.full())
    {
        r.space_entry = xTransient::space_tree.insert(&r, k_TREE_TYPE, world.center.x, world.center.z, world.r);
    }
    return true;
}

void zTransientModelEmitter::update(f32 dt)
{
    if (!active())
    {
        return;
    }
    activity_data& a = *act;
    const f32 max_life = a.cfg->max_life;
    s16 it = a.first;
    for (s32 n = a.count; n > 0 && it != k_NONE; n--)
    {
        transient_instance& r = sModule.records[it];
        // Saved first because StartEmitterFade relinks the record into the fading run.
        const s16 next = r.next;
        r.age += dt;
        if (max_life > 0.0f && r.age >= max_life)
        {
            StartEmitterFade(a, it);
        }
        it = next;
    }
}

void zTransientModelEmitter::render()
{
    if (!active())
    {
        return;
    }
    activity_data& a = *act;
    const xMat4x3* cam = zCamGetGroupMatrix();
    const f32 kill = a.cfg->kill_dist;
    s16 it = a.first;
    for (s32 n = a.count; n > 0 && it != k_NONE; n--)
    {
        transient_instance& r = sModule.records[it];
        const s16 next = r.next;
        // Too far from the camera: the record starts fading here in render, and the fading loop
        // that follows draws it.
        if (cam != nullptr && r.model != nullptr && Distance(r.model->Mat->pos, cam->pos) > kill)
        {
            StartEmitterFade(a, it);
        }
        else if (r.model != nullptr)
        {
            // A model without a fade-in shows from its first frame.
            const f32 alpha = r.alpha_scale >= k_NEVER ? 1.0f : r.age * r.alpha_scale;
            // Skips alphas below one step of an 8-bit channel. With a rate of 4, age 0 draws
            // nothing and age 0.05 draws at 0.2.
            if (alpha >= 1.0f / 255.0f)
            {
                const f32 fade = alpha < 1.0f ? alpha : 1.0f;
                if (sLastDrawn < k_RECORDS_MAX)
                {
                    sLastAlpha[sLastDrawn++] = fade;
                }
                xModelBucket_AddAlphaFade(r.model, fade);
            }
        }
        it = next;
    }
}

void zTransientModelEmitter::add_config_tweaks(const char* prefix, config_type& c, const tweak_callback* cb,
                                               void* context)
{
#ifdef X_DEBUG
    // The menu gets pointers into c, so edits land in the caller's config directly; derived values
    // follow at its next set_config.
    _auto_tweak(prefix, "cfg. max_active", &c.max_active, 1, 1000, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. overlap_max", &c.overlap_max, 1, 1000, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. overlap_radius", &c.overlap_radius, 0.0f, 100000.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. kill_dist", &c.kill_dist, 0.0f, 1e9f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. max_life", &c.max_life, 0.0f, 1e9f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. fade_in_time", &c.fade_in_time, 0.0f, 10.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. fade_out_time", &c.fade_out_time, 0.0f, 10.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. scale_min", &c.scale_min, 0.01f, 100.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. scale_max", &c.scale_max, 0.01f, 100.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. intensity_min", &c.intensity_min, 0.0f, 1.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. intensity_max", &c.intensity_max, 0.0f, 1.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. color.r", &c.color[0], 0.0f, 1.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. color.g", &c.color[1], 0.0f, 1.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. color.b", &c.color[2], 0.0f, 1.0f, cb, context, 0, false);
    _auto_tweak(prefix, "cfg. color.a", &c.color[3], 0.0f, 1.0f, cb, context, 0, false);
    const s32 count = xSTAssetCountByType(xFourCC("MODL"));
    const s32 n = c.models != nullptr ? (c.models_size < MAX_MODELS ? c.models_size : MAX_MODELS) : 0;
    if (count <= 0 || n <= 0)
    {
        return;
    }
    // Sized for every model in the package; size below counts the entries really filled, as failed
    // lookups leave no gap.
    const char** labels = static_cast<const char**>(xDebugTweak_StaticAlloc(u32(count * sizeof(const char*))));
    u32* values = static_cast<u32*>(xDebugTweak_StaticAlloc(u32(count * sizeof(u32))));
    if (labels == nullptr || values == nullptr)
    {
        return;
    }
    u32 size = 0;
    for (s32 i = 0; i < count; i++)
    {
        PKRAssetTOCInfo info{};
        if (xSTGetAssetInfoByType(xFourCC("MODL"), i, &info))
        {
            labels[size] = info.assetname ? info.assetname : xSTAssetNameOrID(info.aid);
            values[size] = info.aid;
            size++;
        }
    }
    // The selectors write the chosen id into the caller's own array, which therefore has to be
    // writable memory despite the const.
    u32* entries = const_cast<u32*>(c.models);
    for (s32 i = 0; i < n && size > 0; i++)
    {
        char label[24];
        std::snprintf(label, sizeof(label), "model%d", int(i));
        _auto_tweak_select(prefix, label, &entries[i], labels, values, size, cb, context, 0, false);
    }
#else
    (void)prefix;
    (void)c;
    (void)cb;
    (void)context;
#endif
}

// ---- open to tests ----

s32 zTransientModel_internal::records_used()
{
    return sModule.used;
}

s32 zTransientModel_internal::fading()
{
    return sModule.fading;
}

s32 zTransientModel_internal::emitters_used()
{
    return sModule.emitters_used;
}

s32 zTransientModel_internal::last_render_drawn()
{
    return sLastDrawn;
}

f32 zTransientModel_internal::last_render_alpha(s32 i)
{
    // Indices outside the last render's draws give 0.
    return i >= 0 && i < sLastDrawn ? sLastAlpha[i] : 0.0f;
}

s32 zTransientModel_internal::positions(xVec3* out, s32 n)
{
    s32 k = 0;
    // Walks the whole shared list, so fading models are included and the order is that of the
    // list, not of age.
    for (s16 i = sModule.head; i != k_NONE && k < n; i = sModule.records[i].next)
    {
        const transient_instance& r = sModule.records[i];
        if (r.model != nullptr)
        {
            out[k++] = r.model->Mat->pos;
        }
    }
    return k;
}

f32& zTransientModel_internal::test_repeat_every()
{
    return sTest.repeat_every;
}

s32 zTransientModel_internal::test_spawns()
{
    return sTest.spawns;
}

void zTransientModel_internal::use_model_lookup(RpAtomic* (*lookup)(u32))
{
    // Null restores the package lookup. Emitters already active keep their models until their next
    // set_config.
    sModelOf = lookup != nullptr ? lookup : PackageModel;
}
