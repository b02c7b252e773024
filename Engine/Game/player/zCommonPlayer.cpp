#include "zCommonPlayer.h"

#include "xEntUpdate.h"
#include "xScene.h"
#include "zGlobals.h"
#include "zScene.h"

void zCommonPlayer::DefaultBeginUpdate(f32 dt)
{
    zPlayer::DefaultBeginUpdate(dt);
    if (dt < 0.00001f || frame == nullptr)
    {
        return;
    }
    BoundUpdate(&frame->mat.pos);
    xEntMove(this, sc != nullptr ? sc : globals.sceneCur, dt);
}

void zCommonPlayer::DefaultUpdate(f32 dt)
{
    zPlayer::DefaultUpdate(dt);
    xScene* scene = sc != nullptr ? sc : globals.sceneCur;
    if (scene != nullptr)
    {
        CollideTrigger(scene);
    }
    Update_Control();
}

void zCommonPlayer::DefaultMove(xScene* scene, f32 dt, xEntFrame*)
{
    HandleCollision(scene, dt, 10.0f);
}

void zCommonPlayer::BoundUpdate(xVec3* pos)
{
    xEntDefaultBoundUpdate(this, pos);
    QuickCullMergeExtraSpheres();
}

bool zCommonPlayer::DefaultCollisionResponse(const xVec3& dir, const SphereCollisionResults& results,
                                             xVec3& response)
{
    zPlayer::DefaultCollisionResponse(dir, results, response);
    return true;
}

void zCommonPlayer::DisableGravity(bool disable)
{
    if (disable)
    {
        zPlayerFlags |= k_ZPLAYER_GRAVITY_DISABLED;
    }
    else
    {
        zPlayerFlags &= ~k_ZPLAYER_GRAVITY_DISABLED;
    }
}

s32 zCommonPlayer::GetExperiencePoints() const
{
    return 0;
}

s32 zCommonPlayer::GetExperiencePointsToUpgrade() const
{
    return 0;
}

s32 zCommonPlayer::GetAvailableUpgradePoints() const
{
    return 0;
}
