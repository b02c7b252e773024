/*
 * Gives a player its controller or hands it to the computer, runs the timer of its one pickup
 * slot, and turns stick input into a heading on the ground. Init calls AssignController, which
 * settles `isAI` and `pad`, and SceneExit undoes the port change through ReleaseController. The
 * static `firstPlayerPort` links the two, as it marks the port that must stay active.
 */
#include "zMiniGamePlayer.h"

#include "xCam.h"
#include "xEntUpdate.h"
#include "xMath.h"
#include "xPad.h"
#include "xTRC.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zMiniGameBase.h"
#include "zMiniGameManager.h"
#include "zPad.h"

s32 zMiniGamePlayer::firstPlayerPort = -1;

void zMiniGamePlayer::Init(xEntAsset* asset)
{
    zPlayer::Init(asset);
    activePickupTimer = 0.0f;
    activePickupType = -1;
    AssignController();
}

void zMiniGamePlayer::AssignController()
{
    // The user-set count splits players by index: with 2 humans, players 0 and 1 seek a pad and
    // player 2 is computer-controlled. Without a manager, just player 0 counts as human.
    const s32 humans = globals.mgManager != nullptr ? globals.mgManager->GetUserSetPlayerCount() : 1;
    isAI = index >= humans ? 1 : 0;
    if (isAI)
    {
        return;
    }
    if (pad != nullptr)
    {
        firstPlayerPort = pad->GetPadPort();
        return;
    }
    zPad* found = zPad::GetUnusedPad(false);
    if (found == nullptr)
    {
        // One more enabled controller becomes active for this player.
        for (s32 port = 0; port < k_XPAD_MAX; port++)
        {
            if (mPad[port].state == ePad_Enabled && !xTRCPadIsPort(port, TRC_PadActive))
            {
                xTRCPadSetStatePadPort(port, TRC_PadActive);
                // The search is repeated after the port has become active, and the loop stops
                // there, so one call activates at most one port.
                found = zPad::GetUnusedPad(false);
                break;
            }
        }
    }
    if (found != nullptr)
    {
        pad = found;
        playerInput.SetPad(found);
    }
    else
    {
        isAI = 1;
    }
}

void zMiniGamePlayer::Update(f32 dt)
{
    if (activePickupTimer > 0.0f)
    {
        activePickupTimer -= dt;
        if (activePickupTimer < 0.0f)
        {
            activePickupTimer = 0.0f;
            activePickupType = -1;
        }
    }
}

void zMiniGamePlayer::Reset()
{
    zPlayer::Reset();
    activePickupTimer = 0.0f;
    activePickupType = -1;
}

void zMiniGamePlayer::ReleaseController()
{
    const s32 port = pad != nullptr ? pad->GetPadPort() : -1;
    if (port >= 0 && port < k_XPAD_MAX && port != firstPlayerPort && mPad[port].state == ePad_Enabled &&
        xTRCPadIsPort(port, TRC_PadActive))
    {
        xTRCPadSetStatePadPort(port, TRC_PadInserted);
    }
}

void zMiniGamePlayer::SceneExit(zScene* scene)
{
    ReleaseController();
    zPlayer::SceneExit(scene);
}

void zMiniGamePlayer::BeginMiniGameUpdate(f32 dt, bool readInput)
{
    if (dt < 0.00001f)
    {
        return;
    }
    StartFrame(dt, readInput);
    xEntBeginUpdate(this, sc, dt);
}

bool zMiniGamePlayer::StickDirection(f32 x, f32 y, f32 deadZone, xVec3& d)
{
    // A stick past the dead zone on one axis counts in full, with the small value of the other
    // axis kept.
    if (xabs(x) < deadZone && xabs(y) < deadZone)
    {
        return false;
    }
    const xCam* cam = zCamGetPrimary();
    xVec3 right = {1.0f, 0.0f, 0.0f};
    xVec3 up = {0.0f, 0.0f, 1.0f};
    if (cam != nullptr)
    {
        right = cam->mat.right;
        up = cam->mat.up;
    }
    // Dropping the vertical part leaves a ground direction, and normalising removes the stick's
    // strength. With no camera, a stick of (0.5, 0) gives (1, 0, 0).
    d = {right.x * x + up.x * y, 0.0f, right.z * x + up.z * y};
    return xVec3NormalizeSafe(d) > 0.0f;
}

void zMiniGamePlayer::SteerToStick(f32 x, f32 y, f32 deadZone, f32 turnSpeed, f32 dt)
{
    xVec3 d;
    if (frame == nullptr || !StickDirection(x, y, deadZone, d))
    {
        return;
    }
    ApplyAngleDiff(&frame->mat, GetAngleDiff(&frame->mat.at, &d), turnSpeed, dt);
}
