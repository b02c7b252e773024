/*
 * Runs a fixed pool of splat explosions, each a model instance that grows from almost nothing
 * while it fades out. Scene setup allocates the pool, gives the entries their models and also sets
 * up the grub sparks and arcs; a scene reset stops every explosion and replaces the models.
 * Emitting claims the first idle entry, the update ages the running ones, and rendering queues
 * whatever is still active. All of it hangs on one pointer that is null outside a scene, so
 * emitting, updating and rendering then do nothing.
 */
#include "zNPCProjectileGrubFX.h"

#include "xDebug.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xString.h"
#include "zEnv.h"
#include "zNPCProjectileGrub.h"
#include "zNPCProjectileGrubParticles.h"

#include <algorithm>

namespace
{
GrubHitExplosion* sHitExplosions = nullptr;

// Each entry gets a fresh instance of the explosion model, when the scene
// has it; an entry without one is never started.
void ResetHitExplosions()
{
    if (sHitExplosions == nullptr)
    {
        return;
    }
    const u32 id = xStrHash("fx_grub_reg_hit");
    RpAtomic* atomic = static_cast<RpAtomic*>(zNPCProjectileInternal::Find(id, xFourCC("MODL")));
    for (s32 i = 0; i < GRUB_HIT_EXPLOSION_COUNT; i++)
    {
        GrubHitExplosion& e = sHitExplosions[i];
        // The old instance goes back before a new one is taken, so repeated resets hold at most
        // one model per entry.
        if (e.model != nullptr)
        {
            xModelInstanceFree(e.model);
            e.model = nullptr;
        }
        if (atomic != nullptr)
        {
            e.model = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
            xASSERTMSG((e.model || xModelPoolStressTesting()),
                       "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !", "fx_grub_reg_hit");
            if (e.model != nullptr)
            {
                e.model->modelID = id;
                e.model->LightKit = zEnvGetGlobalObjectLightKit();
            }
        }
        e.active = 0;
        e.maxLife = e.currLife = 0.0f;
    }
}
} // namespace

GrubHitExplosion* zNPCProjectileGrubFX_HitExplosions()
{
    return sHitExplosions;
}

void zNPCProjectileGrubFX_SceneSetup()
{
    zNPCProjectileGrubSparks::SceneSetup();
    zNPCProjectileGrubArc::SceneSetup();
    void* mem = xMemAlloc(gActiveHeap, u32(sizeof(GrubHitExplosion) * GRUB_HIT_EXPLOSION_COUNT),
                          s32(alignof(GrubHitExplosion)), eMemMgrTag_NPCFX, 0, __FILE_NAME__, __func__, __LINE__);
    sHitExplosions = mem != nullptr && mem != XMEM_ZERO_SIZE_PTR ? static_cast<GrubHitExplosion*>(mem) : nullptr;
    if (sHitExplosions != nullptr)
    {
        // Must come before the reset below, which reads each entry's model pointer and would free
        // garbage from raw memory.
        std::fill(sHitExplosions, sHitExplosions + GRUB_HIT_EXPLOSION_COUNT, GrubHitExplosion{});
    }
    ResetHitExplosions();
}

void zNPCProjectileGrubFX_SceneReset()
{
    ResetHitExplosions();
}

void zNPCProjectileGrubFX_SceneExit()
{
    // The memory and the model instances go with the scene.
    sHitExplosions = nullptr;
}

void zNPCProjectileGrubHitExplosionEmit(const xMat4x3& mat)
{
    if (sHitExplosions == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < GRUB_HIT_EXPLOSION_COUNT; i++)
    {
        GrubHitExplosion& e = sHitExplosions[i];
        // Skipping entries without a model keeps the rule that an active entry has one; the update
        // and the rendering rely on it and don't check.
        if (e.model == nullptr || e.active)
        {
            continue;
        }
        e.model->Mat[0] = mat;
        e.model->Scale[0] = e.model->Scale[1] = e.model->Scale[2] = 0.01f;
        e.model->Alpha = 1.0f;
        e.maxLife = e.currLife = GRUB_HIT_EXPLOSION_LIFE;
        e.active = 1;
        return;
    }
}

void zNPCProjectileGrubFX_Update(f32 dt)
{
    if (sHitExplosions == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < GRUB_HIT_EXPLOSION_COUNT; i++)
    {
        GrubHitExplosion& e = sHitExplosions[i];
        if (!e.active)
        {
            continue;
        }
        e.currLife -= dt;
        if (e.currLife <= 0.0f)
        {
            e.active = 0;
            continue;
        }
        // Elapsed share of the life, used as scale: with 0.15 of 0.3 seconds left it is 0.5, and
        // alpha is 1 - 0.25 = 0.75. The square keeps the model fairly solid early on. The floor of
        // 0.01 matches the starting scale and avoids a zero-sized matrix.
        const f32 s = std::max((e.maxLife - e.currLife) / e.maxLife, 0.01f);
        e.model->Scale[0] = e.model->Scale[1] = e.model->Scale[2] = s;
        e.model->Alpha = 1.0f - s * s;
    }
}

void zNPCProjectileGrubFX_RenderModels()
{
    if (sHitExplosions == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < GRUB_HIT_EXPLOSION_COUNT; i++)
    {
        if (sHitExplosions[i].active)
        {
            xModelBucket_Add(sHitExplosions[i].model);
        }
    }
}
