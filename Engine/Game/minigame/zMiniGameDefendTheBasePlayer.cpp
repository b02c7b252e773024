/*
 * Drives one player who turns with the stick and fires from the fixed array `shots`. Each player
 * update runs the cooldown down, steers, fires if the button is pressed, then moves the shots. A
 * fired shot copies the player's matrix and flies straight along it, sweeping first against the
 * current game's enemies and then against the level. Models are taken in `Init` and given back in
 * `Exit`; between them `active` alone decides whether a shot is in flight or free.
 */
#include "zMiniGameDefendTheBasePlayer.h"

#include "xCam.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xMath.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xString.h"
#include "xSweptSphere.h"
#include "zCamera.h"
#include "zEnv.h"
#include "zGlobals.h"

#include <cstdio>

using namespace zMiniGameDefendTheBaseConst;

namespace zMiniGameDefendTheBaseConst
{
// Not const because the debug tweaks write to it. It is read on every shot update, so a change
// also affects shots already in flight.
f32 SHOT_SPEED = 12.0f;
f32 PLAYER_TURN_SPEED = 6.283185f;
const char* const SHOT_MODEL_NAME = "temp_projectile_salt";
} // namespace zMiniGameDefendTheBaseConst

// ---- shots ----

void zMiniGameDefendTheBasePlayerShot::Init(void* o)
{
    // The untyped pointer must be the owning player, since the cast is unchecked.
    owner = static_cast<zMiniGameDefendTheBasePlayer*>(o);
    active = 0;
    const u32 id = xStrHash(SHOT_MODEL_NAME);
    RpAtomic* atomic = xModelFindAtomic(id, nullptr);
    if (atomic == nullptr)
    {
        xFAIL("Can't find model for player shot");
        return;
    }
    model = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    if (model == nullptr)
    {
        // Running out of pool space is accepted only during the pool stress test. The shot then
        // stays without a model and uses the fallback radius.
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   SHOT_MODEL_NAME);
        return;
    }
    model->modelID = id;
    xModelSetLightKit(model, zEnvGetGlobalObjectLightKit(), 0.0f);
}

void zMiniGameDefendTheBasePlayerShot::Exit()
{
    if (model != nullptr)
    {
        xModelInstanceFree(model);
        // Cleared so that a second `Exit` cannot free the model twice.
        model = nullptr;
    }
    active = 0;
}

f32 zMiniGameDefendTheBasePlayerShot::GetRadius()
{
    xSphere* s = model != nullptr ? xModelGetLocalSBound(model) : nullptr;
    return s != nullptr ? s->r : zMiniGameDefendTheBase::sRadiusWithoutModel;
}

void zMiniGameDefendTheBasePlayerShot::Emit()
{
    if (owner == nullptr || owner->frame == nullptr)
    {
        return;
    }
    // A copy, so turning the player later does not bend the shot's path.
    mat = owner->frame->mat;
    active = 1;
}

void zMiniGameDefendTheBasePlayerShot::Update(f32 dt)
{
    if (!active)
    {
        return;
    }
    xVec3 to;
    // With a unit `at` and a dt of 0.25, the step is 12 * 0.25 = 3 units. The sweep covers that
    // whole step, so a small enemy between two positions is still hit.
    xVec3SMul(&to, &mat.at, SHOT_SPEED * dt);
    xVec3Add(&to, &to, &mat.pos);
    xSweptSphere sws;
    xSweptSpherePrepare(&sws, &mat.pos, &to, GetRadius(), 0);
    zMiniGameDefendTheBase* game = zMiniGameDefendTheBaseGet();
    for (zMiniGameDefendTheBaseEnemy* e = game != nullptr ? game->GetActiveEnemyList() : nullptr; e != nullptr;
         e = e->Next())
    {
        if (!e->IsActive())
        {
            continue;
        }
        // The sweep is shared by all the tests, so the previous result has to be cleared first.
        xSweptSphereResetCollision(&sws);
        if (xSweptSphereToSphere(sws, *e->GetPosition(), e->GetRadius()))
        {
            Kill();
            e->Kill();
            owner->RegisterEnemyKill();
            // One shot kills at most one enemy, the first in list order that it touches. Returning
            // here also avoids following the link of an enemy just killed.
            return;
        }
    }
    xSweptSphereResetCollision(&sws);
    xBase* hit = nullptr;
    if (zMiniGameDefendTheBase::sweep(sws, true, &hit))
    {
        Kill();
        return;
    }
    // Reached only when nothing was hit.
    mat.pos = to;
}

void zMiniGameDefendTheBasePlayerShot::Render()
{
    if (!active)
    {
        return;
    }
    if (model != nullptr && model->Mat != nullptr)
    {
        *model->Mat = mat;
        xModelRender(model);
    }
#ifdef X_DEBUG
    xSphere s = {mat.pos, GetRadius()};
    xDrawSetColor(255, 0, 0, 255);
    xDrawSphere2(&s, 12);
#endif
}

// ---- the player ----

void zMiniGameDefendTheBasePlayer::Init(xEntAsset* asset)
{
    // The plain player's init: no computer control and no pad search.
    zPlayer::Init(asset);
    zMiniGameDefendTheBase* game = zMiniGameDefendTheBaseGet();
    // Read once, so the game must exist before its players are initialised. Without it the
    // cooldown is 0 and `Fire` is limited only by free shots.
    coolDown = game != nullptr ? game->GetPlayerCoolDown() : 0.0f;
    for (zMiniGameDefendTheBasePlayerShot& s : shots)
    {
        s.Init(this);
    }
}

void zMiniGameDefendTheBasePlayer::SceneSetup()
{
    zMiniGamePlayer::SceneSetup();
    Reset();
}

void zMiniGameDefendTheBasePlayer::Reset()
{
    zMiniGamePlayer::Reset();
    currentBaseHP = maxBaseHP;
    coolDownTimer = 0.0f;
    for (zMiniGameDefendTheBasePlayerShot& s : shots)
    {
        // Ends shots in flight but keeps their models for the next round.
        s.Kill();
    }
}

void zMiniGameDefendTheBasePlayer::Exit()
{
    // Pairs with `Init`, which also calls `zPlayer` directly.
    zPlayer::Exit();
    for (zMiniGameDefendTheBasePlayerShot& s : shots)
    {
        s.Exit();
    }
}

void zMiniGameDefendTheBasePlayer::SetupTweaks()
{
#ifdef X_DEBUG
    // The store keeps the names: they must outlive the call.
    xDebugAddTweak("MiniGame|Defend the Base|Shot Speed", &SHOT_SPEED, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("MiniGame|Defend the Base|Player Turn Speed", &PLAYER_TURN_SPEED, 0.0f, 6.283185f, nullptr, nullptr,
                   0);
#endif
}

void zMiniGameDefendTheBasePlayer::BeginUpdate(f32 dt)
{
    BeginMiniGameUpdate(dt);
}

void zMiniGameDefendTheBasePlayer::Steer(f32 x, f32 y, f32 dt)
{
    SteerToStick(x, y, STICK_DEAD_ZONE, PLAYER_TURN_SPEED, dt);
}

// Null when every shot is in flight, so the array size caps the shots per player.
zMiniGameDefendTheBasePlayerShot* zMiniGameDefendTheBasePlayer::GetFreeShot()
{
    for (zMiniGameDefendTheBasePlayerShot& s : shots)
    {
        if (!s.IsActive())
        {
            return &s;
        }
    }
    return nullptr;
}

void zMiniGameDefendTheBasePlayer::Fire()
{
    // With a cooldown of 0.5 and updates of 0.25, the timer reads 0.25 on the next update and
    // blocks, then 0 on the one after and allows a shot.
    if (coolDownTimer > 0.0f)
    {
        return;
    }
    if (zMiniGameDefendTheBasePlayerShot* s = GetFreeShot())
    {
        s->Emit();
        // Restarted only when a shot was free, so a press with none left costs no waiting time.
        coolDownTimer = coolDown;
    }
}

void zMiniGameDefendTheBasePlayer::Update(f32 dt)
{
    if (frame == nullptr)
    {
        return;
    }
    // May run below zero; `Fire` only compares it with zero and then sets it afresh.
    coolDownTimer -= dt;
    Update_Control();
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 angle = 0.0f;
    f32 mag = 0.0f;
    playerInput.GetAnalog1(x, y, angle, mag);
    Steer(x, y, dt);
    if (IsActionButtonPressed())
    {
        Fire();
    }
    for (zMiniGameDefendTheBasePlayerShot& s : shots)
    {
        // A shot fired in this update already moves its first step here.
        s.Update(dt);
    }
}

void zMiniGameDefendTheBasePlayer::Render()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    // Once the game is done, neither the player nor the shots are drawn.
    if (g != nullptr && g->IsGameDone())
    {
        return;
    }
    xEntRender(this);
    for (zMiniGameDefendTheBasePlayerShot& s : shots)
    {
        s.Render();
    }
#ifdef X_DEBUG
    if (frame != nullptr)
    {
        xDrawSetColor(255, 0, 0, 255);
        xDrawArrow(&frame->mat.pos, &frame->mat.at, 3.0f);
    }
#endif
}
