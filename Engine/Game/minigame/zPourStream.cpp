/*
 * Turns analog pour requests into particles that fall from a pointer's position. Each widget
 * registers its texture and joins a linked list when built; events add to its request, and
 * UpdateAll has each widget emit before the batch advances the particles through update. The first
 * emission after setup creates the batch systems and closes texture registration, so the widgets
 * of a scene must be built before it. Particles name their configuration by a handle that stops
 * resolving once setup runs again.
 */
#include "zPourStream.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xString.h"
#include "xVec3.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zDispatcher.h"
#include "zPourStreamBatch.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace zFX
{
namespace zPourStreamParticleSystem
{
config default_config = {};
// True while textures may still be registered; the first emit clears it and setup raises it again.
bool need_setup = true;
s32 numTextureSystems = 0;

namespace
{
struct TextureSystem
{
    u32 systemId; // batch system
    u32 textureId;
};
TextureSystem textureSystems[MAX_POUR_TEXTURES] = {};
char systemNames[MAX_POUR_TEXTURES][40] = {};

// Configurations named by particles: a slot index and the scene's
// generation, so that a handle from an earlier scene finds nothing.
constexpr s32 k_MAX_CONFIGS = 64;
const config* sConfigs[k_MAX_CONFIGS] = {};
s32 sNumConfigs = 0;
u32 sConfigGeneration = 1;

// The two ends may come in either order: 0.3 and 0.2 with a draw of 0.5 give 0.25.
f32 Random(f32 lo, f32 hi)
{
    return lo + (hi - lo) * xurand();
}

// Keeps the direction and replaces the length. A zero vector has no direction and stays zero,
// which also avoids dividing by zero.
void SetSpeed(xVec3& v, f32 speed)
{
    const f32 len = xVec3Length(&v);
    if (len > 0.0f)
    {
        const f32 s = speed / len;
        v.x *= s;
        v.y *= s;
        v.z *= s;
    }
}
} // namespace

// Restores the defaults and empties the texture and configuration tables. Raising the generation
// makes config_of refuse handles given out earlier, even though the slots are used again from 0.
void setup()
{
    config& c = default_config;
    c.min_life = 1.0f;
    c.max_life = 1.0f;
    c.min_size = 0.3f;
    c.max_size = 0.2f;
    c.velocity_min = 0.0f;
    c.velocity_max = 0.5f;
    c.emit_rate = 500.0f;
    c.slow = 0.0f;
    c.fade_start = 0.0f;
    c.gravity = 2.0f;
    c.r = c.g = c.b = 255;
    c.system_emit_time = 0.1f;
    c.glow = 0.3f;
    c.min_rot = -5.0f;
    c.max_rot = 5.0f;
    c.size_delta = 0.0f;
    c.start_velocity = {0.0f, 2.0f, 0.0f};
    c.velocity_dir_scale = {0.1f, 1.0f, 0.1f};
    need_setup = true;
    numTextureSystems = 0;
    for (s32 i = 0; i < MAX_POUR_TEXTURES; i++)
    {
        textureSystems[i] = {};
        std::snprintf(systemNames[i], sizeof(systemNames[i]), "zPourStreamParticleSystem:%d", i + 1);
    }
    sNumConfigs = 0;
    sConfigGeneration++;
    zPourStreamBatch::Reset();
}

const char* system_name(s32 idx)
{
    return idx >= 0 && idx < MAX_POUR_TEXTURES ? systemNames[idx] : "";
}

u32 system_id(s32 idx)
{
    return idx >= 0 && idx < numTextureSystems ? textureSystems[idx].systemId : 0;
}

// Streams with the same texture share one slot and so one batch system. A call after the first
// emission, or with a new texture when the table is full, asserts and falls back to slot 0.
s32 register_texture(u32 textureId)
{
    xASSERTMSG(need_setup == true, "need_setup == true");
    if (!need_setup)
    {
        return 0;
    }
    for (s32 i = 0; i < numTextureSystems; i++)
    {
        if (textureSystems[i].textureId == textureId)
        {
            return i;
        }
    }
    xASSERTMSG(numTextureSystems < MAX_POUR_TEXTURES, "numTextureSystems < MAX_POUR_TEXTURES");
    if (numTextureSystems >= MAX_POUR_TEXTURES)
    {
        return 0;
    }
    textureSystems[numTextureSystems] = {0, textureId};
    return numTextureSystems++;
}

// Waits for the first emission so that one pass can create a system for each texture registered by
// then. The batch handles particles as raw memory of the given size, and the lambda restores their
// type.
void scene_setup()
{
    for (s32 i = 0; i < numTextureSystems; i++)
    {
        RwTexture* tex = static_cast<RwTexture*>(xSTFindAsset(textureSystems[i].textureId));
        textureSystems[i].systemId = zPourStreamBatch::AddSystem(
            systemNames[i], tex, (u32)sizeof(particle), [](void* p, s32 n, void* pool, f32 dt, void* ctx) {
                return update(static_cast<particle*>(p), n, pool, dt, ctx);
            });
    }
}

// Packs the generation above the low byte and the slot plus one into it: generation 3, slot 0
// gives 0x301. The plus one keeps a valid low byte from being 0, and 64 slots fit the byte. Null
// or a full table gives 0, whose particles update removes. The table keeps the pointer itself, so
// the configuration must stay in place as long as its particles live.
u32 config_handle(const config* cfg)
{
    if (cfg == nullptr)
    {
        return 0;
    }
    for (s32 i = 0; i < sNumConfigs; i++)
    {
        if (sConfigs[i] == cfg)
        {
            return (sConfigGeneration << 8) | (u32)(i + 1);
        }
    }
    if (sNumConfigs >= k_MAX_CONFIGS)
    {
        return 0;
    }
    sConfigs[sNumConfigs++] = cfg;
    return (sConfigGeneration << 8) | (u32)sNumConfigs;
}

const config* config_of(u32 handle)
{
    const s32 idx = (s32)(handle & 0xFF) - 1;
    // The shift by 8 in config_handle drops the generation's top byte, so the comparison masks it
    // off here too.
    if (handle == 0 || (handle >> 8) != (sConfigGeneration & 0xFFFFFF) || idx < 0 || idx >= sNumConfigs)
    {
        return nullptr;
    }
    return sConfigs[idx];
}

void emit(const xVec3& position, const xVec3& direction, f32& emitRemaining, const xVec3& emitterVelocity, f32 dt,
          const config* cfg, f32 speedScale, f32 rateScale, s32 systemIdx)
{
    if (need_setup)
    {
        need_setup = false;
        scene_setup();
    }
    const u32 sys = system_id(systemIdx);
    const f32 r = cfg->emit_rate * rateScale;
    // Spacing in seconds between neighbouring particles: at 500 per second, 0.002. A rate of 0
    // gives 0 and avoids the division.
    const f32 step = r > 0.0f ? 1.0f / r : 0.0f;
    // Time needed to complete the fraction carried over: with 0.5 left at 500 per second, 0.001.
    // It must be read before emitRemaining is raised below.
    f32 offset = r > 0.0f ? (1.0f - emitRemaining) / r : 1.0f - emitRemaining;
    f32 age = dt;
    // The whole part is emitted now and the fraction is carried to the next call, so low rates are
    // not rounded away. A total of 5.8 emits 5 and keeps 0.8.
    emitRemaining += zPourStreamBatch::Request(sys, dt * r);
    s32 n = (s32)emitRemaining;
    emitRemaining -= (f32)n;
    const u32 handle = config_handle(cfg);
    // The batch may grant fewer than asked for, so the loop asks again for the rest. Age and
    // offset run on across the grants, which keeps the spacing even.
    while (n > 0)
    {
        s32 granted = 0;
        particle* p = static_cast<particle*>(zPourStreamBatch::Emit(sys, n, granted));
        if (p == nullptr || granted == 0)
        {
            // Nothing was granted, so the carried fraction is dropped as well and the next call
            // starts from zero.
            emitRemaining = 0.0f;
            return;
        }
        for (s32 i = 0; i < granted; i++, p++)
        {
            p->life = Random(cfg->min_life, cfg->max_life) - offset;
            p->size = Random(cfg->min_size, cfg->max_size);
            xVec3 v;
            v.z = xurand() - 0.5f;
            v.y = xurand() - 0.5f;
            v.x = xurand() - 0.5f;
            v.x *= cfg->velocity_dir_scale.x;
            v.y *= cfg->velocity_dir_scale.y;
            v.z *= cfg->velocity_dir_scale.z;
            // The speed is set before the start velocity is added, so speedScale affects only the
            // random part.
            SetSpeed(v, Random(cfg->velocity_min, cfg->velocity_max) * speedScale);
            v.x += cfg->start_velocity.x;
            v.y += cfg->start_velocity.y;
            v.z += cfg->start_velocity.z;
            p->rot = xPI * (xurand() - 0.5f);
            p->spin = Random(cfg->min_rot, cfg->max_rot);
            const f32 d = xVec3Dot(&v, &direction);
            // A velocity pointing against the pour direction is mirrored to its other side. With
            // direction (0, -1, 0) and velocity (0, 2, 0), d is -2 and y becomes 2 - 4 = -2. This
            // relies on a direction of unit length.
            if (d < 0.0f)
            {
                v.x -= 2.0f * d * direction.x;
                v.y -= 2.0f * d * direction.y;
                v.z -= 2.0f * d * direction.z;
            }
            p->texQuarter = (s32)(4.0f * xurand());
            // Clamped at zero because a negative speed would make SetSpeed turn the particle
            // around.
            f32 speed = xVec3Length(&v) - cfg->slow * age;
            SetSpeed(v, speed < 0.0f ? 0.0f : speed);
            v.y += 0.5f * cfg->size_delta;
            v.y -= cfg->gravity * age;
            p->loc.x = position.x + emitterVelocity.x * offset + v.x * age;
            p->loc.y = position.y + emitterVelocity.y * offset + 0.5f * p->size + v.y * age;
            p->loc.z = position.z + emitterVelocity.z * offset + v.z * age;
            p->vel = v;
            p->configHandle = handle;
            // Age falls and offset rises by one spacing per particle, which spreads the particles
            // of one call along the stream instead of stacking them at one point.
            age -= step;
            offset += step;
        }
        n -= granted;
    }
}

// Advances the particles in place and returns how many remain, packed at the front. With a pool it
// also writes one slot for each survivor; with a null pool only the motion runs.
s32 update(particle* particles, s32 count, void* poolPtr, f32 dt, void*)
{
    zPourStreamBatch::render_pool* pool = static_cast<zPourStreamBatch::render_pool*>(poolPtr);
    for (s32 i = 0; i < count;)
    {
        particle& p = particles[i];
        const config* cfg = config_of(p.configHandle);
        p.life -= dt;
        if (p.life < 0.0f || cfg == nullptr)
        {
            // The last live particle fills the gap and i stays put, so the moved particle is still
            // updated in this pass. Order among particles is not kept.
            p = particles[--count];
            continue;
        }
        f32 speed = xVec3Length(&p.vel) - cfg->slow * dt;
        speed = speed < 1e-5f ? 0.0f : speed;
        SetSpeed(p.vel, speed);
        p.vel.y -= cfg->gravity * dt;
        p.loc.x += p.vel.x * dt;
        p.loc.y += p.vel.y * dt;
        p.loc.z += p.vel.z * dt;
        p.rot = xDangleClamp(p.rot + p.spin * dt);
        p.size += cfg->size_delta * dt;
        if (pool != nullptr)
        {
            if (pool->used >= pool->capacity)
            {
                // No more room to draw: this particle and all after it go.
                return i;
            }
            zPourStreamBatch::slot& s = pool->slots[pool->used++];
            s.pos = p.loc;
            s.r = cfg->r;
            s.g = cfg->g;
            s.b = cfg->b;
            // A fade_start of 0 means no fading, which also avoids the division. With 0.5 and a
            // remaining life of 0.25 the factor is 0.5, and at a glow of 0.3 the alpha becomes 38.
            const f32 fade = (cfg->fade_start > 0.0f && p.life < cfg->fade_start) ? p.life / cfg->fade_start : 1.0f;
            s.a = (u8)(s32)(255.0f * cfg->glow * fade);
            // Bit 0 picks the half in u and bit 1 the half in v: quarter 2 covers u 0 to 0.5 and v
            // 0.5 to 1.
            const s32 q = p.texQuarter & 3;
            s.u0 = (q & 1) ? 0.5f : 0.0f;
            s.v0 = (q & 2) ? 0.5f : 0.0f;
            s.u1 = s.u0 + 0.5f;
            s.v1 = s.v0 + 0.5f;
            s.rot = p.rot;
            s.w = s.h = p.size;
        }
        i++;
    }
    return count;
}
} // namespace zPourStreamParticleSystem
} // namespace zFX

namespace
{
const xPKRSchemaStep s_streamSchema[] = {xPKRS_U32(2), xPKRS_Links(), xPKRS_End()};

struct PourStreamList
{
    zPourStreamWidget* widget;
    PourStreamList* next;
};
PourStreamList* headList = nullptr;

namespace PS = zFX::zPourStreamParticleSystem;
} // namespace

void zPourStreamRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zPourStreamWidgetAsset::type_name()), s_streamSchema);
}

// Has to run before the scene's widgets are built, since it forgets the list and the textures they
// add themselves to.
void zPourStreamManager::Init()
{
    headList = nullptr;
    PS::setup();
}

// Appends at the end, so widgets update in the order they were built. If the allocation fails, the
// widget stays out of the list and UpdateAll does not reach it.
void zPourStreamManager::AddPourStreamWidget(zPourStreamWidget* widget)
{
    void* mem = xMemAlloc(gActiveHeap, sizeof(PourStreamList), 0, eMemMgrTag_CookingMinigame, 0, __FILE_NAME__,
                          __FUNCTION__, __LINE__);
    if (mem == nullptr || mem == XMEM_ZERO_SIZE_PTR)
    {
        return;
    }
    PourStreamList* node = new (mem) PourStreamList{widget, nullptr};
    // Points at the link to fill, not at a node, so an empty list needs no case of its own.
    PourStreamList** at = &headList;
    while (*at != nullptr)
    {
        at = &(*at)->next;
    }
    *at = node;
}

void zPourStreamManager::UpdateAll(f32 dt)
{
    for (PourStreamList* n = headList; n != nullptr; n = n->next)
    {
        xASSERTMSG(n->widget != nullptr, "Bad widget in pour stream manager");
        if (n->widget == nullptr)
        {
            break;
        }
        n->widget->Update(dt);
    }
    // Comes after all widgets so that this frame's emissions are already in the batch.
    zPourStreamBatch::Update(dt);
}

void zPourStreamManager::ShutDown()
{
    // Only forgets the nodes and does not free them; their memory belongs to the heap they came
    // from.
    headList = nullptr;
    // The next scene registers its own textures and gets systems of its
    // own before its first emission.
    PS::setup();
}

void zPourStreamWidget::Init(void* record, xDynAsset* asset, u32 size)
{
    if (xDynAssetCheck<zPourStreamWidgetAsset>(asset, size))
    {
        new (record) zPourStreamWidget(reinterpret_cast<zPourStreamWidgetAsset*>(asset));
        return;
    }
    // The inert form registers no texture and joins no list. The fields are zeroed before
    // xBaseInit because an asset without a full header skips that call; type, links and callback
    // are set after it so that the asset's values cannot stand.
    zPourStreamWidget* w = new (record) zPourStreamWidget();
    w->id = 0;
    w->baseFlags = 0;
    if (asset != nullptr && size >= sizeof(xDynAsset))
    {
        xBaseInit(w, &asset->base);
    }
    w->baseType = k_BASE_TYPE;
    w->linkCount = 0;
    w->link = nullptr;
    w->eventFunc = nullptr;
}

void zPourStreamWidget::Init(xBase& memory, xDynAsset& asset, unsigned long size)
{
    Init(static_cast<void*>(static_cast<zPourStreamWidget*>(&memory)), &asset, (u32)size);
}

zPourStreamWidget::zPourStreamWidget(zPourStreamWidgetAsset* a)
{
    // Must come first: the id and linkCount it fills in are read below.
    xBaseInit(this, &a->head.base);
    asset = a;
    const char* name = xSTAssetNameOrID(id);
    xASSERTMSG(a->pointerId, "The pour stream \"%s\" doesn't have a pointer specified", name);
    const pointer_asset* ptr = a->pointerId != 0 ? FindPointerAsset(a->pointerId) : nullptr;
    xASSERTMSG(a->pointerId == 0 || ptr != nullptr, "The pour stream \"%s\" can't find its pointer (ID=0x%08x)", name,
               a->pointerId);
    eventFunc = EventCB;
    link = linkCount != 0 ? xBaseAssetLinks(a, sizeof(*a)) : nullptr;
    systemIdx = PS::register_texture(a->textureId);
    zPourStreamManager::AddPourStreamWidget(this);
    // Without a pointer the widget is still listed and still takes events, but Update emits
    // nothing for it.
    hasPointer = ptr != nullptr;
    if (ptr != nullptr)
    {
        pointerLoc = ptr->loc;
        xMat3x3Euler(&pointerMat, ptr->yaw * (xPI / 180.0f), ptr->pitch * (xPI / 180.0f), ptr->roll * (xPI / 180.0f));
    }
    numToEmit = emitRemaining = 0.0f;
    // Each stream holds its own copy, and its address is what the configuration table records.
    streamConfig = PS::default_config;
    (void)name;
}

// The type check guards the downcast; a null or foreign target returns 1 without being touched.
s32 zPourStreamWidget::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    xASSERTMSG(to && to->baseType == eBaseTypePourStream, "pourStream->baseType == eBaseTypePourStream");
    if (to == nullptr || to->baseType != eBaseTypePourStream)
    {
        return 1;
    }
    return static_cast<zPourStreamWidget*>(to)->EventCB(from, event, params, widget, widgetID);
}

s32 zPourStreamWidget::EventCB(xBase*, u32 event, const f32* params, xBase*, u32)
{
    if (event == eEventSceneEnter)
    {
        // The tweak menu keeps the names and addresses it is given, and a
        // stream's settings go with the scene's memory: the stream's
        // settings are not put into the menu.
        streamConfig = PS::default_config;
    }
    else if (event == eEventAnalogValue && params != nullptr)
    {
        // Requests within a frame add up: values of 0.5 and 0.25 at a rate of 500 make 375.
        numToEmit += params[0] * streamConfig.emit_rate;
    }
    return 1;
}

void zPourStreamWidget::Update(f32 dt)
{
    // A stream without its pointer has nowhere to pour from.
    if (hasPointer)
    {
        // This frame's request stands in for the emit rate.
        const xVec3 zero = {0.0f, 0.0f, 0.0f};
        // emit multiplies the scale by emit_rate again, so the effective rate is numToEmit itself:
        // 250 / 500 = 0.5, and 0.5 * 500 = 250 per second.
        PS::emit(pointerLoc, pointerMat.at, emitRemaining, zero, dt, &streamConfig, 1.0f,
                 streamConfig.emit_rate > 0.0f ? numToEmit / streamConfig.emit_rate : 0.0f, systemIdx);
    }
    // Cleared even without a pointer, so requests do not pile up; a stream pours only in frames
    // whose events asked for it.
    numToEmit = 0.0f;
}
