/*
 * Turns a player's button or stick input into points, stomp animations and juice splashes.
 * SceneSetup picks one of three input checkers from the game's control type and points it at the
 * player's input. While the game allows it, each Update refreshes that input, runs the checker and
 * calls Stomp for a finished cycle. A checker leaves its done flag up until its next Update, so
 * the player must read it directly after each one. The create function adds players to the global
 * table, and their place there becomes their index.
 */
#include "zMiniGameGrapeStomperPlayer.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xRand.h"
#include "xString.h"
#include "xstransvc.h"
#include "zEnv.h"
#include "zGlobals.h"
#include "zMiniGameGrapeStomper.h"
#include "zPlayerInput.h"
#include "zShrapnel.h"

#include <initializer_list>
#include <new>

namespace
{
// The tolerance is strict and small: 0.995 passes for 1, 0.98 does not. A stick therefore has to
// be pushed fully along an axis to register.
bool Near(f32 v, f32 to)
{
    return xabs(to - v) < 0.01f;
}

const char* const MODEL_NAMES[3] = {"nilo_stand_stomp", "nilo_left_stomp", "nilo_right_stomp"};
// Indexed by player, then left or right foot, then one of three variants.
const char* const SPLASH_NAMES[2][2][3] = {{{"left_splash_blue", "left_splash_blue_2", "left_splash_blue_3"},
                                            {"right_splash_blue", "right_splash_blue_2", "right_splash_blue_3"}},
                                           {{"left_splash_red", "left_splash_red_2", "left_splash_red_3"},
                                            {"right_splash_red", "right_splash_red_2", "right_splash_red_3"}}};

zShrapnelAsset* FindSplash(const char* name)
{
    u32 size = 0;
    return static_cast<zShrapnelAsset*>(xSTFindAssetOfType(xStrHash(name), xFourCC("SHRP"), &size));
}
} // namespace

// ---- checkers ----

void ActionMashChecker::Update(f32)
{
    // The player has read last frame's flag by now, so a new cycle can start; without this one
    // cycle would score on every frame.
    if (cycleDone)
    {
        Reset();
    }
    if (playerInput == nullptr)
    {
        return;
    }
    if (playerInput->pressed.jump)
    {
        pressed = 1;
    }
    // A release counts only after a press seen by this checker, so letting go of a button held
    // from before scores nothing. Press and release within one frame do complete a cycle.
    if (playerInput->released.jump && pressed)
    {
        cycleDone = 1;
    }
}

void StickWaggleChecker::Update(f32 dt)
{
    timer += dt;
    // Forgets which side opened the movement after a second without reaching either side. The
    // timer is held at 0 while a cycle is half done, so this applies between cycles.
    if (timer > 1.0f)
    {
        prevStartLeft = prevStartRight = 0;
        timer = 0.0f;
    }
    if (cycleDone)
    {
        Reset();
    }
    if (playerInput == nullptr)
    {
        return;
    }
    const f32 x = playerInput->stick1.x;
    if (Near(x, 1.0f))
    {
        // Starting from cleared flags, x = 1 sets hitLeft and prevStartLeft. Then x = -1 sets
        // hitRight and leaves prevStartRight alone, and the two hits complete the cycle. While
        // prevStartLeft is set, x = -1 counts only after hitLeft, so resting the stick on the far
        // side cannot open the next cycle. The block for x = -1 mirrors this.
        if (!prevStartRight || hitRight)
        {
            hitLeft = 1;
            if (!prevStartRight)
            {
                prevStartLeft = 1;
            }
        }
        timer = 0.0f;
    }
    if (Near(x, -1.0f))
    {
        if (!prevStartLeft || hitLeft)
        {
            hitRight = 1;
            if (!prevStartLeft)
            {
                prevStartRight = 1;
            }
        }
        timer = 0.0f;
    }
    if (hitLeft || hitRight)
    {
        timer = 0.0f;
    }
    if (hitLeft && hitRight)
    {
        cycleDone = 1;
    }
}

void StickRotateChecker::Update(f32 dt)
{
    timer += dt;
    if (timer > 2.0f || cycleDone)
    {
        Reset();
    }
    if (playerInput == nullptr)
    {
        return;
    }
    const f32 x = playerInput->stick1.x;
    const f32 y = playerInput->stick1.y;
    // Directions are numbered in the order a turn must visit them: y = 1 is 0, x = -1 is 1, y = -1
    // is 2, x = 1 is 3. Positions in between stay at -1 and are ignored without breaking the turn.
    s32 d = -1;
    if (Near(x, 1.0f))
    {
        d = 3;
    }
    else if (Near(x, -1.0f))
    {
        d = 1;
    }
    else if (Near(y, -1.0f))
    {
        d = 2;
    }
    else if (Near(y, 1.0f))
    {
        d = 0;
    }
    if (d < 0 || d == prevDir)
    {
        return;
    }
    // A full turn needs five hits, the starting direction and four steps back to it, for example
    // 3, 0, 1, 2, 3; the modulo lets 0 follow 3. A step out of order clears the count and is not
    // counted itself, so five correct steps must follow it.
    if ((prevDir == -1 && hitCount == 0) || d == (prevDir + 1) % 4)
    {
        hitCount++;
    }
    else
    {
        hitCount = 0;
    }
    prevDir = d;
    if (hitCount >= 5)
    {
        cycleDone = 1;
    }
}

// Builds the checker inside the caller's buffer, so the caller keeps ownership and must not delete
// the result. The buffer needs k_GRAPE_CHECKER_SIZE bytes, which the assertion holds against all
// three types. An unknown control type gives null.
InputChecker* zGrapeStomperMakeChecker(u32 controlType, void* memory)
{
    static_assert(sizeof(ActionMashChecker) <= k_GRAPE_CHECKER_SIZE &&
                  sizeof(StickWaggleChecker) <= k_GRAPE_CHECKER_SIZE &&
                  sizeof(StickRotateChecker) <= k_GRAPE_CHECKER_SIZE);
    switch (controlType)
    {
    case 0:
        return new (memory) ActionMashChecker();
    case 1:
        return new (memory) StickWaggleChecker();
    case 2:
        return new (memory) StickRotateChecker();
    default:
        return nullptr;
    }
}

// ---- the player ----

void zMiniGameGrapeStomperPlayer::MakeChecker(u32 controlType)
{
    inputChecker = zGrapeStomperMakeChecker(controlType, checkerMemory);
    if (inputChecker == nullptr)
    {
        xFAIL("Grape stomper: control type %u is not 0, 1 or 2; player %d scores nothing", (unsigned)controlType,
              (int)(index + 1));
        return;
    }
    // The checker keeps reading this player's own input, which Update refreshes before running it.
    inputChecker->Init(&playerInput);
}

void zMiniGameGrapeStomperPlayer::Init(xEntAsset* asset)
{
    zMiniGamePlayer::Init(asset);
    for (s32 i = 0; i < 3; i++)
    {
        const u32 id = xStrHash(MODEL_NAMES[i]);
        RpAtomic* atomic = xModelFindAtomic(id, nullptr);
        if (atomic == nullptr)
        {
            // A missing model is reported and skipped, and the remaining ones are still loaded.
            xFAIL("Can't find model for player.");
            continue;
        }
        models[i] = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
        if (models[i] == nullptr)
        {
            xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                       MODEL_NAMES[i]);
            continue;
        }
        models[i]->modelID = id;
        models[i]->Scale[0] = models[i]->Scale[1] = models[i]->Scale[2] = 2.0f;
        xModelSetLightKit(models[i], zEnvGetGlobalObjectLightKit(), 0.0f);
    }
}

void zMiniGameGrapeStomperPlayer::SceneSetup()
{
    zMiniGamePlayer::SceneSetup();
    // The game exists by now: its control type chooses the checker.
    zMiniGameGrapeStomper* game = zMiniGameGrapeStomperGet();
    // Without a game the value passed is no valid control type, so MakeChecker reports it and
    // leaves the checker null.
    MakeChecker(game != nullptr && game->GetAsset() != nullptr ? game->GetAsset()->controlType : 0xFFFFFFFFu);
    for (s32 i = 0; i < 3; i++)
    {
        // Splash names exist for two players; for any other index the slots stay null and Stomp
        // spawns nothing.
        leftSplash[i] = index >= 0 && index < 2 ? FindSplash(SPLASH_NAMES[index][0][i]) : nullptr;
        rightSplash[i] = index >= 0 && index < 2 ? FindSplash(SPLASH_NAMES[index][1][i]) : nullptr;
    }
    // Runs after MakeChecker so that the new checker is reset too.
    Reset();
}

// Does nothing when the model has no animation table or the table has no state of that name.
void zMiniGameGrapeStomperPlayer::PlayState(const char* name)
{
    if (model == nullptr || model->Anim == nullptr || model->Anim->Table == nullptr)
    {
        return;
    }
    if (xAnimState* s = xAnimTableGetState(model->Anim->Table, name))
    {
        xAnimPlaySetState(model->Anim->Single, s, 0.0f);
    }
}

void zMiniGameGrapeStomperPlayer::Reset()
{
    zMiniGamePlayer::Reset();
    score = 0;
    prevStomp = 0;
    curStomp = 0;
    frameCount = 0;
    whichModel = 0;
    if (inputChecker != nullptr)
    {
        inputChecker->Reset();
    }
    PlayState("Idle01");
}

void zMiniGameGrapeStomperPlayer::BeginUpdate(f32 dt)
{
    BeginMiniGameUpdate(dt);
}

void zMiniGameGrapeStomperPlayer::Stomp()
{
    score++;
    // Feet alternate: from 0 the first stomp is 1, the next 2, then 1 again. The value also serves
    // as the index of the stomp model.
    curStomp = prevStomp == 1 ? 2 : 1;
    prevStomp = curStomp;
    // Update lowers this in the same call, to 3, so the stomp model stays for three updates and
    // the fourth goes back to model 0 unless another stomp came.
    frameCount = 4;
    whichModel = (s32)curStomp;
    PlayState(curStomp == 1 ? "StompL01" : "StompR01");
    zShrapnelAsset* splash = (curStomp == 1 ? leftSplash : rightSplash)[xrand_RandomRange(0, 2)];
    if (splash != nullptr)
    {
        if (zShrapnelInitCallback spawn = zShrapnel_GetInitCB(splash))
        {
            xVec3 vel = {0.0f, 0.0f, 0.0f};
            spawn(splash, model, nullptr, &vel, nullptr);
        }
    }
}

void zMiniGameGrapeStomperPlayer::Update(f32 dt)
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    // The game permits updates only in the play state with time left, so input before the start or
    // after the end earns nothing.
    if (g == nullptr || !g->ShouldUpdatePlayer())
    {
        return;
    }
    Update_Control();
    // Cleared each update, so it is nonzero only in the one that stomps; whichModel relies on this
    // to fall back to the standing model.
    curStomp = 0;
    if (inputChecker != nullptr)
    {
        inputChecker->Update(dt);
        if (inputChecker->CycleDone())
        {
            Stomp();
        }
    }
    frameCount--;
    if (frameCount <= 0)
    {
        whichModel = (s32)curStomp;
    }
}

void zMiniGameGrapeStomperPlayer::Render()
{
    zMiniGameBase* g = zMiniGameBase::currentMiniGame;
    if (g != nullptr && !g->ShouldRenderPlayer())
    {
        return;
    }
    xEntRender(this);
    xModelInstance* m = whichModel >= 0 && whichModel < 3 ? models[whichModel] : nullptr;
    // The chosen model takes over the entity's frame and is raised by one unit. The matrix is
    // rewritten on each call, so the offset does not add up.
    if (m != nullptr && m->Mat != nullptr && frame != nullptr)
    {
        *m->Mat = frame->mat;
        m->Mat->pos.y += 1.0f;
    }
}

void zMiniGameGrapeStomperPlayer::AddStates(xAnimTable* table)
{
    for (const char* name : {"Idle01", "Win01", "Lose01"})
    {
        xAnimTableNewState(table, name, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    for (const char* name : {"StompL01", "StompR01"})
    {
        xAnimTableNewState(table, name, 0x20, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
        // Stomps lead back to Idle01, while Win01 and Lose01 get no transition here. The state
        // names must match the strings passed to PlayState, which ignores unknown ones.
        xAnimTableNewTransition(table, name, "Idle01", nullptr, nullptr, 0x10, 0, 0.0f, 0.0f, 0, 0, 0.0f, nullptr);
    }
}

xAnimTable* zMiniGameGrapeStomperPlayerCreate(s32 brainID)
{
    if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
    {
        xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
        return nullptr;
    }
    auto* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) zMiniGameGrapeStomperPlayer();
    globals.players.PushBack(p);
    p->brain_id = brainID;
    // Taken after the push, so the first player gets index 0. The index selects the splash set and
    // matches the slot from which the game fetches the player, so creation order decides who is
    // player one.
    p->index = globals.players.size() - 1;
    return p->CreateAnimTable();
}
