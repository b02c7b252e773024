#include "zShrapnelEmitter.h"

#include "xDebug.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xRand.h"
#include "xstransvc.h"
#include "zShrapnel.h"

#include <cmath>

namespace
{
constexpr s32 sphere_emitters_max = 16;
constexpr s32 frag_asset_max = 32;
constexpr s32 MAX_FRAG_MODELS = 12;
constexpr s32 k_MAX_PIECES = 150; // the frag pool's size bounds a spawn
constexpr f32 k_INV_2_32 = 1.0f / 4294967296.0f;

// One burst definition: the header and projectile record a packed asset
// would hold, and their host records.
struct shared_frag_asset
{
    s32 refcount;
    shared_frag_asset* next; // free list
    bool free;
    zShrapnelEmitterSphere* owner;
    zShrapnelAsset shrap;
    zFragProjectileAsset proj;
    zShrapnelHost host;
    zFragHostRecord record;
};

struct module_type
{
    zShrapnelEmitterSphere::activity_data* sphere_emitters;
    s32 sphere_emitters_used;
    shared_frag_asset frag_asset_buffer[frag_asset_max];
    shared_frag_asset* frag_asset_head;
};
} // namespace

struct zShrapnelEmitterSphere::activity_data
{
    xMat4x3 mat;
    bool modulate_color;
    zShrapnelEmitterSphere* owner;
    const config_type* cfg;
    shared_frag_asset* asset;
    xModelInstance parent_model;
    u32 model_ids[MAX_FRAG_MODELS];
    RpAtomic* models[MAX_FRAG_MODELS];
    s32 models_size;
    const xVec3* directions;
    f32 sin_pitch_min, sin_pitch_max;
    f32 radius_range, vel_range, intensity_range, rot_vel_range, scale_range;
};

namespace
{
zShrapnelEmitterSphere::activity_data sActivities[sphere_emitters_max];
module_type sModule;
bool sModuleMade = false;

void ModuleReset()
{
    // Emitters still active lose their activation with the table.
    for (s32 i = 0; i < sModule.sphere_emitters_used; i++)
    {
        if (sActivities[i].owner && sActivities[i].owner->act == &sActivities[i])
        {
            sActivities[i].owner->act = nullptr;
        }
    }
    sModule.sphere_emitters = sActivities;
    sModule.sphere_emitters_used = 0;
    sModule.frag_asset_head = nullptr;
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

f32 Draw(f32 min, f32 rangeFactor)
{
    return min + rangeFactor * f32(xrand_RandomInt32());
}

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

void cb_destroy_projectile(zFrag* frag)
{
    if (shared_frag_asset* s = SharedOf(frag->info.projectile.host ? frag->info.projectile.host->fasset : nullptr))
    {
        RemoveRef(s);
    }
}

void cb_init_projectile(zFrag* frag, const zFragAsset* rec)
{
    if (frag->type != eFragProjectile)
    {
        xFAIL("frag->type == eFragProjectile");
        return;
    }
    shared_frag_asset* s = SharedOf(rec);
    if (!s || !s->owner || !s->owner->act || s->owner->act->asset != s)
    {
        return;
    }
    zShrapnelEmitterSphere::activity_data* act = s->owner->act;
    const zShrapnelEmitterSphere::config_type& cfg = *act->cfg;
    zFragProjectile& p = frag->info.projectile;
    xVec3 dir;
    xMat3x3RMulVec(&dir, &act->mat, act->directions);
    act->directions++;
    const f32 radius = Draw(cfg.radius_min, act->radius_range);
    const f32 speed = Draw(cfg.vel_min, act->vel_range);
    p.path.initPos = act->mat.pos;
    xVec3AddScaled(&p.path.initPos, &dir, radius);
    p.path.initVel = dir;
    p.path.initVel *= speed;
    p.alpha = cfg.color[3];
    if (act->modulate_color && p.model)
    {
        const f32 k = Draw(cfg.intensity_min, act->intensity_range);
        p.model->RedMultiplier = k * cfg.color[0];
        p.model->GreenMultiplier = k * cfg.color[1];
        p.model->BlueMultiplier = k * cfg.color[2];
        p.model->Flags |= 0x4000;
    }
    p.angVel = Draw(cfg.rot_vel_min, act->rot_vel_range);
    zShrapnel_CalcBounceCoefficients(p.bounceC1, p.bounceC2, cfg.bounce, cfg.friction);
    const f32 scale = Draw(cfg.scale_min, act->scale_range);
    if (p.model)
    {
        p.model->Mat->right *= scale;
        p.model->Mat->up *= scale;
        p.model->Mat->at *= scale;
    }
    p.scale = scale;
    AddRef(s);
    frag->destroy = cb_destroy_projectile;
}

// Points spread evenly over the unit sphere between two heights.
void SphereDirections(xVec3* out, s32 count, f32 zmin, f32 zmax)
{
    for (s32 i = 0; i < count; i++)
    {
        const f32 h = zmin + (zmax - zmin) * xurand();
        const f32 a = 2.0f * xPI * xurand();
        const f32 r = std::sqrt(std::fmax(0.0f, 1.0f - h * h));
        out[i] = {r * std::cos(a), h, r * std::sin(a)};
    }
}
} // namespace

void zShrapnelEmitterSceneEnter()
{
    sModuleMade = true;
    ModuleReset();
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
    act = nullptr;
}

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
    if (!sModuleMade || active() || sModule.sphere_emitters_used >= sphere_emitters_max ||
        !sModule.frag_asset_head)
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
    s->free = false;
    s->refcount = 0;
    AddRef(s);
    s->owner = this;
    a->asset = s;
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
    act = a;
    set_config(cfg);
}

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
    s->record.child = nullptr;
    if (cfg.child)
    {
        if (void* c = xSTFindAssetOfType(cfg.child, xFourCC("SHRP")))
        {
            s->record.child = zShrapnel_FindHost(static_cast<zShrapnelAsset*>(c));
        }
    }
    xASSERTMSG(cfg.models_size <= MAX_FRAG_MODELS, "cfg.models_size <= MAX_FRAG_MODELS");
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
        count = cfg.spawn_max > cfg.spawn_min
                    ? cfg.spawn_min + s32(xrand_RandomInt32() % u32(cfg.spawn_max - cfg.spawn_min))
                    : cfg.spawn_min;
    }
    // Without a model there is nothing to throw.
    if (count <= 0 || a->models_size <= 0)
    {
        return;
    }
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
        if (act != a)
        {
            break; // the pieces' callbacks may not reach a moved record
        }
    }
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
    RemoveRef(a->asset);
    a->asset->owner = a->asset->free ? nullptr : a->asset->owner;
    const s32 idx = s32(a - sActivities);
    const s32 last = sModule.sphere_emitters_used - 1;
    if (idx != last)
    {
        sActivities[idx] = sActivities[last];
        sActivities[idx].parent_model.Mat = &sActivities[idx].mat;
        sActivities[idx].owner->act = &sActivities[idx];
    }
    sModule.sphere_emitters_used--;
    act = nullptr;
}
