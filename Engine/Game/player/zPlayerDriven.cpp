// What the driven players (the vehicle-style player and the ball-riding
// player) share: their developer fly cheat and their begin update.

#include "zPlayer.h"

#include "xDebug.h"
#include "xEntBoulder.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xModel.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zPad.h"
#include "zScene.h"

namespace
{
// Fly-cheat pad bits.
constexpr u32 k_FLY_Z = 0x200;
constexpr u32 k_FLY_L = 0x100;
constexpr u32 k_FLY_R = 0x1000;
constexpr u32 k_FLY_DOWN = 0x40;
} // namespace

void zPlayer::SetDrivenFlyCheat(bool on, zInteraction*& action)
{
    if (on == IsCheating())
    {
        return;
    }
    cheatMode = on ? 1 : 0;
    if (!on)
    {
        if (collis != nullptr)
        {
            collis->chk = 0x4E;
        }
        return;
    }
    if (frame != nullptr)
    {
        frame->vel = xVec3{};
    }
    if (collis != nullptr)
    {
        collis->chk = 0;
    }
    if (action != nullptr)
    {
        zEntEvent(this, action, eEventStop);
        action = nullptr;
    }
}

void zPlayer::Update_DrivenFlyCheatMode(zInteraction*& action)
{
    if (pad == nullptr || !globals.bAllowMasterCheats)
    {
        return;
    }
    const bool toggle = globals.enableFriendlyFly
                            ? (pad->On(k_FLY_Z) && pad->Pressed(k_FLY_L))
                            : (pad->On(k_FLY_L) && pad->On(k_FLY_R) && !pad->On(k_FLY_Z) && pad->Pressed(k_FLY_DOWN));
    if (toggle)
    {
        SetDrivenFlyCheat(!IsCheating(), action);
    }
}

void zPlayer::DrivenBeginUpdate(f32 dt, const xVec3& boneAdjust, xVec3& motion, zInteraction*& action)
{
    for (xModelInstance* m = model; m != nullptr && model->Mat != nullptr && m->Mat != nullptr; m = m->Next)
    {
        for (u32 b = 0; b < model->BoneCount && b < m->BoneCount; b++)
        {
            xVec3& p = m->Mat[b + 1].pos;
            p = xVec3{p.x - boneAdjust.x, p.y - boneAdjust.y, p.z - boneAdjust.z};
        }
    }
    Update_DrivenFlyCheatMode(action);
    zPlayer::DefaultBeginUpdate(dt);
    if (dt < 0.00001f || frame == nullptr)
    {
        return;
    }
    xScene* scene = sc != nullptr ? sc : globals.sceneCur;
    xEntDriveUpdate(GetDrive(), scene, dt, nullptr);
    BoundUpdate(model != nullptr && model->Mat != nullptr ? &model->Mat->pos : &frame->mat.pos);
    xEntMove(this, scene, dt);
    if (collis != nullptr)
    {
        xEntBoulder_ApplyForces(this, collis);
    }
    motion = xVec3{frame->mat.pos.x - frame->oldmat.pos.x, frame->mat.pos.y - frame->oldmat.pos.y,
                   frame->mat.pos.z - frame->oldmat.pos.z};
    UpdatePlayerDrive(dt);
    if (collis != nullptr)
    {
        xASSERTMSG(collis->idx <= k_XENT_MAX_COLL,
                   "The collision index is off, which could potentially cause a bad array access. Please fix this "
                   "immediately!");
    }
}
