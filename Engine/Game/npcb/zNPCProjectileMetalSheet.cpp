/*
 * Carries a metal sheet from scene set-up to break-up. StaticSetup has to run before Setup, as it
 * fills the model, box and shrapnel that the sheets share; Setup then gives a projectile its own
 * model instance and starts it in the held state. Update glues a held sheet to its owner's bone;
 * after Throw it spins the sheet, sweeps it along the frame's step and only then moves it. A hit
 * or an expired lifetime ends in Destroy, which frees the model and nulls the pointer that the
 * other methods test before they touch it.
 */
#include "zNPCProjectileMetalSheet.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xModelBucket.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xSweptSphereScene.h"
#include "zEnv.h"
#include "zGlobals.h"
#include "zNPCProjectileGrub.h"
#include "zPlayer.h"
#include "zScene.h"
#include "xShadowSimple.h"
#include "zShrapnel.h"

namespace
{
RpAtomic* sModelFile = nullptr;
xBound sModelOOBBound{};
zShrapnelAsset* sExplosionShrapnel = nullptr;

xVec3 Add(const xVec3& a, const xVec3& b)
{
    return xVec3{a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 Mul(const xVec3& a, f32 s)
{
    return xVec3{a.x * s, a.y * s, a.z * s};
}
} // namespace

void zNPCProjectileMetalSheet::StaticSetup()
{
    sModelFile = static_cast<RpAtomic*>(zNPCProjectileInternal::Find(METAL_SHEET_MODEL_ID, xFourCC("MODL")));
    // Cleared before the early return, so a scene without the model keeps no box or shrapnel from
    // the scene before.
    sModelOOBBound = xBound{};
    sExplosionShrapnel = nullptr;
    if (sModelFile == nullptr)
    {
        return;
    }
    // The box is measured on a temporary instance; a stress test of the
    // model pool must not take it away.
    xModelPoolStressTestDisable(eModelPoolStressor_NPCProjectileInit);
    xModelInstance* tempInst = xModelInstanceAlloc(sModelFile, nullptr, 0, 0, nullptr);
    xASSERTMSG((tempInst || xModelPoolStressTesting()), "(tempInst || xModelPoolStressTesting())");
    if (tempInst != nullptr)
    {
        // The box stays in model space: Setup copies it and ties the copy to the sheet's own
        // matrix, while Collide reads the corners directly.
        xBoxForModelLocal(sModelOOBBound.box.box, tempInst, true);
        sModelOOBBound.type = k_XBOUNDTYPE_OBB;
        xModelInstanceFree(tempInst);
    }
    xModelPoolStressTestEnable(eModelPoolStressor_NPCProjectileInit);
    sExplosionShrapnel =
        static_cast<zShrapnelAsset*>(zNPCProjectileInternal::Find(METAL_SHEET_SHRAPNEL_ID, xFourCC("SHRP")));
}

bool zNPCProjectileMetalSheet::Setup(void* configData)
{
    xASSERTMSG(configData, "configData");
    if (configData == nullptr)
    {
        return false;
    }
    const MetalSheetConfig& cfg = *static_cast<const MetalSheetConfig*>(configData);
    owner = cfg.owner;
    // A sheet that still has its model keeps it; a new instance is allocated only after Destroy or
    // on first use.
    if (model == nullptr && sModelFile != nullptr)
    {
        model = xModelInstanceAlloc(sModelFile, nullptr, 0, 0, nullptr);
        if (model == nullptr)
        {
            xASSERTMSG(xModelPoolStressTesting(), "Can't allocate model for metal sheet. Will fail gracefully.");
            return false;
        }
        modelID = METAL_SHEET_MODEL_ID;
        model->modelID = METAL_SHEET_MODEL_ID;
        model->LightKit = zEnvGetGlobalObjectLightKit();
    }
    xASSERTMSG(model, "model");
    if (model == nullptr)
    {
        return false;
    }
    lifetime = METAL_SHEET_LIFETIME;
    model->Mat[0] = cfg.startMat;
    position = prevPosition = prevPrevPosition = cfg.startMat.pos;
    bound = sModelOOBBound;
    // The copied box follows the sheet's matrix through this pointer, so after a move only
    // xBoundUpdate is needed.
    bound.mat = &model->Mat[0];
    xBoundUpdate(&bound);
    attachBone = cfg.attachBone;
    xShadowSimple_CacheInit(&simpShadow, 80);
    currentState = 0;
    active = 1;
    return true;
}

// The length of `dir` scales the speed of 10 units a second: a vector of length 2 flies at 20.
void zNPCProjectileMetalSheet::Throw(const xVec3& dir)
{
    direction = dir;
    currentState = 1;
}

void zNPCProjectileMetalSheet::Update(f32 dt)
{
    if (model == nullptr)
    {
        return;
    }
    if (currentState == 0)
    {
        xModelInstance* om = owner != nullptr ? owner->model : nullptr;
        if (om != nullptr && om->Mat != nullptr)
        {
            // attachBone doesn't count the root entry, so bone 3 reads Mat[4]; a number of
            // BoneCount or more falls back to the root matrix.
            const u32 bone = attachBone < om->BoneCount ? attachBone + 1 : 0;
            xMat4x3 m;
            if (bone != 0)
            {
                xMat4x3Mul(&m, &om->Mat[bone], &om->Mat[0]);
            }
            else
            {
                m = om->Mat[0];
            }
            const xVec3 off{OFFSET_X, OFFSET_Y, OFFSET_Z};
            xVec3 w;
            // The offset is turned by the bone's matrix first, so the sheet keeps its place in the
            // grip however the bone turns.
            xMat3x3RMulVec(&w, &m, &off);
            m.pos = Add(m.pos, w);
            model->Mat[0] = m;
        }
        prevPrevPosition = prevPosition;
        prevPosition = model->Mat[0].pos;
    }
    else
    {
        // Only flight uses up the lifetime; a held sheet can wait for any length of time.
        lifetime -= dt;
        if (lifetime <= 0.0f)
        {
            PlayDestroySound();
            Destroy();
            return;
        }
        xMat3x3 spun;
        // At 60 frames a second this is about 0.21 radians a frame. Only the 3x3 part is assigned,
        // which leaves the position alone.
        xMat3x3LMulRotY(&spun, &model->Mat[0], METAL_SHEET_SPIN * dt);
        static_cast<xMat3x3&>(model->Mat[0]) = spun;
        const xVec3 step = Mul(direction, METAL_SHEET_SPEED * dt);
        Collide(step, dt);
        // Collide may have ended in Destroy, and then the model used below is null.
        if (!active)
        {
            return;
        }
        model->Mat[0].pos = Add(model->Mat[0].pos, step);
        xBoundUpdate(&bound);
    }
    xShadowSimple_Add(&simpShadow, &model->Mat[0], 1.0f, 1.0f);
    position = model->Mat[0].pos;
}

// Sweeps spheres of radius 0.1 from the corners and edge middles of the sheet, at height 0. Each
// point is pulled in by the radius, so with an upper x of 1.0 the centre lies at 0.9 and the
// sphere just reaches the edge.
void zNPCProjectileMetalSheet::Collide(const xVec3& dpos, f32)
{
    const xBox& box = sModelOOBBound.box.box;
    const xVec3& U = box.upper;
    const xVec3& L = box.lower;
    const xVec3 samples[8] = {{U.x - 0.1f, 0, U.z - 0.1f}, {U.x - 0.1f, 0, L.z + 0.1f}, {L.x + 0.1f, 0, U.z - 0.1f},
                              {L.x + 0.1f, 0, L.z + 0.1f}, {U.x - 0.1f, 0, 0},          {L.x + 0.1f, 0, 0},
                              {0, 0, U.z - 0.1f},          {0, 0, L.z + 0.1f}};
    xScene* sc = globals.sceneCur;
    for (const xVec3& local : samples)
    {
        xVec3 w;
        xMat3x3RMulVec(&w, &model->Mat[0], &local);
        const xVec3 from = Add(model->Mat[0].pos, w);
        const xVec3 to = Add(from, dpos);
        xSweptSphere sws(from, to, 0.1f, 0);
        bool hit = false;
        if (xglobals != nullptr)
        {
            const zPlayerContainer& players = xglobals->players;
            for (s32 i = 0; i < players.size() && !hit; i++)
            {
                zPlayer* p = players[i];
                // Defeated players are skipped, so the sheet flies on through them.
                if (p == nullptr || p->Get_defeated())
                {
                    continue;
                }
                const xSphere* spheres = nullptr;
                const s32 n = p->GetCollisionSpheres(&spheres);
                for (s32 s = 0; s < n && spheres != nullptr && !hit; s++)
                {
                    hit = xSweptSphereToSphere(sws, spheres[s].center, spheres[s].r);
                }
            }
        }
        if (!hit && sc != nullptr)
        {
            hit = xSweptSphereToStatDyn(&sws, sc, owner, 0x10, 0) != 0;
            if (!hit && sc->env != nullptr)
            {
                hit = xSweptSphereToEnv(&sws, sc->env) != 0;
            }
        }
        if (hit)
        {
            Hit();
            // The loop can't go on after a hit: Hit has freed the model whose matrix the next
            // sample would read.
            return;
        }
    }
}

// The shrapnel and the sound both take their place from the model, so they come before Destroy.
void zNPCProjectileMetalSheet::Hit()
{
    if (sExplosionShrapnel != nullptr && model != nullptr)
    {
        if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(sExplosionShrapnel))
        {
            xVec3 zero{0.0f, 0.0f, 0.0f};
            cb(sExplosionShrapnel, model, nullptr, &zero, nullptr);
        }
    }
    PlayDestroySound();
    Destroy();
}

void zNPCProjectileMetalSheet::PlayDestroySound()
{
    if (model == nullptr)
    {
        return;
    }
    const iSndGroupHandle g = xSndMgrGetSoundGroup(METAL_SHEET_SOUND_ID);
    if (g != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(g, 0, &model->Mat[0].pos);
    }
}

void zNPCProjectileMetalSheet::Render()
{
    if (model != nullptr)
    {
        xModelBucket_Add(model);
    }
}

void zNPCProjectileMetalSheet::Destroy()
{
    active = 0;
    // The sheet's flag hides the base class's field of the same name, so each has to be cleared by
    // itself.
    zNPCProjectile::active = 0;
    if (model != nullptr)
    {
        xModelInstanceFree(model);
        model = nullptr;
    }
    modelID = 0;
    if (sheetSoundHandle != XSNDMGR_INVALID_SND_HANDLE)
    {
        xSndMgrStop(sheetSoundHandle);
        sheetSoundHandle = XSNDMGR_INVALID_SND_HANDLE;
    }
}
