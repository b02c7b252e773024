#include "zPlayer.h"

#include "zGameCalls.h"
#include "zGlobals.h"
#include "zSceneReset.h"

bool zPlayer::IsDead()
{
    return false;
}

bool zPlayer::IsFloorColliding()
{
    return (playerFlags & (k_ZPLAYER_FLOOR_COLLISION | k_ZPLAYER_COLLISION_ON)) ==
           (k_ZPLAYER_FLOOR_COLLISION | k_ZPLAYER_COLLISION_ON);
}

bool zPlayer::Get_humanPlayer()
{
    return (playerFlags & k_ZPLAYER_HUMAN) != 0;
}

void zPlayer::SceneSetup()
{
}

void zPlayer::SceneExit(zScene*)
{
}

void zPlayer::SetEnemyIsNear(bool)
{
}

void zPlayer::Render()
{
}

void zPlayer::RenderEffects()
{
}

void zPlayer::RenderCustomUI()
{
}

bool zPlayer::WasRendered() const
{
    return wasRendered;
}

void zPlayer::PostRenderCleanup()
{
    wasRendered = false;
}

void zPlayer::LoadCheckPointB(xVec3, f32)
{
}

void zPlayer::BoundUpdate(xVec3*)
{
}

s32 zPlayer::GetCollisionSpheres(const xSphere** spheres)
{
    if (spheres)
    {
        *spheres = nullptr;
    }
    return 0;
}

bool zPlayer::Get_wasRendered() const
{
    return wasRendered;
}

void zPlayer::Set_wasUpdated(bool updated)
{
    wasUpdated = updated;
}

void zPlayerLoadVEP(u32)
{
}

void zPlayerUnloadVEP()
{
}

void zPlayerSceneInit(u32)
{
}

void zPlayerSceneExit()
{
}

void zPlayer::Init(xEntAsset* a)
{
    asset = a;
}

void zPlayer::SceneEnter(zScene*)
{
}

void zPlayer::ResetStats()
{
}

void zPlayer::SetLorezModelID(u32 id)
{
    lorezModelID = id;
}

bool zPlayer::AllControlOff()
{
    return false;
}

void zPlayerReset(zPlayer*)
{
}

s32 zPlayer::GetCurrentHitPoints() const
{
    return 0;
}

s32 zPlayer::GetMaximumHitPoints() const
{
    return 0;
}

void zPlayer::Save(xSerial*)
{
}

void zPlayer::Load(xSerial*)
{
}

void zPlayer::StoreCheckPoint(const zPlayerCheckPoint&)
{
}

void zPlayer_StoreCheckPoint(const zPlayerCheckPoint* checkPoints, u32 initialCameraID)
{
    globals.checkPoint.initCamID = initialCameraID;
    if (checkPoints == nullptr)
    {
        return;
    }
    const s32 n = globals.players.size();
    for (s32 i = 0; i < n && i < k_ZSCENE_MAX_CHECKPOINT_PLAYERS; i++)
    {
        zPlayer* p = globals.players[i];
        if (p != nullptr)
        {
            p->StoreCheckPoint(checkPoints[i]);
        }
    }
}

xEnt* zPlayerGetEnt(zPlayer* player)
{
    return player;
}

zPad* zPlayerGetPad(zPlayer* player)
{
    return player->pad;
}

bool zPlayerIsHuman(zPlayer* player)
{
    return player->Get_humanPlayer();
}

bool zPlayerIsDead(zPlayer* player)
{
    return player->IsDead();
}

bool zPlayerIsFloorColliding(zPlayer* player)
{
    return player->IsFloorColliding();
}

s32 zPlayerGetCollisionSpheres(zPlayer* player, const xSphere** spheres)
{
    return player->GetCollisionSpheres(spheres);
}

void zPlayerDamage(zPlayer*, xBase*, f32, zHitSource)
{
    // The player's hit points and its reaction come with the player
    // subsystem.
}
