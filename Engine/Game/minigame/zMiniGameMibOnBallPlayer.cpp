#include "zMiniGameMibOnBallPlayer.h"

#include "xAnim.h"
#include "xCam.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xPad.h"
#include "xRand.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCamera.h"
#include "zEnv.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMiniGameMibOnBall.h"
#include "zPad.h"
#include "zParticleGenerator.h"
#include "zUIImage.h"

#include <cstring>

using namespace zMiniGameMibOnBallConst;

namespace zMiniGameMibOnBallConst
{
f32 PLAYER_FADE_PERCENT = 0.2f;
} // namespace zMiniGameMibOnBallConst

xRumble::effectAsset zMiniGameMibOnBallPlayer::rumbleAssets[k_RUMBLES];
xRumble::effect zMiniGameMibOnBallPlayer::rumbleEffects[k_RUMBLES];

namespace
{
// The pad buttons the riders read: turbo (the controller's A button) and
// the development hack (its Y button).
constexpr u32 k_TURBO_BUTTON = 0x10000;

const char* const k_BALL_MODELS[4] = {"ball_mg", "ball_B_mg", "ball_C_mg", "ball_D_mg"};
const char* const k_DEATH_SMOKE[4] = {"P1_DEATH_SMOKE", "P2_DEATH_SMOKE", "P3_DEATH_SMOKE", "P4_DEATH_SMOKE"};
const char* const k_UI_NAMES[zMiniGameMibOnBallPlayer::UI_COUNT] = {
    "LIVES1", "LIVES2", "LIVES3", "LIVES4", "NODECELERATION", "ACCELERATION", "NOTURBO", "FROZEN", "TURBO"};
constexpr u32 MAX_STR_LEN = 256;

void PlaySound(const char* name, const xVec3* pos)
{
    const iSndGroupHandle g = xSndMgrGetSoundGroup(xStrHash(name));
    if (g != XSND_INVALID_GROUP_HANDLE)
    {
        xSndMgrPlay(g, 0, pos);
    }
}

void Show(zUIImage* image, bool show)
{
    if (image != nullptr)
    {
        zEntEvent(image, show ? eEventVisible : eEventInvisible);
    }
}

zMiniGameMibOnBall* Game()
{
    return zMiniGameMibOnBallGet();
}

f32 ArenaRadius()
{
    zMiniGameMibOnBall* g = Game();
    return g != nullptr ? g->GetArenaRadius() : 13.6f;
}
} // namespace

// ---- forces ----

void zMibOnBallForces::Reset(zMiniGameMibOnBallPlayer* player)
{
    ourPlayer = player;
    velocity = stickVec = turboVec = collisionVec = arenaTiltVec = xVec3{};
}

void zMibOnBallForces::SetTurbo(const xVec3& turbo, const xVec3& pos)
{
    turboVec = turbo;
    PlaySound("SND_TURBO", &pos);
}

void zMibOnBallForces::SetArenaTiltVec(xVec3 v, f32)
{
    xVec3SMul(&arenaTiltVec, &v, PLAYER_TILT);
}

void zMibOnBallForces::SetCollisionVec(xVec3 v)
{
    xVec3SMul(&collisionVec, &v, PLAYER_COLLISION);
    const f32 len = xVec3Length(&collisionVec);
    if (len > 10.0f)
    {
        xVec3SMul(&collisionVec, &collisionVec, 10.0f / len);
    }
}

void zMibOnBallForces::Update(zMiniGameMibOnBallPlayer* player, xMat4x3* frame, f32 dt)
{
    f32 k = xVec3Length(&collisionVec) / 5.0f;
    k = k > 1.0f ? 1.0f : k;
    f32 s = PLAYER_STICK_VEC * (1.0f - k);
    const s32 active = player != nullptr ? player->GetActivePickup() : -1;
    if (active == 1)
    {
        s *= 2.5f;
    }
    else if (active == 4)
    {
        s *= 0.33f;
    }
    xVec3SMul(&stickVec, &frame->at, s);
    if (active == 5)
    {
        stickVec = xVec3{};
        turboVec = xVec3{};
    }
    velocity = stickVec;
    xVec3Add(&velocity, &velocity, &turboVec);
    xVec3 dec;
    xVec3SMul(&dec, &turboVec, PLAYER_TURBO_DECEL * dt);
    xVec3Sub(&turboVec, &turboVec, &dec);
    xVec3Add(&velocity, &velocity, &collisionVec);
    xVec3SMul(&dec, &collisionVec, PLAYER_COLLISION_DECEL * dt);
    xVec3Sub(&collisionVec, &collisionVec, &dec);
    xVec3Add(&velocity, &velocity, &arenaTiltVec);
}

void zMibOnBallForces::Apply(xMat4x3* frame, f32 dt) const
{
    xVec3 d;
    xVec3SMul(&d, &velocity, dt);
    xVec3Add(&frame->pos, &frame->pos, &d);
}

// ---- AI ----

void zMiniGameMibOnBallAI::Init(zMiniGameMibOnBallPlayer* player)
{
    ourPlayer = player;
    target = nullptr;
    reevaluateTargetTimer = 0.0f;
}

void zMiniGameMibOnBallAI::Reset()
{
    target = nullptr;
    reevaluateTargetTimer = 0.0f;
    aiTurboDistance = 1.0f + 2.0f * xrand_RandomUnitFloatLessThan1();
    aiTurboAngle = 1.0f - 0.75f * xrand_RandomUnitFloatLessThan1();
    aiTurboAngle = aiTurboAngle > 0.75f ? 0.75f : aiTurboAngle;
    aiTurboChance = 0.2f + 0.6f * xrand_RandomUnitFloatLessThan1();
}

void zMiniGameMibOnBallAI::ReevaluateTarget()
{
    zMiniGameMibOnBall* g = Game();
    zMiniGameMibOnBallPlayer* candidates[4];
    u32 n = 0;
    for (s32 i = 0; g != nullptr && i < 4; i++)
    {
        zMiniGameMibOnBallPlayer* p = g->Player(i);
        if (p != nullptr && p != ourPlayer && p->IsActive())
        {
            candidates[n++] = p;
        }
    }
    if (n == 0)
    {
        target = nullptr;
        return;
    }
    target = candidates[xrand_RandomInt32() % n];
    reevaluateTargetTimer = xrand_RandomFloatRange(0.2f, 2.0f);
    reevaluateTargetTimer = reevaluateTargetTimer >= 2.0f ? 1.99999f : reevaluateTargetTimer;
}

void zMiniGameMibOnBallAI::Update(f32 dt)
{
    if (ourPlayer == nullptr || ourPlayer->frame == nullptr)
    {
        return;
    }
    reevaluateTargetTimer -= dt;
    if (reevaluateTargetTimer <= 0.0f || target == nullptr || !target->IsActive())
    {
        ReevaluateTarget();
    }
    xVec3 goal = target != nullptr ? *target->Pos() : xVec3{};
    const f32 limit = ArenaRadius() - 2.0f;
    const f32 glen = xVec3Length(&goal);
    if (glen > 0.0f && glen > limit)
    {
        xVec3SMul(&goal, &goal, limit / glen);
    }
    xVec3 d;
    xVec3Sub(&d, &goal, ourPlayer->Pos());
    const f32 len2 = xVec3Dot(&d, &d);
    f32 distance = 0.0f;
    if (len2 < 0.00001f)
    {
        d = {1.0f, 0.0f, 0.0f};
    }
    else
    {
        distance = xsqrt(len2);
        xVec3SMul(&d, &d, 1.0f / distance);
    }
    ourPlayer->TurnToward(d, dt);
    if (target != nullptr && distance <= aiTurboDistance && xVec3Dot(&d, &ourPlayer->frame->mat.at) >= aiTurboAngle &&
        xrand_RandomUnitFloatLessThan1() < aiTurboChance)
    {
        ourPlayer->UseAITurbo();
    }
}

// ---- the rider ----

void zMiniGameMibOnBallPlayer::Init(xEntAsset* asset)
{
    zMiniGamePlayer::Init(asset);
    if (pad != nullptr && !IsAI())
    {
        const s32 port = pad->GetPadPort();
        if (port >= 0 && port < k_XPAD_MAX)
        {
            xPadRumbleEnable(port, xglobals != nullptr && xglobals->option_vibration_p1 != 0);
        }
    }
    static const f32 k_INTENSITY[k_RUMBLES] = {0.3f, 0.5f, 0.7f};
    for (s32 i = 0; i < k_RUMBLES; i++)
    {
        xRumble::effectAsset& r = rumbleAssets[i];
        r = xRumble::effectAsset{};
        r.time = 0.2f;
        r.intensity = k_INTENSITY[i];
        r.id = xFourCC("PLYR");
        r.type = xRumble::k_RUMBLE_FADE_OUT;
        r.param1 = 0.1f;
        rumbleEffects[i].pEffectAsset = &r;
    }
    ai.Init(this);
    forces.Reset(this);
    lives = 2;
    lifeState = LIFE_ACTIVE;
    ballModel = nullptr;
    deathPGen = nullptr;
    deathPGenTimer = 0.0f;
    deathPGenOn = 0;
    turbo_config = zFX::light_dust::config{};
    turbo_config.min_life = 1.5f;
    turbo_config.max_life = 1.7f;
    turbo_config.min_size = 1.0f;
    turbo_config.max_size = 1.0f;
    turbo_config.velocity_min = 1.0f;
    turbo_config.velocity_max = 2.0f;
    turbo_config.emit_rate = 40.0f;
    turbo_config.slow = 1.0f;
    turbo_config.fade_start = 0.5f;
    turbo_config.glow = 0.4f;
    turbo_config.size_delta = 0.0f;
}

void zMiniGameMibOnBallPlayer::SceneSetup()
{
    zMiniGamePlayer::SceneSetup();
    Reset();
}

void zMiniGameMibOnBallPlayer::DeactivateSmoke()
{
    if (deathPGenOn)
    {
        if (deathPGen != nullptr)
        {
            deathPGen->deactivate(nullptr);
        }
        xprintf("deathPGen deactivated\n");
        deathPGenOn = 0;
    }
}

void zMiniGameMibOnBallPlayer::Reset()
{
    zMiniGamePlayer::Reset();
    uiShownKnown = 0;
    forces.Reset(this);
    turboTimer = 0.0f;
    lives = 2;
    lifeState = LIFE_ACTIVE;
    respawnTimer = 0.0f;
    ai.Reset();
    flags |= 0x20;
    xShadowSimple_CacheInit(&shadow, this, 127);
    deathPGenTimer = 0.0f;
    DeactivateSmoke();
}

void zMiniGameMibOnBallPlayer::Exit()
{
    if (ballModel != nullptr)
    {
        xModelInstanceFree(ballModel);
        ballModel = nullptr;
    }
    zPlayer::Exit();
}

void zMiniGameMibOnBallPlayer::BeginUpdate(f32 dt)
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    if (g != nullptr && !g->ShouldUpdatePlayer())
    {
        return;
    }
    BeginMiniGameUpdate(dt, !IsAI());
}

void zMiniGameMibOnBallPlayer::EndUpdate(f32 dt)
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    if (g == nullptr || g->ShouldUpdatePlayer())
    {
        DefaultEndUpdate(dt);
    }
}

void zMiniGameMibOnBallPlayer::Update(f32 dt)
{
    UpdateUI(dt);
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    if (g == nullptr || !g->ShouldUpdatePlayer() || frame == nullptr)
    {
        DeactivateSmoke();
        return;
    }
    zMiniGamePlayer::Update(dt);
    deathPGenTimer -= dt;
    if (deathPGenTimer <= 0.0f)
    {
        DeactivateSmoke();
    }
    switch (lifeState)
    {
    case LIFE_ACTIVE:
        UpdateMarkerTimer(dt);
        UpdateActive(dt);
        break;
    case LIFE_RESPAWNING:
        UpdateRespawningPause(dt);
        break;
    case LIFE_DEAD:
        break;
    default:
        xFAIL("!\"Unknown lifeState\"");
        break;
    }
}

void zMiniGameMibOnBallPlayer::TurnToward(const xVec3& dir, f32 dt)
{
    const f32 diff = GetAngleDiff(&frame->mat.at, &dir);
    ApplyAngleDiff(&frame->mat, diff, PLAYER_TURN_SPEED, dt);
}

void zMiniGameMibOnBallPlayer::UpdateOrientation(f32 dt)
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 angle = 0.0f;
    f32 mag = 0.0f;
    playerInput.GetAnalog1(x, y, angle, mag);
    xVec3 d;
    if (StickDirection(x, y, 0.1f, d))
    {
        TurnToward(d, dt);
    }
}

void zMiniGameMibOnBallPlayer::UpdateActive(f32 dt)
{
    if (!IsAI())
    {
        Update_Control();
        UpdateOrientation(dt);
    }
    else
    {
        ai.Update(dt);
    }
    UpdateTurbo(dt);
    forces.Update(this, &frame->mat, dt);
    forces.Apply(&frame->mat, dt);

    if (xVec3Length(Pos()) > 1.0f + ArenaRadius())
    {
        PlaySound("SND_OFF_EDGE", Pos());
        lives--;
        if (deathPGen != nullptr)
        {
            if (deathPGen->asset != nullptr)
            {
                deathPGen->asset->location = {Pos()->x, Pos()->y + RIDE_HEIGHT, Pos()->z};
            }
            deathPGen->activate(nullptr);
            deathPGenTimer = 1.0f;
            deathPGenOn = 1;
        }
        if (lives <= 0)
        {
            lifeState = LIFE_DEAD;
            forces.Dead();
            UpdateMarkerTimer(10000.0f);
        }
        else
        {
            lifeState = LIFE_RESPAWNING;
            respawnTimer = RESPAWN_TIME;
        }
    }
}

void zMiniGameMibOnBallPlayer::UpdateTurbo(f32 dt)
{
    turboTimer -= dt;
    if (!IsAI() && turboTimer <= 0.0f && pad != nullptr && pad->On(k_TURBO_BUTTON))
    {
        UseTurbo();
    }
    const xVec3 t = forces.GetTurbo();
    if (xVec3Dot(&t, &t) > 0.85f * PLAYER_TURBO)
    {
        const xVec3 up = frame->mat.up;
        zFX::light_dust::emit(*Pos(), up, turbo_emit_remaining, xVec3{}, dt, &turbo_config, 1.0f, 1.0f);
    }
}

void zMiniGameMibOnBallPlayer::UseTurbo()
{
    const s32 active = GetActivePickup();
    if (active == 6)
    {
        return;
    }
    turboTimer = active == 3 ? 0.0f : PLAYER_TURBO_TIMER;
    xVec3 burst;
    xVec3SMul(&burst, &frame->mat.at, PLAYER_TURBO);
    forces.SetTurbo(burst, *Pos());
}

void zMiniGameMibOnBallPlayer::UseAITurbo()
{
    const s32 active = GetActivePickup();
    if (active == 6)
    {
        return;
    }
    if (active != 3)
    {
        if (turboTimer > 0.0f)
        {
            return;
        }
        turboTimer = PLAYER_TURBO_TIMER;
    }
    else
    {
        turboTimer = 0.0f;
    }
    xVec3 burst;
    xVec3SMul(&burst, &frame->mat.at, PLAYER_TURBO);
    forces.SetTurbo(burst, *Pos());
}

void zMiniGameMibOnBallPlayer::UpdateRespawningPause(f32 dt)
{
    const f32 cross = RESPAWN_TIME * PLAYER_FADE_PERCENT;
    const f32 before = respawnTimer;
    respawnTimer -= dt;
    if (before >= cross && respawnTimer < cross)
    {
        if (zMiniGameBase* g = zMiniGameBase::currentMiniGame)
        {
            g->SetRespawnPosition(&frame->mat);
        }
    }
    if (respawnTimer <= 0.0f)
    {
        forces.Reset(this);
        lifeState = LIFE_ACTIVE;
        PlaySound("SND_RESPAWN", Pos());
        if (!IsAI())
        {
            StartUIMarker();
        }
    }
}

void zMiniGameMibOnBallPlayer::ApplyPickup(s32 type, f32 activeTime)
{
    if (activePickupType != -1)
    {
        return;
    }
    switch (type)
    {
    case 0:
        xASSERTMSG(activeTime <= 0.0f, "activeTime <= 0.f");
        lives = lives + 1 > 4 ? 4 : lives + 1;
        break;
    case 1:
    case 4:
    case 5:
        xASSERTMSG(activeTime > 0.0f, "activeTime > 0.f");
        activePickupType = type;
        activePickupTimer = activeTime;
        break;
    case 3:
    case 6:
        xASSERTMSG(activeTime > 0.0f, "activeTime > 0.f");
        activePickupType = type;
        activePickupTimer = activeTime;
        turboTimer = 0.0f;
        break;
    case 2:
    {
        zMiniGameMibOnBall* g = Game();
        for (s32 i = 0; g != nullptr && i < 4; i++)
        {
            zMiniGameMibOnBallPlayer* p = g->Player(i);
            if (p != nullptr && p != this && p->IsActive())
            {
                p->activePickupType = 5;
                p->activePickupTimer = activeTime;
            }
        }
        break;
    }
    default:
        xFAIL("!\"Unknown pickup type\"");
        break;
    }
}

void zMiniGameMibOnBallPlayer::Depenetrate(zMiniGameMibOnBallPlayer* other)
{
    xVec3 d;
    xVec3Sub(&d, other->Pos(), Pos());
    if (xVec3Dot(&d, &d) < 0.0001f)
    {
        d = {1.0f, 0.0f, 0.0f};
    }
    else
    {
        xVec3Normalize(&d, &d);
    }
    xVec3SMul(&d, &d, BALL_RADIUS);
    xVec3 m;
    xVec3Add(&m, Pos(), other->Pos());
    xVec3SMul(&m, &m, 0.5f);
    xVec3Sub(Pos(), &m, &d);
    xVec3Add(other->Pos(), &m, &d);
}

void zMiniGameMibOnBallPlayer::Rumble(u32 index)
{
    if (IsAI() || pad == nullptr || index >= (u32)k_RUMBLES)
    {
        return;
    }
    const s32 port = pad->GetPadPort();
    if (port >= 0 && port < k_XPAD_MAX)
    {
        xRumble::Manager::Get()->Add(&mPad[port], &rumbleEffects[index]);
    }
}

void zMiniGameMibOnBallPlayer::DebugHacks()
{
    if (IsAI())
    {
        turboTimer = 9999.0f;
        lives = lives > 0 ? 1 : lives;
        activePickupType = 5;
        activePickupTimer = 9999.0f;
    }
    else
    {
        turboTimer = 0.0f;
        lives = 4;
        activePickupType = 3;
        activePickupTimer = 9999.0f;
    }
}

f32 zMiniGameMibOnBallPlayer::RespawnScale() const
{
    switch (lifeState)
    {
    case LIFE_ACTIVE:
        return 1.0f;
    case LIFE_RESPAWNING:
    {
        const f32 f = PLAYER_FADE_PERCENT;
        if (respawnTimer >= RESPAWN_TIME * f)
        {
            return (respawnTimer - RESPAWN_TIME * (1.0f - f)) / (RESPAWN_TIME * f);
        }
        return 1.0f - respawnTimer / (RESPAWN_TIME * f);
    }
    default:
        return 0.0f;
    }
}

void zMiniGameMibOnBallPlayer::DrawAt(f32 s)
{
    // The rider sits on top of its ball: its model is drawn raised from
    // the arena surface, where the frame stays.
    const xVec3 base = *Pos();
    xMat4x3* mm = model != nullptr ? model->Mat : nullptr;
    if (model != nullptr)
    {
        model->Scale[0] = model->Scale[1] = model->Scale[2] = s;
    }
    if (mm != nullptr)
    {
        *static_cast<xMat3x3*>(mm) = static_cast<const xMat3x3&>(frame->mat);
        mm->pos = {base.x, base.y + RIDE_HEIGHT * s, base.z};
    }
    xEntShow(this);
    xEntRender(this);
    if (mm != nullptr)
    {
        xShadowSimple_Add(&shadow, mm, 2.1f * s, 1.0f);
    }
    if (ballModel != nullptr && ballModel->Mat != nullptr)
    {
        ballModel->Scale[0] = ballModel->Scale[1] = ballModel->Scale[2] = s;
        *static_cast<xMat3x3*>(ballModel->Mat) = static_cast<const xMat3x3&>(frame->mat);
        ballModel->Mat->pos = {base.x, base.y + RIDE_HEIGHT * s - BALL_RADIUS * s, base.z};
        xModelRender(ballModel);
    }
}

void zMiniGameMibOnBallPlayer::Render()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    if ((g != nullptr && !g->ShouldRenderPlayer()) || frame == nullptr)
    {
        xEntHide(this);
        return;
    }
    const f32 s = RespawnScale();
    if (s > 0.0f)
    {
        DrawAt(s);
    }
    else
    {
        xEntHide(this);
    }
}

void zMiniGameMibOnBallPlayer::UpdateUI(f32)
{
    u32 want = 0;
    for (s32 k = 0; k < 4; k++)
    {
        if (lives > k)
        {
            want |= 1u << (UI_LIVES1 + k);
        }
    }
    s32 shown = -1;
    switch (activePickupType)
    {
    case 1:
        shown = UI_ACCELERATION;
        break;
    case 3:
        shown = UI_TURBO;
        break;
    case 4:
        shown = UI_NODECELERATION;
        break;
    case 5:
        shown = UI_FROZEN;
        break;
    case 6:
        shown = UI_NOTURBO;
        break;
    default:
        break;
    }
    if (shown >= 0)
    {
        want |= 1u << shown;
    }
    for (s32 i = 0; i < 3; i++)
    {
        if (stagesWon > i)
        {
            want |= 1u << (UI_COUNT + i);
        }
    }
    // Only the images whose state changes hear of it: the HUD is refreshed
    // every update, and its images keep what they were told.
    const u32 changed = uiShownKnown ? (want ^ uiShown) : ~0u;
    for (s32 i = 0; i < UI_COUNT; i++)
    {
        if (changed & (1u << i))
        {
            Show(uiImage[i], (want & (1u << i)) != 0);
        }
    }
    for (s32 i = 0; i < 3; i++)
    {
        if (changed & (1u << (UI_COUNT + i)))
        {
            Show(uiStagesWon[i], (want & (1u << (UI_COUNT + i))) != 0);
        }
    }
    uiShown = want;
    uiShownKnown = 1;
}

void zMiniGameMibOnBallPlayer::StartUIMarker()
{
    markerTimer = 3.0f;
    UpdateUIMarker(true);
}

void zMiniGameMibOnBallPlayer::UpdateMarkerTimer(f32 dt)
{
    markerTimer -= dt;
    if (markerTimer <= 0.0f)
    {
        markerTimer = 0.0f;
        UpdateUIMarker(false);
    }
    else
    {
        UpdateUIMarker(true);
    }
}

void zMiniGameMibOnBallPlayer::UpdateUIMarker(bool show)
{
    if (uiMarker == nullptr)
    {
        return;
    }
    if (show && !IsAI() && frame != nullptr)
    {
        zEntEvent(uiMarker, eEventVisible);
        if (xglobals != nullptr && xglobals->screen != nullptr)
        {
            xVec3 out{};
            xglobals->screen->world_to_screen(out, *Pos());
            // The UI's 640 x 480 units.
            uiMarker->current.x = out.x * 620.0f;
            uiMarker->current.y = out.y * 480.0f;
        }
    }
    else
    {
        zEntEvent(uiMarker, eEventInvisible);
    }
}

void zMiniGameMibOnBallPlayer::DisplayWinnerIcon(bool show)
{
    Show(uiWinner, show);
}

void zMiniGameMibOnBallPlayer::SceneSetupUI(const char* prefix)
{
    auto find = [prefix](const char* desc) -> zUIImage* {
        if (prefix == nullptr || std::strlen(prefix) + std::strlen(desc) >= MAX_STR_LEN)
        {
            xFAIL("( strlen( prefix ) + strlen( desc ) ) < MAX_STR_LEN");
            return nullptr;
        }
        char name[MAX_STR_LEN];
        std::strcpy(name, prefix);
        std::strcat(name, desc);
        xBase* b = zSceneFindObject(xStrHash(name));
        return b != nullptr && b->baseType == eBaseTypeUIImage ? static_cast<zUIImage*>(b) : nullptr;
    };
    for (s32 i = 0; i < UI_COUNT; i++)
    {
        uiImage[i] = find(k_UI_NAMES[i]);
    }
    uiMarker = find("MARKER");
    uiStagesWon[0] = find("STAGEWON1");
    uiStagesWon[1] = find("STAGEWON2");
    uiStagesWon[2] = find("STAGEWON3");
    uiWinner = find("WINNER");
    uiShownKnown = 0;
}

void zMiniGameMibOnBallPlayer::SceneSetupBall(s32 idx)
{
    xASSERTMSG(idx < 4, "idx < 4");
    if (idx < 0 || idx >= 4)
    {
        return;
    }
    const u32 id = xStrHash(k_BALL_MODELS[idx]);
    RpAtomic* atomic = xModelFindAtomic(id, nullptr);
    if (atomic == nullptr)
    {
        return;
    }
    ballModel = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    if (ballModel == nullptr)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   k_BALL_MODELS[idx]);
        return;
    }
    ballModel->modelID = id;
    xModelSetLightKit(ballModel, zEnvGetGlobalObjectLightKit(), 0.0f);
}

void zMiniGameMibOnBallPlayer::SceneSetupParticles(s32 idx)
{
    xASSERTMSG(idx < 4, "idx < 4");
    deathPGen = nullptr;
    if (idx < 0 || idx >= 4)
    {
        return;
    }
    xBase* b = zSceneFindObject(xStrHash(k_DEATH_SMOKE[idx]));
    if (b != nullptr)
    {
        xASSERTMSG(b->baseType == eBaseTypeParticleGenerator, "deathPGen->baseType == eBaseTypeParticleGenerator");
        if (b->baseType == eBaseTypeParticleGenerator)
        {
            deathPGen = static_cast<zParticleGenerator*>(b);
        }
    }
}

void zMiniGameMibOnBallPlayer::AddStates(xAnimTable* table)
{
    xAnimTableNewState(table, "Idle01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
}

void zMiniGameMibOnBallPlayer::SetupTweaks()
{
    xDebugAddTweak("MiniGame|Mob|PLAYER_FADE_PERCENT", &PLAYER_FADE_PERCENT, 0.001f, 1.0f, nullptr, nullptr, 0);
}

xAnimTable* zMiniGameMibOnBallPlayerCreate(s32 brainID)
{
    if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
    {
        xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
        return nullptr;
    }
    auto* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) zMiniGameMibOnBallPlayer();
    globals.players.PushBack(p);
    p->brain_id = brainID;
    p->index = globals.players.size() - 1;
    return p->CreateAnimTable();
}
