/*
 * Runs the per-frame motion of the driven players and the fly cheat that suspends their collision
 * and interaction. DefaultBeginUpdate is the spine: it takes the bone offset back, polls the
 * cheat, runs the base update, then drives, moves and measures the step in that order. InitDriven
 * prepares the drawing order and the turn history.
 */
#include "zPlayerDriven.h"

#include "xDebug.h"
#include "xDraw.h"
#include "xEntBoulder.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xModel.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayer.h"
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

void zPlayerDriven::SetFlyCheat(bool on)
{
    // Asking for the current mode does nothing, so a repeated "on" neither zeroes the velocity nor
    // stops an interaction again.
    if (on == IsCheating())
    {
        return;
    }
    cheatMode = on ? 1 : 0;
    if (!on)
    {
        if (collis != nullptr)
        {
            // Switching off writes this fixed mask; the value held before the cheat is not saved.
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
    if (currAction != nullptr)
    {
        // The stop event needs the interaction's pointer, so it is sent before currAction is
        // cleared.
        zEntEvent(this, currAction, eEventStop);
        currAction = nullptr;
    }
}

void zPlayerDriven::Update_FlyCheatMode()
{
    if (pad == nullptr || !globals.bAllowMasterCheats)
    {
        return;
    }
    // Each combination ends in a Pressed test while the rest are only held, so keeping the buttons
    // down does not flip the mode every frame.
    const bool toggle = globals.enableFriendlyFly
                            ? (pad->On(k_FLY_Z) && pad->Pressed(k_FLY_L))
                            : (pad->On(k_FLY_L) && pad->On(k_FLY_R) && !pad->On(k_FLY_Z) && pad->Pressed(k_FLY_DOWN));
    if (toggle)
    {
        SetFlyCheat(!IsCheating());
    }
}

void zPlayerDriven::DefaultBeginUpdate(f32 dt)
{
    for (xModelInstance* m = model; m != nullptr && model->Mat != nullptr && m->Mat != nullptr; m = m->Next)
    {
        for (u32 b = 0; b < model->BoneCount && b < m->BoneCount; b++)
        {
            // Slot 0 is the model's own matrix, so bone b sits at b + 1. The offset has to come
            // off before the base update runs below.
            xVec3& p = m->Mat[b + 1].pos;
            p = xVec3{p.x - bone_adjust.x, p.y - bone_adjust.y, p.z - bone_adjust.z};
        }
    }
    Update_FlyCheatMode();
    zPlayer::DefaultBeginUpdate(dt);
    // A step this short, or a missing frame, ends here: no drive, no move, and update_motion keeps
    // its last value.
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
    // Taken after xEntMove, so it is the distance really covered: from x 10.0 to 10.5 gives 0.5.
    update_motion = xVec3{frame->mat.pos.x - frame->oldmat.pos.x, frame->mat.pos.y - frame->oldmat.pos.y,
                          frame->mat.pos.z - frame->oldmat.pos.z};
    UpdatePlayerDrive(dt);
    if (collis != nullptr)
    {
        xASSERTMSG(collis->idx <= k_XENT_MAX_COLL,
                   "The collision index is off, which could potentially cause a bad array access. Please fix this "
                   "immediately!");
    }
}

void zPlayerDriven::Exit()
{
    // Saved before the base Exit runs; -1 stands for no pad.
    zHumanVehicle::lastPadPort = pad != nullptr ? pad->GetPadPort() : -1;
    zPlayer::Exit();
}

f32 zPlayerDriven::InitialDepenetrationVelocity()
{
    const xAnimSingle* s = model != nullptr && model->Anim != nullptr ? model->Anim->Single : nullptr;
    if (s != nullptr && s->State != nullptr && (s->State->Flags & (1u << 26)) != 0)
    {
        // States with flag bit 26 (0x4000000) replace the base class's velocity with this one.
        return 20.0f;
    }
    return zPlayer::InitialDepenetrationVelocity();
}

void zPlayerDriven::InitDriven()
{
    SetFlag(k_ZPLAYER_REFRACT, true);
    SetFlag(k_ZPLAYER_REFLECT, false);
    InitAtomicRenderOrder();
    prev_at = frame != nullptr ? frame->mat.at : xVec3{0.0f, 0.0f, 1.0f};
    prev_bi_normal = xVec3{0.0f, 1.0f, 0.0f};
    last_sign = 0.0f;
}

void zPlayerDriven::InitAtomicRenderOrder()
{
    atomics_order = zPlayerNewAtomicOrder();
    atomics_count = 0;
    if (asset == nullptr)
    {
        return;
    }
    u16 left = 0;
    xModelAssetParam* p = zEntGetModelParams(asset->modelInfoID, &left);
    // Without a parameter block the size is forced to 0, so nothing is read.
    ReadAtomicOrder(p, p != nullptr ? left : 0);
}

void zPlayerDriven::ReadAtomicOrder(xModelAssetParam* p, u16 left)
{
    zPlayerReadAtomicOrder(atomics_order, atomics_count, p, left);
}

void zPlayerDriven::DrawBounds()
{
#ifdef X_DEBUG
    // Blue means collision is on, green that it is off; the extra spheres are magenta.
    xDrawSetColor(Get_collisionOn() ? xColor_tag{0, 0, 255, 255} : xColor_tag{0, 255, 0, 255});
    if (GetFlag(k_ZPLAYER_USE_BASE_SPHERE))
    {
        xSphere s{};
        xBoundGetSphere(s, bound);
        xDrawSphere(&s, 0);
    }
    xDrawSetColor(255, 0, 255, 255);
    for (s32 i = 0; i < numExtraSpheres && i < MAX_EXTRA_SPHERES; i++)
    {
        xDrawSphere(&extraSpheres[i], 0);
    }
#endif
}
