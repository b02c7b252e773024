/*
 * Carries entities through init, setup, reset, save, load and update on top of the xEnt layer, and
 * turns animation events into state changes of the model's single animation. Init settles
 * collision, bound, model and animation player from the asset; setup and reset then reapply the
 * checkpoint box. Events take one of two paths, chosen by XENT_MISC_AUTO_ANIM, which zEntReset
 * sets: fixed state names of the automatic table, or numbered "stopN" and "loopN" states of an
 * animation list. The remaining functions send events across the scene's objects, set how far away
 * an entity still updates, and launch shrapnel.
 */
#include "zEnt.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xMath.h"
#include "xModel.h"
#include "xOutput.h"
#include "xRand.h"
#include "xString.h"
#include "xUpdateCull.h"
#include "zAnimList.h"
#include "zEntModelInfo.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zShrapnel.h"

#include <bit>
#include <cstdio>

namespace
{
// Model info of the checkpoint markers, whose collision is replaced by a
// fixed box.
constexpr u32 kCheckpointModelInfoID = 0x8D398D0C;

// States of the automatic event-driven animation table, by entry.
const char* const sAutoAnimNames[XENT_ANIM_NOMORE] = {"Idle01", "Anim02", "Anim03", "Anim04", "Anim05"};

// Reports a failed condition once per site and yields the condition.
#ifdef X_DEBUG
#define ZENT_CHECK(cond)                                                                                               \
    ([&]() -> bool {                                                                                                   \
        if (cond)                                                                                                      \
        {                                                                                                              \
            return true;                                                                                               \
        }                                                                                                              \
        xVALIDATE_REPORT_ONCE(#cond);                                                                                  \
        return false;                                                                                                  \
    }())
#else
// Without X_DEBUG nothing is reported, but the condition is still evaluated and returned, so the
// early returns built on it work the same in both builds.
#define ZENT_CHECK(cond) (bool(cond))
#endif

// Called at the end of both zEntSetup and zEntReset, so that the box and the cleared flags have
// the last word over what the xEnt calls before it did. Entities with another model info are left
// untouched.
void checkpoint_collision_hack(zEnt* ent)
{
    if (!ent->asset || ent->asset->modelInfoID != kCheckpointModelInfoID)
    {
        return;
    }
    xVec3* p = ent->model ? xEntGetPos(ent) : nullptr;
    if (p)
    {
        ent->bound.type = k_XBOUNDTYPE_BOX;
        // The box is 1 wide, 1 deep and 5 high, standing on the entity's position: at (10, 2, 3)
        // it runs from (9.5, 2, 2.5) to (10.5, 7, 3.5).
        ent->bound.box.box.lower = {p->x - 0.5f, p->y + 0.0f, p->z - 0.5f};
        ent->bound.box.box.upper = {p->x + 0.5f, p->y + 5.0f, p->z + 0.5f};
        xEntDefaultBoundUpdate(ent, p);
    }
    ent->miscflags |= XENT_MISC_CHECKPOINT_COLL;
    xModelInstance* cm = ent->collModel ? ent->collModel : ent->model;
    if (cm)
    {
        xModelAnimCollStop(*cm);
    }
    // The mask clears bits 0x02 and 0x20. The asset gets the same change as the entity, here and
    // for the shadow flag below, so code that reads the flags from the asset later sees them
    // cleared too.
    ent->moreFlags &= 0x00DD;
    ent->asset->moreFlags &= 0xDD;
    ent->baseFlags &= u16(~k_XBASE_RECEIVES_SHADOWS);
    ent->asset->base.baseFlags &= u16(~k_XBASE_RECEIVES_SHADOWS);
}

// Puts the player's single animation on the table's "idle" state at time 0
// with normal speed; false without a single animation.
void SetIdle(xModelInstance* model, xAnimState* idle)
{
    xAnimPlay* play = model->Anim;
    xAnimSingle* single = (play && play->NumSingle) ? play->Single : nullptr;
    xASSERTMSG(single, "single");
    if (!single)
    {
        return;
    }
    xAnimPlaySetState(single, idle, 0.0f);
    single->CurrentSpeed = 1.0f;
    // Evaluating here gives the model the idle pose at once instead of at its next update.
    xModelEval(model);
}

// The flags belong to the table's state, not to the player, so the choice stays in force for later
// plays until PlayLooped reverses it. One flag is set and the other cleared because a state may
// have been played the other way before.
void PlayOnce(xAnimState* st)
{
    st->Flags |= XANIM_STATE_ONCE;
    st->Flags &= ~XANIM_STATE_LOOP;
}

void PlayLooped(xAnimState* st)
{
    st->Flags |= XANIM_STATE_LOOP;
    st->Flags &= ~XANIM_STATE_ONCE;
}

// The caller must have checked that the player has a single animation, since the speed is written
// through play->Single without a test.
void StartState(xAnimPlay* play, xAnimState* st, xModelInstance* model)
{
    zEntTransitionToState(play, st);
    play->Single->CurrentSpeed = 1.0f;
    // A step of zero seconds lets the new state take hold without moving time on; the evaluation
    // after it then produces the pose.
    xAnimPlayUpdate(play, 0.0f);
    xAnimPlayEval(play);
    (void)model;
}

// The automatic form: the model's player and its "xEntAutoEventSimple"
// table.
void zEntAnimEventAuto(zEnt* ent, u32 event, const f32* params)
{
    xModelInstance* model = ent->model;
    xAnimPlay* play = model ? model->Anim : nullptr;
    xASSERTMSG(play, "play");
    if (!play)
    {
        return;
    }
    xAnimSingle* single = play->NumSingle ? play->Single : nullptr;
    xASSERTMSG(single, "single");
    if (!single)
    {
        return;
    }
    xAnimTable* table = play->Table;
    xASSERTMSG(table, "ent->model->Anim->Table");
    const char* name = zSceneGetName(ent);

    switch (event)
    {
    case eEventAnimPlay:
    case eEventAnimPlayLoop:
    {
        if (!params)
        {
            return;
        }
        // Events count animations from 1 and the name table from 0: a parameter of 3 becomes 2,
        // which is "Anim03".
        s32 anum = s32(params[0]) - 1;
        if (!ZENT_CHECK(anum >= 0) || !ZENT_CHECK(anum < s32(XENT_ANIM_NOMORE)) || !table)
        {
            return;
        }
        xAnimState* st = xAnimTableGetStateID(table, xStrHash(sAutoAnimNames[anum]));
        if (!st)
        {
            xFAIL("%s missing anim state %d\n", name, anum);
            return;
        }
        // Entry 0, the idle state, keeps the loop flags its table gave it; the numbered animations
        // take theirs from the event.
        if (anum > 0)
        {
            if (event == eEventAnimPlayLoop)
            {
                PlayLooped(st);
            }
            else
            {
                PlayOnce(st);
            }
        }
        StartState(play, st, model);
        break;
    }
    case eEventAnimStop:
    {
        xAnimState* st = table ? xAnimTableGetStateID(table, xStrHash(sAutoAnimNames[XENT_ANIM_IDLE])) : nullptr;
        if (!st)
        {
            xFAIL("%s missing anim state %d\n", name, s32(XENT_ANIM_IDLE));
            return;
        }
        zEntTransitionToState(play, st);
        // Speed 0 holds the model in "Idle01" until a resume, toggle or play event raises it
        // again.
        single->CurrentSpeed = 0.0f;
        xAnimPlayUpdate(play, 0.0f);
        xAnimPlayEval(play);
        break;
    }
    case eEventAnimPause:
        single->CurrentSpeed = 0.0f;
        break;
    case eEventAnimResume:
        single->CurrentSpeed = 1.0f;
        break;
    case eEventAnimTogglePause:
        single->CurrentSpeed = (single->CurrentSpeed > 0.0f) ? 0.0f : 1.0f;
        break;
    case eEventAnimPlayRandom:
    {
        if (!params)
        {
            return;
        }
        s32 lo = s32(params[0]) - 1;
        s32 hi = s32(params[1]) - 1;
        if (lo < 0 || hi < 0 || lo > hi || hi >= ZANIMLIST_NUM)
        {
            xFAIL("%s bad anim event - play random %d %d", name, lo, hi);
        }
        // The test above just reports; this one decides, against the number of names in
        // sAutoAnimNames, and so guards the array index. It needs no test for a negative hi,
        // because lo >= 0 and lo <= hi already rule that out.
        if (lo < 0 || lo > hi || hi >= s32(XENT_ANIM_NOMORE))
        {
            return;
        }
        // Both ends are included: parameters 2 and 4 give lo 1 and hi 3, the remainder by 3 is 0
        // to 2, and the result is one of "Anim02" to "Anim04". The unsigned remainder cannot be
        // negative.
        s32 anum = lo + s32(xrand_RandomInt32() % u32(hi - lo + 1));
        if (!table)
        {
            xFAIL("%s bad anim table", name);
            return;
        }
        xAnimState* st = xAnimTableGetStateID(table, xStrHash(sAutoAnimNames[anum]));
        if (!st)
        {
            xFAIL("%s bad anim state %d", name, anum);
            return;
        }
        if (anum > 0)
        {
            PlayOnce(st);
        }
        StartState(play, st, model);
        break;
    }
    case eEventAnimPlayMaybe:
        // The second parameter is a percentage, so 25 gives a chance of 0.25. A hit goes back in
        // as a plain play event with the same parameters and gets its checks there.
        if (params && xrand_RandomChance(0.01f * params[1]))
        {
            zEntAnimEventAuto(ent, eEventAnimPlay, params);
        }
        break;
    default:
        break;
    }
}

// Looks a numbered state of the animation list up.
xAnimState* ListState(xAnimTable* atbl, const char* fmt, s32 n)
{
    // Four letters, a number of up to eleven characters with its sign and the terminator fill
    // exactly 16 bytes, which suits the "stop%d" and "loop%d" formats passed in; a longer prefix
    // would be cut off.
    char name[16];
    std::snprintf(name, sizeof(name), fmt, n);
    return xAnimTableGetState(atbl, name);
}

// Unlike the automatic path, this leaves the state's loop flags alone: in a list, looping is
// chosen by the state's name, not by a flag set at play time.
void ListPlayState(xAnimPlay* play, xAnimState* st)
{
    zEntTransitionToState(play, st);
    play->Single->CurrentSpeed = 1.0f;
    xAnimPlayUpdate(play, 0.0f);
    xAnimPlayEval(play);
}
} // namespace

namespace
{
// Both casts are unchecked. zEntInit installs this hook on a zEnt, and whoever runs the update
// must pass a scene that really is a zScene.
void zEntUpdateHook(xEnt* ent, xScene* sc, f32 dt)
{
    zEntUpdate(static_cast<zEnt*>(ent), static_cast<zScene*>(sc), dt);
}
} // namespace

// The order matters: xEntInit comes first so that the type branches can override what it set, and
// xEntInitForType comes last, when collision type, bound, model and animation are settled. A null
// entity or asset leaves everything as it was.
void zEntInit(zEnt* ent, xEntAsset* asset, u32 type)
{
    xASSERTMSG(ent, "ent");
    xASSERTMSG(asset, "asset");
    if (!ent || !asset)
    {
        return;
    }
    xEntInit(ent, asset);
    ent->update = zEntUpdateHook;

    // Asset flag that chooses between collision with the model and with the bound; it counts just
    // for the types below that read this value.
    const u8 levByAsset = (asset->moreFlags & XENT_MORE_FLAGS_MODEL_COLL) ? XENT_COLLLEV_MODEL : XENT_COLLLEV_BOUND;
    bool loadModel = true;
    bool boundFromModel = false;
    // Each branch picks the collision and bound kind and leaves two jobs for after the chain:
    // loading the model and tying the bound to its matrix. Type codes are four characters long, so
    // short ones are padded with spaces, as in "VIL " and "UI  ".
    if (type == xFourCC("PLYR"))
    {
        ent->collType = XENT_COLLTYPE_PLYR;
        ent->collLev = XENT_COLLLEV_BOUND;
        ent->bound.type = k_XBOUNDTYPE_SPHERE;
    }
    else if (type == xFourCC("VIL "))
    {
        ent->collType = XENT_COLLTYPE_NPC;
        ent->collLev = XENT_COLLLEV_BOUND;
        ent->bound.type = k_XBOUNDTYPE_SPHERE;
        ent->moreFlags |= XENT_MORE_FLAGS_HITTABLE;
    }
    else if (type == xFourCC("ITEM"))
    {
        ent->collType = XENT_COLLTYPE_STAT;
        ent->collLev = XENT_COLLLEV_BOUND;
        ent->bound.type = k_XBOUNDTYPE_SPHERE;
        ent->eventFunc = nullptr;
    }
    else if (type == xFourCC("PKUP"))
    {
        ent->collType = XENT_COLLTYPE_NONE;
        ent->bound.type = k_XBOUNDTYPE_NONE;
        loadModel = false;
    }
    else if (type == xFourCC("ZLIN"))
    {
        ent->collType = XENT_COLLTYPE_DYN;
        ent->bound.type = k_XBOUNDTYPE_OBB;
        boundFromModel = true;
    }
    else if (type == xFourCC("PLAT") || type == xFourCC("PEND") || type == xFourCC("EGEN"))
    {
        ent->collType = XENT_COLLTYPE_DYN;
        ent->collLev = levByAsset;
        ent->bound.type = k_XBOUNDTYPE_OBB;
        boundFromModel = true;
    }
    else if (type == xFourCC("BUTN") || type == xFourCC("DSTR"))
    {
        ent->collType = XENT_COLLTYPE_DYN;
        ent->collLev = levByAsset;
        ent->bound.type = k_XBOUNDTYPE_OBB;
        ent->moreFlags |= XENT_MORE_FLAGS_HITTABLE;
        boundFromModel = true;
    }
    else if (type == xFourCC("TRIG"))
    {
        ent->collType = XENT_COLLTYPE_TRIG;
        ent->bound.type = k_XBOUNDTYPE_NONE;
        loadModel = false;
    }
    else if (type == xFourCC("HANG"))
    {
        ent->collType = XENT_COLLTYPE_DYN;
        ent->collLev = XENT_COLLLEV_BOUND;
        ent->bound.type = k_XBOUNDTYPE_SPHERE;
    }
    else if (type == xFourCC("SIMP") || type == xFourCC("TRCK"))
    {
        ent->collType = XENT_COLLTYPE_DYN;
        ent->collLev = levByAsset;
        ent->bound.type = k_XBOUNDTYPE_OBB;
        // Loaded here rather than after the chain, because the next test needs to know whether
        // there is a model. That early return also skips the animation list and xEntInitForType.
        zEntParseModelInfo(ent, asset->modelInfoID);
        if (!ent->model)
        {
            // Without a model there is nothing to animate or to move.
            return;
        }
        // The model is already in place, so the shared load below must not run a second time.
        loadModel = false;
        boundFromModel = true;
    }
    else if (type == xFourCC("TBOX"))
    {
        ent->collType = XENT_COLLTYPE_STAT;
        ent->collLev = XENT_COLLLEV_MODEL;
        ent->bound.type = k_XBOUNDTYPE_OBB;
        boundFromModel = true;
    }
    else if (type == xFourCC("UI  "))
    {
        loadModel = false;
    }
    else
    {
        // An unknown type is reported but not refused: the entity goes on without loading a model,
        // and the animation list and xEntInitForType still run.
        xFAIL("unrecognized entity asset type!");
        loadModel = false;
    }

    if (loadModel)
    {
        zEntParseModelInfo(ent, asset->modelInfoID);
    }
    if (boundFromModel && ent->model)
    {
        // The bound shares the model's matrix by pointer, so it follows the model as it moves.
        // Code that swaps the model or its matrix must set this pointer again.
        ent->bound.mat = ent->model->Mat;
    }

    // Stays null unless a non-empty animation list supplies a table; zEntReset tests it before
    // looking for "idle".
    ent->atbl = nullptr;
    if (asset->animListID)
    {
        s32 num_used = zAnimListGetNumUsed(asset->animListID);
        if (num_used <= 0)
        {
            xOutWarn("ENT", ">>> INVALID:num_used > 0 in %s in %s(%d)\n", __FUNCTION__, __FILE_NAME__, __LINE__);
        }
        else
        {
            ent->atbl = zAnimListGetTable(asset->animListID);
            xASSERTMSG(ent->model, "ent->model");
            if (ent->model)
            {
                // The player comes from the current scene's memory pool, so it must not be used
                // beyond the life of that pool.
                ent->model->Anim =
                    xAnimPoolAlloc(globals.sceneCur ? &globals.sceneCur->mempool : nullptr, ent, ent->atbl, ent->model);
                xASSERTMSG(ent->model->Anim, "ent->model->Anim");
                xAnimState* idle = xAnimTableGetState(ent->atbl, "idle");
                // A table without an "idle" state is accepted; the new player then stays as
                // xAnimPoolAlloc left it.
                if (ent->model->Anim && idle)
                {
                    SetIdle(ent->model, idle);
                }
            }
        }
    }

    xEntInitForType(ent);
}

void zEntSetup(zEnt* ent)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    xEntSetup(ent);
    checkpoint_collision_hack(ent);
}

// Puts a list-driven entity back on "idle", detects models that carry the automatic event table,
// and finally restores the checkpoint box, which xEntReset may have disturbed.
void zEntReset(zEnt* ent)
{
    xASSERTMSG(ent, "ent");
    if (!ent)
    {
        return;
    }
    xEntReset(ent);

    if (ent->asset && ent->asset->animListID && ent->atbl)
    {
        xAnimState* idle = xAnimTableGetState(ent->atbl, "idle");
        if (idle)
        {
            if (!ent->model || !ent->model->Anim)
            {
                // One flag serves all entities, so just the first one found without a player is
                // printed during the run.
                static bool reported = false;
                if (!reported)
                {
                    reported = true;
                    xprintf("Bad Anim on 0x%08X (%s)\n", ent->id, zSceneGetName(ent));
                }
            }
            else
            {
                SetIdle(ent->model, idle);
            }
        }
    }

    // Recognises the automatic table by the hash of its name; the pointer tests before it must
    // stay first, as each one guards the next. Once the flag is set, later resets skip this block.
    if (!(ent->miscflags & XENT_MISC_AUTO_ANIM) && ent->asset && ent->asset->modelInfoID && ent->model &&
        ent->model->Anim && ent->model->Anim->Table && ent->model->Anim->Table->Name &&
        xStrHash(ent->model->Anim->Table->Name) == xStrHash("xEntAutoEventSimple"))
    {
        xAnimPlay* play = ent->model->Anim;
        if (play->Single && play->NumSingle)
        {
            // The head of the state list is the table's first state, so the animation starts there
            // at time 0.
            xAnimPlaySetState(play->Single, play->Table->StateList, 0.0f);
        }
        // From here on zEntAnimEvent sends this entity's events to zEntAnimEventAuto; until then
        // they take the list path.
        ent->miscflags |= XENT_MISC_AUTO_ANIM;
    }

    checkpoint_collision_hack(ent);
}

// This layer adds no data of its own to the save. Anything written here later has to be read back
// in zEntLoad at the same point of the sequence.
void zEntSave(zEnt* ent, xSerial* s)
{
    xEntSave(ent, s);
    xASSERTMSG(ent, "ent");
    xASSERTMSG(s, "s");
}

void zEntLoad(zEnt* ent, xSerial* s)
{
    xEntLoad(ent, s);
    xASSERTMSG(ent, "ent");
    xASSERTMSG(s, "s");
}

void zEntUpdate(zEnt* ent, zScene* sc, f32 dt)
{
    xEntUpdate(ent, sc, dt);
}

// Blends the player over to the state by means of a temporary transition. If none can be had, the
// state is set directly at time 0, so the change still happens but as a hard cut. A null player is
// ignored.
void zEntTransitionToState(xAnimPlay* play, xAnimState* state)
{
    if (!play)
    {
        return;
    }
    xAnimTransition* trans = xAnimTempTransitionAlloc(nullptr);
    if (!trans)
    {
        xASSERTMSG(trans, "Out of Temporary Transitions!");
        if (play->Single)
        {
            xAnimPlaySetState(play->Single, state, 0.0f);
        }
        return;
    }
    trans->Dest = state;
    trans->SrcTime = 0.0f;
    trans->DestTime = 0.0f;
    trans->BlendRecip = 5.0f;
    trans->Flags |= 0x01;
    xAnimPlayStartTransition(play, trans);
}

// The same parameter means different states on the two paths: 2 plays "Anim02" on the automatic
// one and "stop1" on the list one, since the list names count from 0.
void zEntAnimEvent(zEnt* ent, u32 event, const f32* params)
{
    if (!ent)
    {
        return;
    }
    if (ent->miscflags & XENT_MISC_AUTO_ANIM)
    {
        zEntAnimEventAuto(ent, event, params);
    }
    else
    {
        zEntAnimEventCore(ent->model, ent->atbl, event, params, ent);
    }
}

void zEntAnimEventCore(xModelInstance* model, xAnimTable* atbl, u32 animEvent, const f32* animParam, xEnt*)
{
    // Relies on the animation events having consecutive ids from eEventAnimPlay to
    // eEventAnimPlayMaybe; an id outside that range returns before the player is looked at, so it
    // raises no assertion.
    if (animEvent < eEventAnimPlay || animEvent > eEventAnimPlayMaybe)
    {
        return;
    }
    xAnimPlay* play = model ? model->Anim : nullptr;
    xAnimSingle* single = (play && play->NumSingle) ? play->Single : nullptr;
    if (!single)
    {
        xASSERTMSG(single, "Entity received anim event; no active anim");
        return;
    }

    switch (animEvent)
    {
    case eEventAnimPlay:
    case eEventAnimPlayLoop:
    {
        if (!ZENT_CHECK(animParam))
        {
            return;
        }
        // Number 0 names no list animation: a reactive prop announces its
        // own reaction so (its links hear it) and there is nothing to play.
        if (animParam[0] == 0.0f)
        {
            return;
        }
        // Truncation comes before the subtraction: 3 gives "stop2" or "loop2", while 0.5 passes
        // the zero test above, becomes -1 and is caught by the next check.
        s32 anum = s32(animParam[0]) - 1;
        if (!ZENT_CHECK(anum >= 0) || !ZENT_CHECK(anum < ZANIMLIST_NUM) || !ZENT_CHECK(atbl))
        {
            return;
        }
        xAnimState* ast = ListState(atbl, animEvent == eEventAnimPlayLoop ? "loop%d" : "stop%d", anum);
        if (!ZENT_CHECK(ast))
        {
            return;
        }
        zEntTransitionToState(play, ast);
        // The third parameter is the speed, with 0 standing for normal speed, so senders of this
        // event must supply at least three values.
        f32 speed = (animParam[2] == 0.0f) ? 1.0f : animParam[2];
        single->CurrentSpeed = speed;
        // The speed is also kept on the state, which belongs to the table and so holds it after
        // this play has ended.
        ast->Speed = speed;
        xAnimPlayUpdate(play, 0.0f);
        xAnimPlayEval(play);
        break;
    }
    case eEventAnimStop:
    {
        if (!ZENT_CHECK(atbl))
        {
            return;
        }
        // "loopN" names its matching "stopN".
        char name[32] = {};
        if (single->State && single->State->Name)
        {
            std::snprintf(name, sizeof(name), "%s", single->State->Name);
        }
        // Works on a copy, so the state's own name stays intact. Replacing two letters turns
        // "loop2" into "stop2" and leaves "stop2" as it is; "idle" turns into "stle", which
        // normally finds no state and so ends below without a change.
        if (name[0] && name[1])
        {
            name[0] = 's';
            name[1] = 't';
        }
        xAnimState* ast = xAnimTableGetState(atbl, name);
        if (!ast)
        {
            // The matching stop state is missing: the animation stays as it is.
            xASSERTMSG(ast, "ast");
            return;
        }
        // Stopping jumps straight to the state at time 0, without the blend that playing uses.
        xAnimPlaySetState(single, ast, 0.0f);
        break;
    }
    case eEventAnimPause:
        single->CurrentSpeed = 0.0f;
        break;
    case eEventAnimResume:
        single->CurrentSpeed = 1.0f;
        break;
    case eEventAnimTogglePause:
        // The earlier speed is not remembered: an animation started at 2 goes to 0 and comes back
        // at 1.
        single->CurrentSpeed = (single->CurrentSpeed != 0.0f) ? 0.0f : 1.0f;
        break;
    case eEventAnimPlayRandom:
    {
        if (!ZENT_CHECK(animParam))
        {
            return;
        }
        s32 anum1 = s32(animParam[0]) - 1;
        s32 anum2 = s32(animParam[1]) - 1;
        // The checks run left to right and stop at the first failure. Besides bounding the
        // numbers, anum1 <= anum2 keeps the divisor below at 1 or more.
        if (!ZENT_CHECK(anum1 >= 0) || !ZENT_CHECK(anum1 <= anum2) || !ZENT_CHECK(anum2 < ZANIMLIST_NUM) ||
            !ZENT_CHECK(atbl))
        {
            return;
        }
        // Parameters 3 and 5 give 2 and 4, so the draw falls on "stop2", "stop3" or "stop4", both
        // ends included.
        s32 n = anum1 + s32(xrand_RandomInt32() % u32(anum2 - anum1 + 1));
        xAnimState* ast = ListState(atbl, "stop%d", n);
        if (!ZENT_CHECK(ast))
        {
            return;
        }
        ListPlayState(play, ast);
        break;
    }
    case eEventAnimPlayMaybe:
    {
        if (!ZENT_CHECK(animParam))
        {
            return;
        }
        // Number 0 names no list animation: a reactive prop announces its
        // own reaction so (its links hear it) and there is nothing to play.
        if (animParam[0] == 0.0f)
        {
            return;
        }
        s32 anum = s32(animParam[0]) - 1;
        if (!ZENT_CHECK(anum >= 0) || !ZENT_CHECK(anum < ZANIMLIST_NUM) || !ZENT_CHECK(atbl))
        {
            return;
        }
        // A percentage again: 25 becomes 0.25. The two checks that follow merely report, so a
        // value of 0 or 100 still reaches the draw.
        f32 prob = 0.01f * animParam[1];
        (void)ZENT_CHECK(prob > 0);
        (void)ZENT_CHECK(prob < 1);
        if (xurand() < prob)
        {
            xAnimState* ast = ListState(atbl, "stop%d", anum);
            if (!ZENT_CHECK(ast))
            {
                return;
            }
            // Plays at speed 1; a third parameter, which the plain play event takes as speed, is
            // not read here.
            ListPlayState(play, ast);
        }
        break;
    }
    default:
        break;
    }
}

// Sends the event to each object of the given base type, in the order of the scene's base array.
// The sender may be null, as the short form below passes it, and without a scene nothing is sent.
void zEntEventAllOfType(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam, u32 type)
{
    zScene* s = globals.sceneCur;
    if (s == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        xASSERTMSG(b != nullptr, "s->base[i]");
        if (b != nullptr && b->baseType == type)
        {
            zEntEvent(from, fromEvent, b, toEvent, toParam, nullptr, 0, FE_NO);
        }
    }
}

void zEntEventAllOfType(u32 toEvent, u32 type)
{
    zEntEventAllOfType(nullptr, 0, toEvent, nullptr, type);
}

void zEntEventAll(xBase* from, u32 fromEvent, u32 toEvent, f32* toParam)
{
    zScene* s = globals.sceneCur;
    xASSERTMSG(s, "s");
    if (s == nullptr)
    {
        return;
    }
    for (s32 i = 0; i < s->num_base; i++)
    {
        xBase* b = s->base[i];
        xASSERTMSG(b != nullptr, "s->base[i]");
        // Groups are left out of this broadcast, whereas zEntEventAllOfType reaches them when
        // asked for their type.
        if (b != nullptr && b->baseType != eBaseTypeGroup)
        {
            zEntEvent(from, fromEvent, b, toEvent, toParam, nullptr, 0, FE_NO);
        }
    }
}

// A distance of zero or less means the entity is updated wherever it is. The call has no effect
// while there is no update manager, so it must come after that has been created.
void zEntSetUpdateDistance(xEnt* ent, f32 distance)
{
    if (globals.updateMgr == nullptr)
    {
        return;
    }
    if (distance <= 0.0f)
    {
        xUpdateCull_SetCB(globals.updateMgr, ent, xUpdateCull_AlwaysTrueCB, 0);
    }
    else
    {
        // The callback's parameter is a u32, so the squared distance travels as the bit pattern of
        // a float: 10 gives 100.0f, passed as 0x42C80000. Converting it by value would give the
        // callback a different number.
        xUpdateCull_SetCB(globals.updateMgr, ent, xUpdateCull_DistanceSquaredCB,
                          std::bit_cast<u32>(distance * distance));
    }
}

// The widget must really be a shrapnel asset, because the cast takes it as one without looking at
// its type. A null widget, or an asset with no init callback, launches nothing.
void zEntLaunchShrapnel(xEnt* ent, xBase* widget)
{
    if (widget == nullptr)
    {
        return;
    }
    zShrapnelAsset* shrap = reinterpret_cast<zShrapnelAsset*>(widget);
    if (zShrapnelInitCallback cb = zShrapnel_GetInitCB(shrap))
    {
        cb(shrap, ent->model, nullptr, nullptr, nullptr);
    }
}
