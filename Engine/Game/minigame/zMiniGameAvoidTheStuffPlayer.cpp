/*
 * Builds the animation graph of a player that turns on the spot, and drives that player each
 * frame. One action supplies the states and transitions, and its static checks find their object
 * again through the callback data stored on the destination state. Each frame, Update runs the
 * shared control step and then feeds the first stick into Steer. The create function puts the
 * player into the global list before it builds the animation table.
 */
#include "zMiniGameAvoidTheStuffPlayer.h"

#include "xAnim.h"
#include "xCam.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "zCamera.h"
#include "zGlobals.h"
#include "zMiniGameBase.h"

#include <initializer_list>
#include <new>

namespace
{
constexpr f32 STICK_DEAD_ZONE = 0.1f;

// The action behind a transition's destination, after the check that the
// animation's state belongs to the same action.
zAvoidTheStuffPlayerMove* Owner(xAnimTransition* tran, xAnimSingle* anim)
{
    // Each lookup gives null when a pointer on its path is missing. Two nulls compare equal, so
    // that case passes without a report and the caller receives null.
    void* dest = tran != nullptr && tran->Dest != nullptr ? tran->Dest->CallbackData : nullptr;
    const void* cur = anim != nullptr && anim->State != nullptr ? anim->State->CallbackData : nullptr;
    if (cur != dest)
    {
        xFAIL("anim->State->CallbackData == tran->Dest->CallbackData: Action transition that didn't use the action "
              "transition function. This will potentially cause an error.");
    }
    // After a mismatch the destination's action is still returned, so the check runs on the action
    // being entered, not the one being left.
    return static_cast<zAvoidTheStuffPlayerMove*>(dest);
}
} // namespace

// ---- the move action ----

void zAvoidTheStuffPlayerMove::AddStates(xAnimTable* table)
{
    NewState(table, "Idle01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr);
    for (const char* name : {"Jump01", "Duck01", "BlockLeft01", "BlockRight01"})
    {
        NewState(table, name, 0x20, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr);
        // The way back to idle has no check callback, unlike the ways out of idle, which ask the
        // action first.
        xAnimTableNewTransition(table, name, "Idle01", nullptr, nullptr, 0x10, 0, 0.0f, 0.0f, 1, 0, 0.1f, nullptr);
    }
}

void zAvoidTheStuffPlayerMove::AddInternalTransitions(xAnimTable* table)
{
    // Pairs each move with the check that admits it. The names must match those given in
    // AddStates, so a new move needs an entry in both places.
    const struct
    {
        const char* dest;
        xAnimTransitionConditionalCallback check;
    } moves[] = {{"Jump01", anStartJumpCheck},
                 {"Duck01", anStartDuckCheck},
                 {"BlockLeft01", anStartBlockLeftCheck},
                 {"BlockRight01", anStartBlockRightCheck}};
    for (const auto& m : moves)
    {
        xAnimTableNewTransition(table, "Idle01", m.dest, m.check, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0, 0.15f, nullptr);
    }
}

// Puts the animation straight into idle at time 0 without going through a transition. The pointers
// are tested one by one, so without a model or table only the animation part is skipped and the
// action still becomes current.
void zAvoidTheStuffPlayerMove::Reset()
{
    xModelInstance* model = player != nullptr ? player->model : nullptr;
    if (model != nullptr && model->Anim != nullptr && model->Anim->Table != nullptr)
    {
        if (xAnimState* idle = xAnimTableGetState(model->Anim->Table, "Idle01"))
        {
            xAnimPlaySetState(model->Anim->Single, idle, 0.0f);
        }
    }
    if (manager != nullptr)
    {
        manager->SetCurrentAction(this);
    }
}

// The transition table holds plain function pointers, so this static function recovers the action
// and forwards to its member. Without an action it answers 0, a refusal. The other three checks
// work the same way.
u32 zAvoidTheStuffPlayerMove::anStartJumpCheck(xAnimTransition* tran, xAnimSingle* anim, void*)
{
    zAvoidTheStuffPlayerMove* a = Owner(tran, anim);
    return a != nullptr ? a->StartJumpCheck(tran, anim) : 0;
}

u32 zAvoidTheStuffPlayerMove::anStartDuckCheck(xAnimTransition* tran, xAnimSingle* anim, void*)
{
    zAvoidTheStuffPlayerMove* a = Owner(tran, anim);
    return a != nullptr ? a->StartDuckCheck(tran, anim) : 0;
}

u32 zAvoidTheStuffPlayerMove::anStartBlockLeftCheck(xAnimTransition* tran, xAnimSingle* anim, void*)
{
    zAvoidTheStuffPlayerMove* a = Owner(tran, anim);
    return a != nullptr ? a->StartBlockLeftCheck(tran, anim) : 0;
}

u32 zAvoidTheStuffPlayerMove::anStartBlockRightCheck(xAnimTransition* tran, xAnimSingle* anim, void*)
{
    zAvoidTheStuffPlayerMove* a = Owner(tran, anim);
    return a != nullptr ? a->StartBlockRightCheck(tran, anim) : 0;
}

// ---- the player ----

void zMiniGameAvoidTheStuffPlayer::InitActions()
{
    actionManager.Init(1);
    // The manager is given the address of a member, so the action lives exactly as long as its
    // player.
    actionManager.Add(this, &move);
}

void zMiniGameAvoidTheStuffPlayer::SceneSetup()
{
    zMiniGamePlayer::SceneSetup();
    Reset();
}

void zMiniGameAvoidTheStuffPlayer::BeginUpdate(f32 dt)
{
    BeginMiniGameUpdate(dt);
}

void zMiniGameAvoidTheStuffPlayer::Update(f32 dt)
{
    Update_Control();
    UpdateOrientation(dt);
}

void zMiniGameAvoidTheStuffPlayer::Steer(f32 x, f32 y, f32 dt)
{
    // The turn speed is one full turn per second: a frame of 1/60 s allows about 0.105 radians, or
    // 6 degrees.
    SteerToStick(x, y, STICK_DEAD_ZONE, PLAYER_TURN_SPEED, dt);
}

void zMiniGameAvoidTheStuffPlayer::UpdateOrientation(f32 dt)
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 angle = 0.0f;
    f32 mag = 0.0f;
    // The call fills all four values, but only x and y are passed on to the steering.
    playerInput.GetAnalog1(x, y, angle, mag);
    Steer(x, y, dt);
}

void zMiniGameAvoidTheStuffPlayer::Render()
{
    xEntRender(this);
#ifdef X_DEBUG
    if (frame != nullptr)
    {
        xDrawSetColor(255, 0, 0, 255);
        xDrawArrow(&frame->mat.pos, &frame->mat.at, 3.0f);
    }
#endif
}

xAnimTable* zMiniGameAvoidTheStuffPlayerCreate(s32 brainID)
{
    if (globals.players.size() >= MAX_PLAYERS_PER_SCENE)
    {
        xFAIL("numPlayers < MAX_PLAYERS_PER_SCENE");
        return nullptr;
    }
    auto* p = new (xMemStaticType{}, eMemMgrTag_Player, 0) zMiniGameAvoidTheStuffPlayer();
    globals.players.PushBack(p);
    p->brain_id = brainID;
    // The index is read after the push, so the first player gets 1 - 1 = 0 and the index matches
    // its slot in the list.
    p->index = globals.players.size() - 1;
    return p->CreateAnimTable();
}
