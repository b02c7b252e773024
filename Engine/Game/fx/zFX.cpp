#include "zFX.h"

#include "xDebugTweak.h"
#include "xFX.h"
#include "xFXanimUV.h"
#include "zFXGoo.h"
#include "zFXScreenDecal.h"
#include "zFXShockwave.h"
#include "zNPCProjectileGrubFX.h"
#include "zParSysSnowsplosion.h"

namespace
{
// The bundled modules (goo, the engine effect core, shockwaves, the snow
// burst, screen decals, the grub projectile effects) join here as they are
// built, each list in its hook's order.
void CoreFXEnter(RpWorld* world)
{
    xFX_SceneEnter(world);
}
void CoreFXExit(RpWorld* world)
{
    xFX_SceneExit(world);
}
void GrubFXEnter(RpWorld*)
{
    zNPCProjectileGrubFX_SceneSetup();
}
void GrubFXExit(RpWorld*)
{
    zNPCProjectileGrubFX_SceneExit();
}
void SnowBurstEnter(RpWorld*)
{
    zParSysSnowsplosionSceneSetup();
}
void GooEnter(RpWorld*)
{
    zFXGoo_SceneEnter();
}
void GooExit(RpWorld*)
{
    zFXGoo_SceneExit();
}
void ShockwaveEnter(RpWorld*)
{
    zFXShockwaveSceneEnter(6);
}
void ShockwaveExit(RpWorld*)
{
    zFXShockwaveSceneExit();
}
void ScreenDecalEnter(RpWorld*)
{
    zFXScreenDecalSceneEnter();
}
const zFXHooks sProgramHooks = {
    {CoreFXEnter, GooEnter, ShockwaveEnter, SnowBurstEnter, ScreenDecalEnter, GrubFXEnter},
    {CoreFXExit, GooExit, ShockwaveExit, GrubFXExit},
    {zFXGoo_SceneReset, zFXShockwaveSceneReset, zFXScreenDecalSceneReset, zNPCProjectileGrubFX_SceneReset},
    {zFXGooUpdate, xFXUpdate, zFXShockwaveUpdate, zFXScreenDecalUpdate, zNPCProjectileGrubFX_Update},
    {zFXShockwaveRender, zNPCProjectileGrubFX_RenderModels},
    {},
    {zFXScreenDecalRender},
};
const zFXHooks* sHooks = &sProgramHooks;

template <typename F, typename... A>
void RunList(F* const (&list)[k_ZFX_MAX_HOOKS], A... args)
{
    for (s32 i = 0; i < k_ZFX_MAX_HOOKS && list[i] != nullptr; i++)
    {
        list[i](args...);
    }
}
} // namespace

const zFXHooks* zFX_UseHooks(const zFXHooks* hooks)
{
    const zFXHooks* before = sHooks;
    sHooks = hooks != nullptr ? hooks : &sProgramHooks;
    return before;
}

void zFX_SceneEnter(RpWorld* world)
{
    // The second-pass UV texture of the last scene is gone with its package.
    xFXanimUV2PSetTexture(nullptr);
    RunList(sHooks->enter, world);
}

void zFXUpdate(f32 dt)
{
    RunList(sHooks->update, dt);
}

// Also reached for the front-end menu's scene, which never entered: every
// module on the list must take an exit without an entry.
void zFX_SceneExit(RpWorld* world)
{
    RunList(sHooks->exit, world);
}

void zFXModelRender()
{
    RunList(sHooks->model_render);
}

// Kept in the frame after the opaque models: runs the hooks registered
// for it, and no effect registers one.
void zFXPostModelRender()
{
    RunList(sHooks->post_model_render);
}

void zFXScreenRender()
{
    RunList(sHooks->screen_render);
}

void zFX_SceneReset()
{
    RunList(sHooks->reset);
}
