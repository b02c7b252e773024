/*
 * Drives a breakaway platform through its states with one timer, `tmr`, whose meaning changes with
 * the state: warning time, length of the collapse animation, rest, length of the re-forming
 * animation. `zPlatformBreakaway_Update` counts it down once a frame, and the helpers start
 * animations, stop the fall and switch collision off. `elapsedTime` runs beside it through
 * collapse and rest, and decides when the platform stops being solid. The step from intact to
 * occupied is not taken here, so an intact platform just waits.
 */
#include "zPlatformBreakaway.h"

#include "xAnim.h"
#include "xBase.h"
#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMath.h"
#include "xModel.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zCommonPlayer.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPlatform.h"

namespace
{
// Who collides with a whole platform; put back when re-forming ends, since `CollisionOffRule`
// clears the mask.
constexpr u8 k_CHKBY_SOLID = XENT_COLLTYPE_NPC | XENT_COLLTYPE_PLYR;

// Plays a state of the platform's animation table from its start; returns
// its duration, or -1 when the table has no such state.
f32 PlayState(zPlatform* plat, const char* name)
{
    // Callers turn the -1 of a missing state into a timer of 0, so a table without that animation
    // shortens the phase and does not stall the state machine.
    xAnimState* state = xAnimTableGetState(plat->atbl, name);
    if (state == nullptr)
    {
        return -1.0f;
    }
    if (plat->model == nullptr || plat->model->Anim == nullptr || plat->model->Anim->Single == nullptr)
    {
        xFAIL("single");
        return state->Data != nullptr ? state->Data->Duration : 0.0f;
    }
    xAnimPlaySetState(plat->model->Anim->Single, state, 0.0f);
    plat->model->Anim->Single->CurrentSpeed = 1.0f;
    xAnimPlayEval(plat->model->Anim);
    return state->Data != nullptr ? state->Data->Duration : 0.0f;
}

// Clearing the flags alone would leave the old speed in the frame, so the velocity is zeroed too
// and a later fall starts from rest.
void StopFall(zPlatform* plat)
{
    plat->pflags &= u8(~(k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY));
    if (plat->collis != nullptr)
    {
        plat->collis->chk = 0;
    }
    if (plat->frame != nullptr)
    {
        plat->frame->vel = {};
    }
}

void CollisionOffRule(zPlatform* plat)
{
    // `elapsedTime` counts from the start of the collapse and is not restarted for the rest. With
    // a `collisionOffTime` of 2 and a collapse of 1.5, riders lose their footing 0.5 into the
    // rest.
    if (plat->elapsedTime > plat->plat_asset->ba.collisionOffTime)
    {
        plat->chkby = 0;
    }
}

// Order matters: the sound takes its position from the model before the swap, and the animation
// must start after it, because `PlayState` works on `plat->model`.
void StartCollapse(zPlatform* plat, f32 dt)
{
    // 1.
    if (plat->model != nullptr && plat->model->Mat != nullptr)
    {
        xSndMgrPlay(xSndMgrGetSoundGroup(xStrHash("Collapse")), 0, &plat->model->Mat->pos);
    }
    // 2.
    zPlatform_BreakawayFallFX(plat, dt);
    plat->state = eBreakawayCollapsing;
    // 3.
    if (plat->bm != nullptr)
    {
        // The second model takes over the placement of the first, so the swap doesn't make the
        // platform jump.
        if (plat->am != nullptr && plat->am->Mat != nullptr && plat->bm->Mat != nullptr)
        {
            *plat->bm->Mat = *plat->am->Mat;
        }
        plat->model = plat->bm;
        plat->collModel = plat->bm;
        if (plat->bm->Mat != nullptr)
        {
            // The bound refers to a matrix by pointer and would otherwise keep following the model
            // that was swapped out.
            plat->bound.mat = plat->bm->Mat;
        }
    }
    // 4.
    plat->tmr = 0.0f;
    if (plat->atbl != nullptr)
    {
        const f32 duration = PlayState(plat, "loop2");
        // Without a table or a "loop2" state the timer stays 0, and the next update ends the
        // collapse at once.
        plat->tmr = duration > 0.0f ? duration : 0.0f;
    }
    // 5.
    zEntEvent(plat, plat, UNUSED_eEventBreak);
}
} // namespace

// With no player 0, or one that is no common player, the answer is false and the platform breaks
// as under a walking figure.
bool zPlatformBreakaway_PlayerSneaking()
{
    zPlayer* player = globals.players.size() > 0 ? globals.players[0] : nullptr;
    const zCommonPlayer* common = player != nullptr ? player->AsCommonPlayer() : nullptr;
    return common != nullptr && common->IsSneaking();
}

void zPlatformBreakaway_Update(zPlatform* plat, xScene* sc, f32 dt)
{
    if (plat == nullptr || plat->plat_asset == nullptr || plat->subType != ePlatformTypeBreakaway)
    {
        xFAIL("This is not a break away platform!!");
        return;
    }
    const xPlatformBreakawayData& ba = plat->plat_asset->ba;
    switch (plat->state)
    {
    case eBreakawayOccupied:
        // Checked every frame while occupied: a sneaking player holds the platform in this state,
        // and the first frame without sneaking starts the warning.
        if (!zPlatformBreakaway_PlayerSneaking())
        {
            plat->state = eBreakawayWarning;
            if (ba.warningTime != 0.0f)
            {
                zPlatform_Tremble(plat, 0.06f, 8.0f * xPI, ba.warningTime + 1.0f);
            }
        }
        break;
    case eBreakawayWarning:
        plat->tmr -= dt;
        if (plat->tmr <= 0.0f)
        {
            StartCollapse(plat, dt);
        }
        break;
    case eBreakawayCollapsing:
        plat->tmr -= dt;
        plat->elapsedTime += dt;
        CollisionOffRule(plat);
        if (plat->collis != nullptr && (plat->collis->colls[0].flags & 0x1) != 0)
        {
            // A recorded hit ends the fall at once, even if the collapse animation still has time
            // left.
            plat->state = eBreakawayCollapsed;
            StopFall(plat);
        }
        else if (plat->tmr <= 0.0f)
        {
            if (xBaseIsEnabled(plat))
            {
                plat->tmr = ba.collapseIdleTime;
                plat->state = eBreakawayCollapsed;
                if (plat->atbl != nullptr)
                {
                    PlayState(plat, "loop3");
                }
            }
            else
            {
                // A disabled platform gets no rest and no re-forming animation; it goes straight
                // back through the reset.
                zPlatform_Reset(plat, sc);
            }
        }
        else if (ba.collapseIdleTime - plat->tmr >= k_BREAKAWAY_MAX_COLLAPSE)
        {
            plat->state = eBreakawayReforming;
            StopFall(plat);
        }
        break;
    case eBreakawayCollapsed:
        plat->tmr -= dt;
        plat->elapsedTime += dt;
        CollisionOffRule(plat);
        if (plat->tmr <= 0.0f)
        {
            plat->tmr = 0.0f;
            if (plat->atbl != nullptr)
            {
                const f32 duration = PlayState(plat, "loop4");
                plat->tmr = duration > 0.0f ? duration : 0.0f;
            }
            plat->state = eBreakawayReforming;
        }
        break;
    case eBreakawayReforming:
        plat->tmr -= dt;
        if (plat->tmr <= 0.0f)
        {
            if (plat->atbl != nullptr)
            {
                PlayState(plat, "idle");
            }
            plat->state = eBreakawayIntact;
            plat->tmr = 0.0f;
            // Must return to 0 here, or the next collapse would start with the old time and lose
            // its collision too early.
            plat->elapsedTime = 0.0f;
            plat->pflags &= u8(~(k_XENT_HAS_VELOCITY | k_XENT_HAS_GRAVITY));
            if (plat->collis != nullptr)
            {
                plat->collis->chk = 0;
            }
            plat->chkby = k_CHKBY_SOLID;
        }
        break;
    default:
        break;
    }
}
