/*
 * Drives one player's frame from stick to shots, and flies those shots until something stops them.
 * A small state machine decides what runs: playing and recovering share the same control code,
 * being knocked down only waits on a timer, and being out does nothing. Shots live in a fixed
 * block allocated once at Init and are reused through an active flag, so firing allocates nothing.
 * A shot reads its owner's frame when fired and its owner's index when it strikes a puff, and
 * reaches the other players and the puff list through the current game. Init has to come before
 * SceneSetup or Reset for the shots to exist.
 */
#include "zMiniGameRizidariziPlayer.h"

#include "xAnim.h"
#include "xCam.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xMat.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xModelRender.h"
#include "xScene.h"
#include "xString.h"
#include "xSweptSphere.h"
#include "xSweptSphereScene.h"
#include "zCamera.h"
#include "zEnv.h"
#include "zGlobals.h"
#include "zMiniGameRizidarizi.h"
#include "zScene.h"

#include <initializer_list>

using namespace zMiniGameRizidariziConst;

namespace zMiniGameRizidariziConst
{
const char* const SHOT_MODEL_NAME = "puff_cream_projectile";
const char* const SHOT_LONG_MODEL_NAME = "puff_cream_projectile_six";
} // namespace zMiniGameRizidariziConst

namespace
{
// Returns null both when the named model is not found and when the instance pool is full. The shot
// stores that null and still flies and hits; Render and Exit test for it.
xModelInstance* MakeInstance(const char* name)
{
    const u32 id = xStrHash(name);
    RpAtomic* atomic = xModelFindAtomic(id, nullptr);
    if (atomic == nullptr)
    {
        xFAIL("Can't find model for shot!");
        return nullptr;
    }
    xModelInstance* m = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
    if (m == nullptr)
    {
        xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                   name);
        return nullptr;
    }
    m->modelID = id;
    xModelSetLightKit(m, zEnvGetGlobalObjectLightKit(), 0.0f);
    return m;
}

// With no current mini-game the answer is false, so players keep updating and drawing.
bool GameDone()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    return g != nullptr && g->IsGameDone();
}
} // namespace

// ---- shots ----

void zMiniGameRizidariziShot::Init(zMiniGameRizidariziPlayer* o)
{
    owner = o;
    shortModel = MakeInstance(SHOT_MODEL_NAME);
    longModel = MakeInstance(SHOT_LONG_MODEL_NAME);
    model = shortModel;
    active = 0;
}

void zMiniGameRizidariziShot::Exit()
{
    if (shortModel != nullptr)
    {
        xModelInstanceFree(shortModel);
    }
    if (longModel != nullptr)
    {
        xModelInstanceFree(longModel);
    }
    // model is only an alias of one of the two instances, so it is cleared but not freed itself.
    // Clearing all three leaves a second Exit nothing to free.
    shortModel = longModel = model = nullptr;
}

void zMiniGameRizidariziShot::Fire(bool longShot, s32 pow, f32 yawOffset)
{
    if (active || owner == nullptr || owner->frame == nullptr)
    {
        return;
    }
    model = longShot ? longModel : shortModel;
    range = longShot ? SHOT_RANGE_LONG : SHOT_RANGE_SHORT;
    currRange = 0.0f;
    power = pow;
    // The full copy supplies the starting position. The turn after it works on the 3x3 part only,
    // giving a heading yawOffset away from the owner's facing.
    mat = owner->frame->mat;
    xMat3x3LMulRotY(&mat, &owner->frame->mat, yawOffset);
    active = 1;
}

void zMiniGameRizidariziShot::Update(f32 dt)
{
    if (!active)
    {
        return;
    }
    const f32 step = SHOT_SPEED * dt;
    currRange += step;
    // Range is checked before the move, so the step that reaches it ends the shot without a
    // collision test. At 60 updates a second a step is 14 / 60 = 0.233 units: a short shot (12)
    // ends on its 52nd update, a long one (20) on its 86th.
    if (currRange >= range)
    {
        Kill();
        return;
    }
    xVec3 move;
    xVec3SMul(&move, &mat.at, step);
    xVec3 to;
    xVec3Add(&to, &mat.pos, &move);
    xSweptSphere sws;
    xSweptSpherePrepare(&sws, &mat.pos, &to, GetRadius(), 0);
    xScene* sc = globals.sceneCur;
    // Targets are tested in a fixed order: arena, other players, then puffs. The first test to
    // report a hit ends the shot, so an arena hit within this step rules out a puff hit in the
    // same step. A zero-length sweep skips the arena test.
    if (sc != nullptr && sc->env != nullptr && sws.dist > 0.0f)
    {
        xSweptSphereToEnv(&sws, sc->env);
        if (sws.curdist < sws.dist)
        {
            Kill();
            return;
        }
    }
    zMiniGameRizidarizi* game = zMiniGameRizidariziGet();
    for (s32 i = 0; game != nullptr && i < game->playerCount; i++)
    {
        zMiniGameRizidariziPlayer* p = game->Player(i);
        if (p == nullptr || p == owner)
        {
            continue;
        }
        // One sweep serves several targets, so the previous target's result is cleared before each
        // test.
        xSweptSphereResetCollision(&sws);
        if (xSweptSphereToSphere(sws, *p->Pos(), p->BoundRadius()))
        {
            // Another player merely stops the shot; no life or score changes here.
            Kill();
            return;
        }
    }
    for (zMiniGameRizidariziPuff* puff = game != nullptr ? game->GetActivePuffs() : nullptr; puff != nullptr;
         puff = puff->next)
    {
        if (!puff->IsActive())
        {
            continue;
        }
        xSphere s;
        puff->GetSphere(s);
        xSweptSphereResetCollision(&sws);
        if (xSweptSphereToSphere(sws, s.center, s.r))
        {
            puff->ProjectileHit(owner->index, power);
            Kill();
            return;
        }
    }
    mat.pos = to;
}

void zMiniGameRizidariziShot::Render()
{
    if (!active)
    {
        return;
    }
    // The shot's model, turned a quarter about the vertical, in every
    // build; the development build also marks the shot's sphere.
    if (model != nullptr && model->Mat != nullptr)
    {
        // The quarter turn goes into a copy because Update flies along mat.at; turning mat itself
        // would change the shot's course.
        xMat4x3 m = mat;
        xMat3x3LMulRotY(&m, &mat, 1.5707964f);
        *model->Mat = m;
        xModelRender(model);
    }
#ifdef X_DEBUG
    xSphere s = {mat.pos, power > 1 ? 0.8f : 0.5f};
    if (power > 1)
    {
        xDrawSetColor(255, 0, 0, 255);
    }
    else
    {
        xDrawSetColor(0, 0, 255, 255);
    }
    xDrawSphere(&s, 12);
#endif
}

// ---- the player ----

void zMiniGameRizidariziPlayer::Init(xEntAsset* asset)
{
    zMiniGamePlayer::Init(asset);
    void* block = xMemAlloc(gActiveHeap, (u32)(SHOTS_PER_PLAYER * sizeof(zMiniGameRizidariziShot)), 16,
                            eMemMgrTag_MiniGame, 0, __FILE_NAME__, __func__, __LINE__);
    // If the allocation fails, shots stays null. The loops over shots test for that, so the player
    // can still walk but fires nothing.
    if (block != nullptr)
    {
        MakeShots(static_cast<zMiniGameRizidariziShot*>(block));
    }
    // A radius of 1 stands in when there is no model, no local sphere or a sphere of zero size, so
    // the sweeps in Walk and the shot tests have a positive radius.
    boundRadius = 1.0f;
    if (model != nullptr)
    {
        if (xSphere* s = xModelGetLocalSBound(model))
        {
            boundRadius = s->r > 0.0f ? s->r : 1.0f;
        }
        if (model->Mat != nullptr)
        {
            xBoundFromSphere(bound, model->Mat->pos, boundRadius);
        }
    }
}

void zMiniGameRizidariziPlayer::MakeShots(zMiniGameRizidariziShot* memory)
{
    shots = memory;
    for (u32 i = 0; i < SHOTS_PER_PLAYER; i++)
    {
        // The block is raw memory, so each shot is constructed in place before its Init sets the
        // owner and models.
        new (&shots[i]) zMiniGameRizidariziShot();
        shots[i].Init(this);
    }
}

void zMiniGameRizidariziPlayer::SceneSetup()
{
    zMiniGamePlayer::SceneSetup();
    Reset();
}

// Shots in flight are cancelled and the score returns to zero. Lives are not assigned in this
// body; SetLives is the way to set them.
void zMiniGameRizidariziPlayer::Reset()
{
    zMiniGamePlayer::Reset();
    invincibleTimer = 0.0f;
    score = 0;
    state = STATE_PLAYING;
    for (u32 i = 0; shots != nullptr && i < SHOTS_PER_PLAYER; i++)
    {
        shots[i].Kill();
    }
}

void zMiniGameRizidariziPlayer::Exit()
{
    zPlayer::Exit();
    for (u32 i = 0; shots != nullptr && i < SHOTS_PER_PLAYER; i++)
    {
        shots[i].Exit();
    }
}

void zMiniGameRizidariziPlayer::BeginUpdate(f32 dt)
{
    BeginMiniGameUpdate(dt);
}

// The active pickup selects the volley: 1 gives the long range, 2 gives three shots, 3 gives power
// 2, and anything else gives one plain shot. Each Fire marks its shot active, so the next
// GetFreeShot moves on to another one. With no free shot the rest of the volley is dropped.
void zMiniGameRizidariziPlayer::Shoot()
{
    const s32 p = GetActivePickup();
    const s32 power = p == 3 ? 2 : 1;
    const bool longShot = p == 1;
    const s32 count = p == 2 ? 3 : 1;
    for (s32 i = 0; i < count; i++)
    {
        zMiniGameRizidariziShot* shot = GetFreeShot();
        if (shot == nullptr)
        {
            continue;
        }
        // Integer division fans the shots around the facing: i = 0 gives 0, i = 1 gives -0.785 and
        // i = 2 gives +0.785 radians, that is straight ahead and 45 degrees to either side.
        const f32 yaw = FAN_ANGLE * (f32)((i + 1) / 2) * ((i % 2) == 0 ? 1.0f : -1.0f);
        shot->Fire(longShot, power, yaw);
    }
}

void zMiniGameRizidariziPlayer::Update(f32 dt)
{
    // Once the game is done everything here stops, including the timers and shots in flight.
    if (GameDone() || frame == nullptr)
    {
        return;
    }
    zMiniGamePlayer::Update(dt);
    switch (state)
    {
    case STATE_RECOVERING:
        invincibleTimer -= dt;
        if (invincibleTimer <= 0.0f)
        {
            state = STATE_PLAYING;
        }
        // A recovering player moves and shoots like a playing one; the difference is that
        // HitByPuff ignores it.
        [[fallthrough]];
    case STATE_PLAYING:
        // Turning comes before walking because Walk moves along the facing, so the step uses this
        // frame's heading.
        Update_Control();
        UpdateOrientation(dt);
        UpdatePosition(dt);
        if (IsActionButtonPressed())
        {
            Shoot();
        }
        for (u32 i = 0; shots != nullptr && i < SHOTS_PER_PLAYER; i++)
        {
            shots[i].Update(dt);
        }
        break;
    case STATE_DOWN:
        // trip makes the quarter turn happen once per fall; without it the player would keep
        // rotating for the whole knockdown.
        if (trip)
        {
            const xMat3x3 m = frame->mat;
            xMat3x3LMulRotX(&frame->mat, &m, 1.5707964f);
            trip = 0;
        }
        fellTimer -= dt;
        if (fellTimer <= 0.0f)
        {
            state = STATE_RECOVERING;
            invincibleTimer = RECOVER_TIME;
            skipRender = 0;
            skipCounter = 0;
            // Only the three axes come back, undoing the fall; the position is not part of
            // restoreMat and stays as it is.
            frame->mat.right = restoreMat.right;
            frame->mat.up = restoreMat.up;
            frame->mat.at = restoreMat.at;
        }
        break;
    default:
        break;
    }
}

void zMiniGameRizidariziPlayer::Steer(f32 x, f32 y, f32 dt)
{
    SteerToStick(x, y, STICK_DEAD_ZONE, PLAYER_TURN_SPEED, dt);
}

void zMiniGameRizidariziPlayer::UpdateOrientation(f32 dt)
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 angle = 0.0f;
    f32 mag = 0.0f;
    playerInput.GetAnalog1(x, y, angle, mag);
    Steer(x, y, dt);
}

void zMiniGameRizidariziPlayer::Walk(f32 m, f32 dt)
{
    xVec3 move;
    // Squaring the magnitude gives finer control at small deflections: half stick walks at 10 *
    // 0.25 = 2.5 units a second, full stick at 10.
    xVec3SMul(&move, &frame->mat.at, PLAYER_MOVE_SPEED * m * m * dt);
    xVec3 end;
    xVec3Add(&end, Pos(), &move);
    xScene* scene = globals.sceneCur;
    if (scene != nullptr && scene->env != nullptr && xVec3Length2(&move) > 0.0f)
    {
        xSweptSphere sws;
        xSweptSpherePrepare(&sws, Pos(), &end, boundRadius, 0);
        xSweptSphereToEnv(&sws, scene->env);
        if (sws.curdist < sws.dist)
        {
            // On contact the player slides. The part of the move beyond worldPos is projected on
            // the tangent and the remainder dropped: with rest (0.3, 0, 0.4) and tangent (1, 0,
            // 0), the player ends 0.3 along x from worldPos.
            xSweptSphereGetResults(sws);
            xVec3 t = sws.worldTangent;
            xVec3NormalizeSafe(t);
            xVec3 rest;
            xVec3Sub(&rest, &end, &sws.worldPos);
            const f32 along = xVec3Dot(&rest, &t);
            *Pos() = {sws.worldPos.x + t.x * along, sws.worldPos.y + t.y * along, sws.worldPos.z + t.z * along};
            return;
        }
    }
    *Pos() = end;
}

void zMiniGameRizidariziPlayer::UpdatePosition(f32 dt)
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 angle = 0.0f;
    f32 mag = 0.0f;
    playerInput.GetAnalog1(x, y, angle, mag);
    Walk(mag, dt);
}

// Only a hit in STATE_PLAYING counts, so a puff that stays in contact costs one life, then nothing
// for the 3 seconds down and 2 seconds recovering. Pickup 4 blocks the hit altogether. Going from
// one life to zero leads to STATE_OUT, which Update does not leave; Reset does.
void zMiniGameRizidariziPlayer::HitByPuff()
{
    if (GetActivePickup() == 4 || state != STATE_PLAYING)
    {
        return;
    }
    lives--;
    if (lives > 0)
    {
        fellTimer = KNOCKDOWN_TIME;
        state = STATE_DOWN;
        // The upright axes must be saved before Update applies the trip rotation, since they are
        // what the player gets up with.
        restoreMat = frame->mat;
        trip = 1;
    }
    else
    {
        state = STATE_OUT;
    }
}

zMiniGameRizidariziShot* zMiniGameRizidariziPlayer::GetFreeShot()
{
    for (u32 i = 0; shots != nullptr && i < SHOTS_PER_PLAYER; i++)
    {
        if (!shots[i].IsActive())
        {
            return &shots[i];
        }
    }
    return nullptr;
}

void zMiniGameRizidariziPlayer::ApplyPickup(s32 type, f32 activeTime)
{
    // While a timed pickup is running any new one is ignored, the extra life included. Type 0
    // takes effect at once and leaves the slot free, whereas types 1 to 4 occupy it with their
    // timer.
    if (activePickupType != -1)
    {
        return;
    }
    switch (type)
    {
    case 0:
        xASSERTMSG(activeTime <= 0.0f, "activeTime <= 0.f");
        lives++;
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        xASSERTMSG(activeTime > 0.0f, "activeTime > 0.f");
        activePickupType = type;
        activePickupTimer = activeTime;
        break;
    default:
        xFAIL("!\"Unknown pickup type\"");
        break;
    }
}

void zMiniGameRizidariziPlayer::Render()
{
    if (GameDone() || state == STATE_OUT)
    {
        return;
    }
    if (state == STATE_RECOVERING)
    {
        // The blink counts Render calls, not seconds. After a fall the player is drawn twice,
        // hidden for three calls, shown for three, and so on. Its shots are drawn regardless.
        if (++skipCounter >= 3)
        {
            skipCounter = 0;
            skipRender = !skipRender;
        }
    }
    if (state != STATE_RECOVERING || !skipRender)
    {
        xEntRender(this);
    }
    for (u32 i = 0; shots != nullptr && i < SHOTS_PER_PLAYER; i++)
    {
        shots[i].Render();
    }
}

void zMiniGameRizidariziPlayer::AddStates(xAnimTable* table)
{
    for (const char* name : {"Idle01", "Walk01"})
    {
        xAnimTableNewState(table, name, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
}

xAnimTable* zMiniGameRizidariziPlayerCreate(s32 brainID)
{
    if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
    {
        xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
        return nullptr;
    }
    auto* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) zMiniGameRizidariziPlayer();
    globals.players.PushBack(p);
    p->brain_id = brainID;
    // Taken after PushBack, so the first player gets 0 and the second 1. Shots pass this index to
    // the puffs they hit to say whose hit it was.
    p->index = globals.players.size() - 1;
    return p->CreateAnimTable();
}
