#ifndef ZNPCPROJECTILEGRUBFX_H
#define ZNPCPROJECTILEGRUBFX_H

// The grub projectiles' effects that the effects module drives: the short
// hit explosions, a pool of model instances that pop up and fade where a
// grub splats.

#include "xMath3.h"
#include "xTypes.h"

struct xModelInstance;

constexpr s32 GRUB_HIT_EXPLOSION_COUNT = 20;
constexpr f32 GRUB_HIT_EXPLOSION_LIFE = 0.3f;

struct GrubHitExplosion
{
    xModelInstance* model;
    f32 maxLife;
    f32 currLife;
    u8 active;
};

// Starts one hit explosion at `mat`; nothing when every entry is busy or
// the explosion model is missing.
void zNPCProjectileGrubHitExplosionEmit(const xMat4x3& mat);

// The effects module's scene hooks.
void zNPCProjectileGrubFX_SceneSetup();
void zNPCProjectileGrubFX_SceneReset();
void zNPCProjectileGrubFX_Update(f32 dt);
void zNPCProjectileGrubFX_RenderModels();
void zNPCProjectileGrubFX_SceneExit();

// The pool, null outside a scene.
GrubHitExplosion* zNPCProjectileGrubFX_HitExplosions();

#endif
