/*
 * Plays a designer's animation and sound for an NPC as two separate state machines that share one
 * asset and one clock. Init leaves both finished, so Reset has to arm them before Update has
 * anything to do. Update then moves each through waiting and playing, with an extra looping stage
 * for the animation, and the object sends itself events along the way. HasCompleted is true once
 * both have finished.
 */
#include "zNPCCustomAV.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xRand.h"
#include "xSndGroup.h"
#include "zAnimCustom.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zNPC.h"
#include "zNPCWidgets.h"

namespace
{
// The custom animation's layer of the NPC's model.
xAnimSingle* SingleOf(zNPC::zNPCCommon* npc)
{
    return npc && npc->model && npc->model->Anim ? npc->model->Anim->Single : nullptr;
}

// Zero when there is no animation data, which the playing state takes as already at its end.
f32 DurationOf(const xAnimSingle* s)
{
    return s && s->State && s->State->Data ? s->State->Data->Duration : 0.0f;
}
} // namespace

void zNPCCustomAV::Init(xBase& object, xDynAsset& a, unsigned long size)
{
    auto& av = static_cast<zNPCCustomAV&>(object);
    // With a null asset Update does nothing and HasCompleted is true, so a refused record cannot
    // hold up its user.
    av.asset = nullptr;
    av.movepointAsset = nullptr;
    av.animState = eCUSTOMAVSTATE_Finished;
    av.soundState = eCUSTOMAVSTATE_Finished;
    av.soundGroupHandle = 0;
    av.soundHandle = k_XSNDMGR_INVALID_HANDLE;
    if (zNPCWidgetInit<zNPCCustomAVAsset>(av, a, size, eBaseTypeNPCCustomAV))
    {
        av.asset = reinterpret_cast<const zNPCCustomAVAsset*>(&a);
    }
}

void zNPCCustomAV::Reset()
{
    movepointAsset = nullptr;
    if (!asset)
    {
        animState = soundState = eCUSTOMAVSTATE_Finished;
        return;
    }
    animDelay = asset->animDelay;
    soundDelay = asset->soundDelay;
    animLoopTime = asset->loopTime;
    // A half whose id is 0 has nothing to play and starts out finished, so HasCompleted waits only
    // for the other.
    animState = asset->animID ? eCUSTOMAVSTATE_Waiting : eCUSTOMAVSTATE_Finished;
    soundState = asset->soundGroupID ? eCUSTOMAVSTATE_Waiting : eCUSTOMAVSTATE_Finished;
    // 0 and 1 are not object ids: TurnToTarget reads 0 as no turning, and UsePlayerTarget reads 1
    // as the player.
    if (asset->faceTargetID >= 2)
    {
        xBase* b = zSceneFindObject(asset->faceTargetID);
        // The face target must be a move point; anything else faces nothing.
        xASSERTMSG(b && b->baseType == eBaseTypeMovePoint, "%s: face target 0x%08x is not a move point",
                   "npc:NPC_Custom_AV", asset->faceTargetID);
        movepointAsset = b && b->baseType == eBaseTypeMovePoint ? static_cast<xMovePoint*>(b) : nullptr;
    }
}

// Each half makes at most one state change per call. A null npc is allowed: the animation then
// counts as started and, on the next call, as played.
void zNPCCustomAV::Update(zNPC::zNPCCommon* npc, f32 dt)
{
    if (!asset)
    {
        return;
    }
    xAnimSingle* single = SingleOf(npc);
    switch (animState)
    {
    case eCUSTOMAVSTATE_Waiting:
        // A delay of 0.05 with a dt of 0.02 leaves 0.03, 0.01, then -0.01, so the start falls on
        // the third call; a delay of 0 starts on the first.
        animDelay -= dt;
        if (animDelay <= 0.0f)
        {
            xASSERTMSG(asset->speedMin <= asset->speedMax, "asset->speedMin <= asset->speedMax");
            const f32 speed = xrand_RandomFloatRange(asset->speedMin, asset->speedMax);
            if (npc && npc->model)
            {
                zAnimCustomPlay(asset->animID, npc->model, 0, animLoopTime > 0.0f, asset->animBlendTime, 0.0f, 1.0f);
                // Read again because the earlier pointer was taken before the play call; speed and
                // start time must go to the animation now playing.
                single = SingleOf(npc);
                if (single)
                {
                    single->CurrentSpeed = speed;
                    if (asset->randomStartTime)
                    {
                        single->Time = xrand_RandomFloatRange(0.0f, DurationOf(single));
                    }
                }
            }
            // The state is set before the event goes out, so whatever handles the event already
            // finds the new state.
            animState = eCUSTOMAVSTATE_Playing;
            zEntEvent(this, this, eEventCustomAVAnimStarted);
        }
        break;
    case eCUSTOMAVSTATE_Playing:
        // Without an animation on the model the move counts as played.
        if (!single || single->Time + dt >= DurationOf(single))
        {
            // The loop time starts counting only after the first pass, so 1.5 seconds of animation
            // at normal speed with a loop time of 2 last about 3.5. The finished event marks the
            // end of that first pass; the end of looping sends none.
            animState = animLoopTime > 0.0f ? eCUSTOMAVSTATE_Looping : eCUSTOMAVSTATE_Finished;
            zEntEvent(this, this, eEventCustomAVAnimFinished);
        }
        break;
    case eCUSTOMAVSTATE_Looping:
        animLoopTime -= dt;
        if (animLoopTime <= 0.0f)
        {
            animState = eCUSTOMAVSTATE_Finished;
        }
        break;
    default:
        break;
    }
    switch (soundState)
    {
    case eCUSTOMAVSTATE_Waiting:
        soundDelay -= dt;
        if (soundDelay <= 0.0f)
        {
            soundGroupHandle = xSndMgrGetSoundGroup(asset->soundGroupID);
            soundHandle = xSndMgrPlay(soundGroupHandle, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
            soundState = eCUSTOMAVSTATE_Playing;
            zEntEvent(this, this, eEventCustomAVSoundStarted);
        }
        break;
    case eCUSTOMAVSTATE_Playing:
        // Without waitOnSound the sound half finishes on the update after the start, with no
        // finished event, though the sound may still be heard.
        if (!asset->waitOnSound)
        {
            soundState = eCUSTOMAVSTATE_Finished;
        }
        else if (!xSndMgrIsPlaying(soundHandle))
        {
            soundState = eCUSTOMAVSTATE_Finished;
            zEntEvent(this, this, eEventCustomAVSoundFinished);
        }
        break;
    case eCUSTOMAVSTATE_Looping:
        // Update never puts the sound in this state; finishing it here keeps HasCompleted from
        // waiting forever.
        xFAIL("0");
        soundState = eCUSTOMAVSTATE_Finished;
        break;
    default:
        break;
    }
}

// More than a query: every call made after both halves have finished sends the finished event
// again, so stop asking after the first true.
bool zNPCCustomAV::HasCompleted()
{
    if (animState == eCUSTOMAVSTATE_Finished && soundState == eCUSTOMAVSTATE_Finished)
    {
        zEntEvent(this, this, eEventCustomAVFinished);
        return true;
    }
    return false;
}

bool zNPCCustomAV::TurnToTarget() const
{
    return asset && asset->faceTargetID != 0;
}

bool zNPCCustomAV::UsePlayerTarget() const
{
    return asset && asset->faceTargetID == 1;
}

// Leaves `out` untouched when there is no move point, so the caller should give it a usable value
// first. TurnToTarget can be true in that case, for the player or for an id that did not resolve.
void zNPCCustomAV::GetMovePointTargetPos(xVec3* out) const
{
    xASSERTMSG(movepointAsset, "movepointAsset");
    if (movepointAsset && out)
    {
        if (const xVec3* p = xMovePointGetPos(movepointAsset))
        {
            *out = *p;
        }
    }
}

void zNPCCustomAV_Load(void* record, xDynAsset* asset, u32 size)
{
    if (record && asset)
    {
        zNPCCustomAV::Init(*static_cast<zNPCCustomAV*>(record), *asset, size);
    }
}
