// Animation playback: players, layers, blends and fades, queued and
// default transitions, timed effects, root motion, and evaluation into a
// model instance's bone matrices.

#include "xAnim.h"

#include "iAnim.h"
#include "iMath.h"
#include "iModel.h"
#include "xDebug.h"
#include "xMath.h"
#include "xModel.h"
#include "xMorph.h"
#include "xRand.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// One buffer serves every evaluation in this file, so a pose in it lasts only until the next
// evaluation writes the same set. Two evaluations must not run at the same time.
alignas(16) u8 g_iAnim_workBufferData[XANIM_WORK_BUFFER_SIZE];

// BlendFactor counts seconds since a blend or fade began, and exactly 0 means that none is
// running. A new blend therefore starts at this tiny non-zero value, or Advance would not count
// it.
constexpr f32 kBlendStart = 1e-7f;
// Bounds the stack arrays hasPartner and chosen, so a player must not be given more layers than
// this.
constexpr u32 kMaxSingles = 16;

// A pose set of the work area: 101 rotations then 101 translations.
struct PoseSet
{
    xQuat* q;
    xVec3* t;
};
constexpr u32 kPoseSetBytes = XANIM_MAX_BONES * (sizeof(xQuat) + sizeof(xVec3));
static_assert(5 * kPoseSetBytes <= XANIM_WORK_BUFFER_SIZE);

// Returns pointers into the shared buffer without clearing them. The rotations fill the first
// XANIM_MAX_BONES entries and the translations follow. Callers that may leave some bones unwritten
// must run Identity first.
PoseSet WorkSet(u32 index)
{
    u8* base = g_iAnim_workBufferData + index * kPoseSetBytes;
    return {reinterpret_cast<xQuat*>(base), reinterpret_cast<xVec3*>(base + XANIM_MAX_BONES * sizeof(xQuat))};
}
// The sets are kept apart because their uses nest. While a layer's pose sits in the result or
// upper set, its fading partner is sampled into the partner set, and either sampling may use both
// bilinear sets as scratch. A caller of xAnimFileEval must not pass a bilinear set as output for a
// bilinear file.
enum
{
    kSetResult = 0,
    kSetUpper = 1,
    kSetPartner = 2,
    kSetBilinearA = 3,
    kSetBilinearB = 4
};

// Covers the half-open range from `from` up to but not including `to`.
void Identity(PoseSet s, u32 from, u32 to)
{
    for (u32 i = from; i < to; i++)
    {
        s.q[i] = {{0.0f, 0.0f, 0.0f}, 1.0f};
        s.t[i] = {0.0f, 0.0f, 0.0f};
    }
}

// ---- slots ------------------------------------------------------------------

void ReleaseState(xAnimState* st)
{
    // Only temporary copies belong to the slot that holds them; other states are left alone when a
    // layer lets go of them.
    if (st && (st->Flags & AnimState_Temp))
    {
        xAnimTempStateFree(st);
    }
}

void ReleaseTran(xAnimTransition* t)
{
    if (t && (t->Flags & AnimTransition_Temp))
    {
        xAnimTempTransitionFree(t);
    }
}

// Puts a state into a slot and releases the one it held. A CopyOnEnter state is replaced by a
// temporary copy, so callers must read the slot again afterwards instead of using the pointer they
// passed in. If no copy can be had, the shared state itself goes in.
void SetState(xAnimState** slot, xAnimState* st)
{
    if (st && (st->Flags & AnimState_CopyOnEnter) && !(st->Flags & AnimState_Temp))
    {
        if (xAnimState* copy = xAnimTempStateAlloc(st))
        {
            st = copy;
        }
    }
    xAnimState* old = *slot;
    // Without this test, setting a temporary state into the slot that already holds it would free
    // the record and leave the slot pointing at it.
    if (old == st)
    {
        return;
    }
#ifdef X_DEBUG
    if (st && (st->Flags & AnimState_Temp))
    {
        // TempUsed marks a temporary record as held by a slot. Two slots holding the same one
        // would free it twice, which this catches in debug builds.
        xASSERTMSG(!(st->Flags & AnimState_TempUsed), "state == NULL || !(state->Flags & AnimState_TempUsed)");
        st->Flags |= AnimState_TempUsed;
    }
#endif
    *slot = st;
    ReleaseState(old);
}

// Works as SetState does but makes no copy: the slot takes over a temporary transition and frees
// it when replaced. Code that wants to go on using a transition must take it out of the slot by
// hand, not by setting null.
void SetTran(xAnimTransition** slot, xAnimTransition* t)
{
    xAnimTransition* old = *slot;
    if (old == t)
    {
        return;
    }
#ifdef X_DEBUG
    if (t && (t->Flags & AnimTransition_Temp))
    {
        xASSERTMSG(!(t->Flags & AnimTransition_TempUsed), "tran == NULL || !(tran->Flags & AnimTransition_TempUsed)");
        t->Flags |= AnimTransition_TempUsed;
    }
#endif
    *slot = t;
    ReleaseTran(old);
}

// A missing state or file counts as length 0, so callers must guard their divisions by it.
f32 FileDuration(const xAnimState* st)
{
    return (st && st->Data) ? st->Data->Duration : 0.0f;
}

void* Owner(const xAnimSingle* s)
{
    return s->Play ? s->Play->Object : nullptr;
}

// ---- effects ----------------------------------------------------------------

u32 EffectCall(xAnimSingle* s, u32 code, xAnimActiveEffect* act)
{
    // The codes passed by this file are 1 when an effect starts, 2 on each update while it runs
    // and 3 when it ends. An effect without a callback yields 0.
    xAnimEffect* e = act->Effect;
    return (e && e->Callback) ? e->Callback(code, act, s, Owner(s)) : 0;
}

// The callback's result for code 1 becomes the handle, so the handle is still 0 during that call.
// The record passed then is a local one; the caller copies it into the active list afterwards, so
// a callback must not keep its address.
xAnimActiveEffect EffectStart(xAnimSingle* s, xAnimEffect* e)
{
    xAnimActiveEffect act{};
    act.Effect = e;
    act.Handle = EffectCall(s, 1, &act);
    return act;
}

// The active list is packed from the front and ends at the first entry with a null Effect, or at
// ActiveCount when full. An effect that finds the list full is not stored, so it gets no later
// update or end call.
void EffectInsert(xAnimSingle* s, const xAnimActiveEffect& act)
{
    u32 index = 0;
    while (index < s->ActiveCount && s->ActiveList[index].Effect)
    {
        index++;
    }
    xASSERTMSG(index < s->ActiveCount, "index < count");
    if (index >= s->ActiveCount)
    {
        return;
    }
    s->ActiveList[index] = act;
    // The slot behind the new entry may hold an old record, so the end mark is written again.
    if (index + 1 < s->ActiveCount)
    {
        s->ActiveList[index + 1].Effect = nullptr;
    }
}

u32 ActiveUsed(const xAnimSingle* s)
{
    u32 n = 0;
    while (n < s->ActiveCount && s->ActiveList[n].Effect)
    {
        n++;
    }
    return n;
}

// Moves the last used entry into the gap, so the order is not kept: removing index 0 from A, B, C
// leaves C, B. A loop that removes must look at the same index again.
void ActiveRemove(xAnimSingle* s, u32 index)
{
    const u32 used = ActiveUsed(s);
    if (index >= used)
    {
        return;
    }
    s->ActiveList[index] = s->ActiveList[used - 1];
    s->ActiveList[used - 1].Effect = nullptr;
}

void ActiveClear(xAnimSingle* s)
{
    for (u32 i = 0; i < s->ActiveCount; i++)
    {
        s->ActiveList[i] = {};
    }
}

bool IsActive(const xAnimSingle* s, const xAnimEffect* e)
{
    for (u32 i = 0; i < s->ActiveCount && s->ActiveList[i].Effect; i++)
    {
        if (s->ActiveList[i].Effect == e)
        {
            return true;
        }
    }
    return false;
}

// Entry effects of the state (at a transition or its first update).
void EffectSingleStart(xAnimSingle* s)
{
    if (!s->State)
    {
        return;
    }
    // The loop stops at the first effect that is not yet due, which relies on the list being
    // sorted by StartTime. The test is strict: on entry at 0.5 an effect at 0.2 is handled here,
    // while one at exactly 0.5 is left for EffectSingleRun, whose test includes equality, so it
    // does not fire twice.
    xAnimEffect* e = s->State->Effects;
    for (; e && e->StartTime < s->Time; e = e->Next)
    {
        if (!(e->Flags & AnimEffect_Enabled))
        {
            continue;
        }
        // Catch-up effects fire even though the layer entered past their start. If their end has
        // passed too, they get the start and end calls together and are not stored.
        if (e->Flags & AnimEffect_CatchUp)
        {
            xAnimActiveEffect act = EffectStart(s, e);
            if (e->Flags & AnimEffect_Duration)
            {
                if (e->EndTime <= s->Time)
                {
                    EffectCall(s, 3, &act);
                }
                else
                {
                    EffectInsert(s, act);
                }
            }
            else if (e->Flags & AnimEffect_Persistent)
            {
                EffectInsert(s, act);
            }
        }
        else if ((e->Flags & AnimEffect_Duration) && !(e->Flags & AnimEffect_NoMidStart) && e->EndTime > s->Time)
        {
            // Without catch-up, only an effect whose span is still open is started late: a span of
            // 0.2 to 0.8 entered at 0.5 starts now. Effects without a duration that were passed
            // over stay silent.
            EffectInsert(s, EffectStart(s, e));
        }
    }
    // The cursor marks the first effect not yet reached. EffectSingleRun goes on from it and
    // EffectSingleStop uses it to find what was missed.
    s->Effect = e;
}

// Effects reached after an advance.
void EffectSingleRun(xAnimSingle* s)
{
    xAnimEffect* e = s->Effect;
    for (; e && e->StartTime <= s->Time; e = e->Next)
    {
        if (!(e->Flags & AnimEffect_Enabled))
        {
            continue;
        }
        // A persistent effect survives a loop while the cursor goes back to the start, so it is
        // met again while still running and must not start a second time.
        if ((e->Flags & AnimEffect_Persistent) && IsActive(s, e))
        {
            continue;
        }
        xAnimActiveEffect act = EffectStart(s, e);
        // A span that lies wholly within one step gets its start and end at once. Storing it would
        // add an update call after its end.
        if ((e->Flags & AnimEffect_Duration) && e->EndTime <= s->Time)
        {
            EffectCall(s, 3, &act);
        }
        else if (e->Flags & (AnimEffect_Duration | AnimEffect_Persistent))
        {
            EffectInsert(s, act);
        }
    }
    s->Effect = e;
}

// Updates running effects; stops those whose end is reached.
void EffectSingleDuration(xAnimSingle* s)
{
    // Runs after the time has settled, so an effect started earlier in the same update also gets
    // its first update call here. The index stays put after a removal because ActiveRemove moves
    // another entry into that place.
    u32 i = 0;
    while (i < s->ActiveCount && s->ActiveList[i].Effect)
    {
        xAnimActiveEffect& act = s->ActiveList[i];
        if ((act.Effect->Flags & AnimEffect_Persistent) || act.Effect->EndTime > s->Time)
        {
            EffectCall(s, 2, &act);
            i++;
        }
        else
        {
            EffectCall(s, 3, &act);
            ActiveRemove(s, i);
        }
    }
}

// The state wraps round: effects up to the end, then from the start.
void EffectSingleLoop(xAnimSingle* s)
{
    // The caller has set Time to the file's end, so this run fires what was left between the
    // cursor and the end before anything is rewound.
    EffectSingleRun(s);
    u32 i = 0;
    while (i < s->ActiveCount && s->ActiveList[i].Effect)
    {
        // Persistent effects carry on across the wrap; the others end here even if their EndTime
        // lies beyond the file's length.
        if (s->ActiveList[i].Effect->Flags & AnimEffect_Persistent)
        {
            i++;
            continue;
        }
        EffectCall(s, 3, &s->ActiveList[i]);
        ActiveRemove(s, i);
    }
    // Rewinds the cursor to the first effect at or after 0. Effects with a negative StartTime are
    // passed over, so a wrap does not bring them back.
    xAnimEffect* e = s->State ? s->State->Effects : nullptr;
    while (e && e->StartTime < 0.0f)
    {
        e = e->Next;
    }
    s->Effect = e;
}

// The state stops: running effects end, fire-on-stop effects not yet
// reached fire.
void EffectSingleStop(xAnimSingle* s)
{
    // A LastTime of -1 marks a state that was set but not yet updated. Its entry effects have not
    // started, so there is nothing to end and the fire-on-stop effects stay silent too.
    if (!s->State || s->LastTime == -1.0f)
    {
        return;
    }
    for (u32 i = 0; i < s->ActiveCount && s->ActiveList[i].Effect; i++)
    {
        xAnimActiveEffect& act = s->ActiveList[i];
        if (act.Effect->Flags & (AnimEffect_Duration | AnimEffect_Persistent))
        {
            EffectCall(s, 3, &act);
        }
    }
    ActiveClear(s);
    // The cursor separates effects already reached from those still ahead, so one that has fired
    // is not fired again on stop. Setting the cursor to null below, with the list cleared, makes a
    // second stop do nothing.
    for (xAnimEffect* e = s->Effect; e; e = e->Next)
    {
        if ((e->Flags & AnimEffect_Enabled) && (e->Flags & AnimEffect_FireOnStop))
        {
            xAnimActiveEffect act = EffectStart(s, e);
            if (e->Flags & AnimEffect_Duration)
            {
                EffectCall(s, 3, &act);
            }
        }
    }
    s->Effect = nullptr;
}

// ---- root motion ------------------------------------------------------------

const xAnimPhysicsData* Physics(const xAnimSingle* s)
{
    // Root motion exists only for files with an extract flag; callers treat null as no motion.
    const xAnimFile* f = s->State ? s->State->Data : nullptr;
    return (f && (f->FileFlags & AnimFile_ExtractMask)) ? f->PhysicsData : nullptr;
}

// Adds the position at time t, so a SubPhysics at the start of a stretch and this at its end leave
// the displacement between them. Going from 0.2 to 0.5 gives P(0.5) - P(0.2).
void AddPhysics(xAnimSingle* s, f32 t)
{
    const xAnimPhysicsData* phys = Physics(s);
    if (!phys)
    {
        return;
    }
    xVec3 tran{};
    f32 yaw = 0.0f;
    xAnimPhysicsEval(phys, t, &tran, &yaw);
    s->PhysDisp.x += tran.x;
    s->PhysDisp.y += tran.y;
    s->PhysDisp.z += tran.z;
    // Turns everything gathered so far by the negated yaw at t, so the displacement is given
    // relative to the heading at the end of the stretch. Both new values are worked out before
    // either is stored, since each needs the old x and z.
    if (yaw != 0.0f)
    {
        const f32 c = icos(-yaw);
        const f32 sn = isin(-yaw);
        const f32 x = s->PhysDisp.x * c + s->PhysDisp.z * sn;
        const f32 z = -s->PhysDisp.x * sn + s->PhysDisp.z * c;
        s->PhysDisp.x = x;
        s->PhysDisp.z = z;
    }
    s->YawDisp += yaw;
    // The flag is set only here, so readers can tell a layer without root motion from one that
    // stood still.
    s->SingleFlags |= AnimSingle_PhysValid;
}

// Root motion counts from here: the negated position at time t.
void SubPhysics(xAnimSingle* s, f32 t)
{
    const xAnimPhysicsData* phys = Physics(s);
    if (!phys)
    {
        return;
    }
    xVec3 tran{};
    f32 yaw = 0.0f;
    xAnimPhysicsEval(phys, t, &tran, &yaw);
    s->PhysDisp.x -= tran.x;
    s->PhysDisp.y -= tran.y;
    s->PhysDisp.z -= tran.z;
    s->YawDisp -= yaw;
}

// ---- layers -----------------------------------------------------------------

void EndPartner(xAnimSingle* s)
{
    xAnimSingle* bl = s->Blend;
    if (bl && bl->State)
    {
        // The effects must end before the state is dropped, because EffectSingleStop does nothing
        // on a layer without a state. The Tran slot is left to the caller.
        EffectSingleStop(bl);
        SetState(&bl->State, nullptr);
        s->BlendFactor = 0.0f;
    }
}

// The layer's state moves to its partner for a cross-fade.
void MoveToPartner(xAnimSingle* s)
{
    // Needs a partner that holds no state, which TakeTransition ensures with EndPartner. With no
    // state on the layer the partner stays empty, and the new state then fades in over the layers
    // below.
    xAnimSingle* bl = s->Blend;
    if (!s->State)
    {
        return;
    }
    xASSERTMSG(bl->ActiveCount == s->ActiveCount, "bl->ActiveCount == single->ActiveCount");
    // The pointer moves without SetState, so ownership passes over with no copy and no release.
    // Nulling the layer's own slot at the end completes the move; otherwise the next SetState
    // would free a temporary state the partner is using.
    bl->State = s->State;
    bl->Time = s->Time;
    bl->CurrentSpeed = s->CurrentSpeed;
    bl->BilinearLerp[0] = s->BilinearLerp[0];
    bl->BilinearLerp[1] = s->BilinearLerp[1];
    // The cursor and the running effects go along too, so the outgoing state's effects keep
    // running during the blend. The layer's list is then emptied without end calls.
    bl->Effect = s->Effect;
    bl->LastTime = s->LastTime;
    const u32 n = bl->ActiveCount < s->ActiveCount ? bl->ActiveCount : s->ActiveCount;
    for (u32 i = 0; i < n; i++)
    {
        bl->ActiveList[i] = s->ActiveList[i];
    }
    ActiveClear(s);
    s->State = nullptr;
}

// Works out where the destination starts. It reads the layer's current state and time, so it must
// run before either changes.
f32 TransitionTimeInit(const xAnimSingle* s, const xAnimTransition* t)
{
    const xAnimState* src = s->State;
    const xAnimState* dst = t->Dest;
    const f32 srcDur = FileDuration(src);
    const f32 dstDur = FileDuration(dst);
    f32 time = s->Time;
    switch (t->Flags & AnimTransition_TimeMask)
    {
    case AnimTransition_TimeKeep:
    case AnimTransition_TimeScale:
    {
        if ((t->Flags & AnimTransition_TimeMask) == AnimTransition_TimeScale)
        {
            // Keeps the relative position: 0.5 in a file of 2.0 becomes 0.25 in one of 1.0. If
            // just one of the two files is reversed, the result is then mirrored to 0.75.
            time = srcDur > 0.0f ? time * dstDur / srcDur : 0.0f;
        }
        const bool srcRev = src && src->Data && (src->Data->FileFlags & AnimFile_Reverse);
        const bool dstRev = dst->Data && (dst->Data->FileFlags & AnimFile_Reverse);
        if (srcRev != dstRev)
        {
            time = dstDur - time;
        }
        return time;
    }
    case AnimTransition_TimeMirror:
        // Starts as far from the end as the source is from its start: 0.5 of 2.0 gives 0.75 of
        // 1.0. A source of no length starts the destination at its end.
        return srcDur > 0.0f ? (1.0f - time / srcDur) * dstDur : dstDur;
    default:
        // A random start applies only if the transition names no start time of its own.
        if (t->DestTime == 0.0f && (dst->Flags & AnimState_RandomStart))
        {
            return xurand() * dstDur;
        }
        return t->DestTime;
    }
}

// Enters the transition's destination on the layer (the previous state
// has already left it).
void EnterState(xAnimPlay* play, xAnimSingle* s, xAnimTransition* t, bool blending, f32 time)
{
    // The slot is read back because a CopyOnEnter state is entered as a copy. Speed, effects and
    // callbacks must work on the record the layer really holds, not on t->Dest.
    SetState(&s->State, t->Dest);
    xAnimState* st = s->State;
    s->Time = time;
    // Any value but -1 tells SingleUpdate that the entry effects, started below, must not be
    // started again.
    s->LastTime = time;
    s->CurrentSpeed = st->Speed;
    s->BilinearLerp[0] = s->BilinearLerp[1] = 0.0f;
    // Drops whatever was queued on the layer. If `t` itself came from this slot, the caller must
    // have taken it out first, or a temporary `t` would be freed here while still needed below.
    SetTran(&s->Sync, nullptr);
    if (blending && (t->Flags & AnimTransition_HoldSpeed))
    {
        // The new state stands still while it blends in; SingleUpdate restores its speed when the
        // blend ends.
        s->CurrentSpeed = 0.0f;
    }
    // Root motion of the new state counts from its entry point, so starting in the middle of a
    // file causes no jump.
    SubPhysics(s, time);
    EffectSingleStart(s);
    if (st->BeforeEnter)
    {
        st->BeforeEnter(play, st, play->Object);
    }
    if (t->Callback)
    {
        t->Callback(t, s, play->Object);
    }
}

// Replaces the layer's state by the transition's destination, starting a
// cross-fade when the transition blends and the layer has a partner.
void TakeTransition(xAnimPlay* play, xAnimSingle* s, xAnimTransition* t)
{
    // Has to come first, as the steps below move or stop the source state.
    const f32 time = TransitionTimeInit(s, t);
    // A layer blends two states at most. Interrupting a running blend drops its older state, and
    // the current one becomes the source of the new blend.
    EndPartner(s);
    bool blending = false;
    if (t->BlendRecip != 0.0f && s->Blend)
    {
        MoveToPartner(s);
        // The Tran slot owns the transition for as long as the blend lasts. On a plain cut no slot
        // takes it, so it is released at the end of this function, after EnterState has read it
        // for the last time.
        SetTran(&s->Tran, t);
        s->BlendFactor = kBlendStart;
        blending = true;
    }
    else
    {
        EffectSingleStop(s);
        SetTran(&s->Tran, nullptr);
    }
    EnterState(play, s, t, blending, time);
    if (!blending)
    {
        ReleaseTran(t);
    }
}

void WrapOrClamp(xAnimSingle* s)
{
    const f32 d = FileDuration(s->State);
    if (s->Time <= d)
    {
        return;
    }
    if ((s->State->Flags & AnimState_EndMask) == AnimState_EndLoop)
    {
        // Takes the remainder, so 1.2 in a file of 1.0 goes on at 0.2. A step spanning several
        // lengths still counts as a single wrap. The length test keeps an empty file from dividing
        // by zero.
        const f32 wrapped = d > 0.0f ? xfmod(s->Time, d) : 0.0f;
        // Time stands at the end while the loop effects run, since they fire up to Time. The
        // motion up to the end is then banked, and the next AddPhysics adds the position at the
        // wrapped time: from 0.9 to 1.2 in a file of 1.0 that is P(1.0) - P(0.9) + P(0.2), turned
        // by any yaw.
        s->Time = d;
        EffectSingleLoop(s);
        AddPhysics(s, d);
        s->Time = wrapped;
    }
    else
    {
        s->Time = d;
        // Any other end mode holds the last frame.
        s->CurrentSpeed = 0.0f;
    }
}

// The state's time is scaled by its speed but the blend runs in plain seconds, so a held or slow
// state still blends at the normal rate. The partner moves by the same step at its own speed.
void Advance(xAnimSingle* s, f32 step)
{
    s->Time += step * s->CurrentSpeed;
    if (s->BlendFactor != 0.0f)
    {
        s->BlendFactor += step;
    }
    WrapOrClamp(s);
    EffectSingleRun(s);
    xAnimSingle* bl = s->Blend;
    if (bl && bl->State)
    {
        bl->Time += step * bl->CurrentSpeed;
        WrapOrClamp(bl);
        EffectSingleRun(bl);
    }
}

// Splits dt at up to two points: where a running blend or fade ends and where a transition is due.
// Each part is advanced on its own, so effects, speeds and motion change at the right moment and
// not at the end of the frame. Displacement is gathered afresh on each call.
void SingleUpdate(xAnimPlay* play, xAnimSingle* s, f32 dt)
{
    s->PhysDisp = {0.0f, 0.0f, 0.0f};
    s->YawDisp = 0.0f;
    s->SingleFlags &= ~AnimSingle_PhysValid;
    if (!s->State)
    {
        return;
    }
    // The state was put in by xAnimPlaySetState, which leaves its entry effects to this first
    // update.
    if (s->LastTime == -1.0f)
    {
        EffectSingleStart(s);
    }
    s->LastTime = s->Time;
    xAnimSingle* bl = s->Blend;
    if (bl && bl->State)
    {
        if (bl->LastTime == -1.0f)
        {
            EffectSingleStart(bl);
        }
        bl->LastTime = bl->Time;
    }
    xAnimState* st = s->State;
    const f32 d = FileDuration(st);
    // The time the layer would reach if nothing interrupted the step; the transition points below
    // are compared with it.
    const f32 e = s->Time + dt * s->CurrentSpeed;
    SubPhysics(s, s->LastTime);

    // A transition due in this step splits dt.
    xAnimTransition* pending = nullptr;
    f32 after = 0.0f;
    const f32 speed = s->CurrentSpeed;
    // Converts animation time past a point back into seconds. At time 0.9, speed 2 and dt 0.3 the
    // end is 1.5, so a point at 1.0 leaves 0.25 seconds for the next state and 0.05 before it. At
    // speed 0 the whole step goes to the next state.
    auto afterPoint = [&](f32 point) { return speed != 0.0f ? (e - point) / speed : dt; };
    if (s->Sync)
    {
        xAnimTransition* t = s->Sync;
        if (t->SrcTime > 0.0f)
        {
            // A queued point beyond the file's length counts as its end, or it would not be
            // reached.
            const f32 at = t->SrcTime < d ? t->SrcTime : d;
            if (s->Time <= at && at <= e)
            {
                pending = t;
                after = afterPoint(at);
            }
            else if (s->Time <= at + d && at + d <= e)
            {
                pending = t;
                // The point lies past the wrap. From 0.9 in a file of 1.0 with a step of 0.3, a
                // point at 0.1 is met at 1.1, leaving 0.1 for the next state.
                after = afterPoint(at + d);
            }
        }
        else if (!(bl && bl->State))
        {
            // A queued transition without a source time was only waiting for the running blend, so
            // it goes as soon as the partner is free and gets the whole step.
            pending = t;
            after = dt;
        }
    }
    else
    {
        const u32 mode = st->Flags & AnimState_EndMask;
        if (mode == AnimState_EndTransition || mode == AnimState_EndTransitionSelf)
        {
            xASSERTMSG(st->Default, "'%s' end transition to nowhere", st->Name ? st->Name : "");
            if (st->Default)
            {
                xAnimTransition* first = st->Default->T;
                f32 at = first->SrcTime;
                // The first default entry alone sets the moment, even if a later entry is then
                // chosen. A source time of 0, or one past the end, means the end of the file.
                if (at == 0.0f || at > d)
                {
                    at = d;
                }
                const bool waits = (first->Flags & AnimTransition_WaitBlend) && bl && bl->State;
                if (e >= at && !waits)
                {
                    for (xAnimTransitionList* l = st->Default; l; l = l->Next)
                    {
                        // The first entry that has no condition, or whose condition holds, wins.
                        // If none holds, the first is taken regardless, so the state does not get
                        // stuck at its end.
                        if (!l->T->Conditional || l->T->Conditional(l->T, s, play->Object))
                        {
                            pending = l->T;
                            break;
                        }
                    }
                    if (!pending)
                    {
                        std::fprintf(stderr, "State \"%s\" no default conditionals true!\n", st->Name ? st->Name : "");
                        pending = first;
                    }
                    // If the point was already behind the layer, for example after waiting for a
                    // blend, the whole step goes to the new state.
                    after = s->Time < at ? afterPoint(at) : dt;
                }
            }
        }
    }
    if (after > dt)
    {
        after = dt;
    }
    f32 before = dt - after;
    if (before < 0.0f)
    {
        before = 0.0f;
    }

    // Does a blend or fade end within this step?
    bool blendEnd = false;
    f32 excess = 0.0f;
    if (s->BlendFactor != 0.0f)
    {
        // Without a transition in the Tran slot, a running factor means that the state is fading
        // out.
        const f32 r = s->Tran ? s->Tran->BlendRecip : st->FadeRecip;
        // With a reciprocal of 4 the blend lasts 0.25 seconds: a factor of 0.2 plus a step of 0.1
        // overshoots by 0.05, so 0.05 is run before the end and 0.05 after it. A reciprocal of 0
        // fails this test, so the division below is not reached with it.
        if (r * (s->BlendFactor + before) > 1.0f)
        {
            blendEnd = true;
            excess = s->BlendFactor + before - 1.0f / r;
            if (excess > before)
            {
                excess = before;
            }
            if (excess < 0.0f)
            {
                excess = 0.0f;
            }
            before -= excess;
        }
    }

    Advance(s, before);

    if (blendEnd)
    {
        s->BlendFactor = 0.0f;
        // The held speed is restored before the excess is run, so the state already moves in the
        // rest of the step. The flag must be read before the Tran slot is emptied, which may free
        // the transition.
        if (s->Tran && (s->Tran->Flags & AnimTransition_HoldSpeed))
        {
            s->CurrentSpeed = s->State->Speed;
        }
        if (bl && bl->State)
        {
            EffectSingleStop(bl);
            SetState(&bl->State, nullptr);
            SetTran(&s->Tran, nullptr);
        }
        else if (s->Tran)
        {
            SetTran(&s->Tran, nullptr);
        }
        else
        {
            // A fade-out ended: the layer goes idle.
            EffectSingleStop(s);
            // The layer has no state from here on, and advancing the excess would read it, so the
            // update ends here.
            SetState(&s->State, nullptr);
            return;
        }
        Advance(s, excess);
    }

    if (pending)
    {
        if (s->Sync == pending)
        {
            // Emptied by hand so that EnterState, which clears this slot, does not free the
            // transition being taken. In debug builds the used mark goes as well, or SetTran would
            // report it when the transition moves to the Tran slot.
            s->Sync = nullptr; // taken out of its slot; owned here now
#ifdef X_DEBUG
            pending->Flags &= ~AnimTransition_TempUsed;
#endif
        }
        // Closes the outgoing state's motion at the switch; EnterState then opens the new state's.
        // Swapping the two would measure the old stretch with the new file.
        AddPhysics(s, s->Time);
        TakeTransition(play, s, pending);
        // The rest of the step belongs to the new state and also counts towards its blend.
        Advance(s, after);
    }

    // The state may have changed above, so it is read again. A fade-out begins only when no blend
    // or fade is running.
    st = s->State;
    if (st && !s->Tran && s->BlendFactor == 0.0f && (st->Flags & AnimState_EndMask) == AnimState_EndFade)
    {
        const f32 dur = FileDuration(st);
        // Normally the fade ends together with the file: with a length of 2.0 and a FadeRecip of 4
        // it begins once Time passes 1.75. With FadeAfterEnd it waits for the end and fades the
        // held last frame.
        const bool start =
            (st->Flags & AnimState_FadeAfterEnd) ? s->Time >= dur : (dur - s->Time) * st->FadeRecip < 1.0f;
        if (start)
        {
            s->BlendFactor = kBlendStart;
        }
    }

    EffectSingleDuration(s);
    if (bl && bl->State)
    {
        EffectSingleDuration(bl);
    }
    AddPhysics(s, s->Time);
}

// ---- evaluation -------------------------------------------------------------

u32 FileBones(const xAnimFile* f, u32 flags)
{
    // The number of bones an evaluation with these flags writes: for 30 bones it is 30, or 1 with
    // FirstBone, or 29 with SkipRoot. Morph files have no bones.
    if (!f || (f->FileFlags & AnimFile_Morph))
    {
        return 0;
    }
    if (flags & iAnimEvalFirstBone)
    {
        return f->BoneCount ? 1 : 0;
    }
    if (flags & iAnimEvalSkipRoot)
    {
        return f->BoneCount ? f->BoneCount - 1u : 0;
    }
    return f->BoneCount;
}

// One raw animation of a file into `n` bones; a raw with more bones than
// the file's first (a grid of mixed files) is reported and not evaluated.
void SampleRaw(void* raw, f32 time, u32 flags, u32 n, xVec3* tran, xQuat* quat)
{
    u32 bones = iAnimBoneCount(raw);
    if (flags & iAnimEvalFirstBone)
    {
        bones = bones ? 1 : 0;
    }
    else if ((flags & iAnimEvalSkipRoot) && bones)
    {
        bones--;
    }
    // The output arrays are sized for `n` bones, so a larger raw animation would write past them.
    // Returning leaves the output as it was.
    if (bones > n)
    {
        xFAIL("raw animation with %u bones in a file of %u", bones, n);
        return;
    }
    iAnimEval(raw, time, flags, tran, quat);
}

// Layer pose into bones from 1 of `set`, over `bones` bones.
void SingleEval(xAnimSingle* s, PoseSet set, u32 bones)
{
    // Bones that the file does not cover keep the identity pose, as does the whole layer when it
    // has no file. `set` must be neither the partner set nor a bilinear one, as both are used
    // below.
    Identity(set, 0, XANIM_MAX_BONES);
    xAnimFile* file = s->State ? s->State->Data : nullptr;
    if (!file || bones <= 1)
    {
        return;
    }
    // The root is left out: the output starts at index 1 and SkipRoot makes the file's second bone
    // the first one written.
    xAnimFileEval(file, s->Time, s->BilinearLerp, iAnimEvalSkipRoot, set.t + 1, set.q + 1);
    xAnimSingle* bl = s->Blend;
    if (bl && bl->State && bl->State->Data)
    {
        PoseSet p = WorkSet(kSetPartner);
        Identity(p, 0, XANIM_MAX_BONES);
        xAnimFileEval(bl->State->Data, bl->Time, bl->BilinearLerp, iAnimEvalSkipRoot, p.t + 1, p.q + 1);
        const xAnimTransition* t = s->Tran;
        // The outgoing pose is the first input and the layer's own the second, and the result
        // replaces the layer's pose. This whole cross-fade happens here, so xAnimPlayEval does not
        // weight it again.
        iAnimBlend(s->BlendFactor, t ? t->BlendRecip : 1.0f, t ? t->BlendOffset : nullptr, nullptr, bones - 1, p.t + 1,
                   p.q + 1, set.t + 1, set.q + 1, set.t + 1, set.q + 1);
    }
}

// The product a * b, built in a local first so that `o` may be one of the inputs, as it is in
// xAnimPlayEval.
void QuatMulLocal(xQuat* o, const xQuat& a, const xQuat& b)
{
    const xQuat r = {{a.s * b.v.x + a.v.x * b.s + a.v.y * b.v.z - a.v.z * b.v.y,
                      a.s * b.v.y - a.v.x * b.v.z + a.v.y * b.s + a.v.z * b.v.x,
                      a.s * b.v.z + a.v.x * b.v.y - a.v.y * b.v.x + a.v.z * b.s},
                     a.s * b.s - a.v.x * b.v.x - a.v.y * b.v.y - a.v.z * b.v.z};
    *o = r;
}
} // namespace

// This points at the same memory as the pose sets, so anything written through it overwrites them.
u8* g_iAnim_workBuffer = g_iAnim_workBufferData;

// Samples a file at `time`, held within 0 and Duration. A bilinear file holds a grid of raw
// animations, and up to four neighbours are blended by the two coordinates. On an early return the
// outputs stay untouched, so the caller has to fill them beforehand.
void xAnimFileEval(xAnimFile* file, f32 time, const f32* bilinear, u32 flags, xVec3* tran, xQuat* quat)
{
    xASSERTMSG(file, "data");
    if (!file || (file->FileFlags & AnimFile_Morph) || !file->RawData)
    {
        return;
    }
    // A file with more bones than a pose set holds is not evaluated.
    const u32 n = FileBones(file, flags);
    if (file->BoneCount > XANIM_MAX_BONES)
    {
        xFAIL("animation file with %u bones: at most %u are evaluated", u32(file->BoneCount), XANIM_MAX_BONES);
        return;
    }
    if (time < 0.0f)
    {
        time = 0.0f;
    }
    if (time > file->Duration)
    {
        time = file->Duration;
    }
    const f32 raw = xAnimFileRawTime(file, time);
    const u32 w = file->NumAnims[0];
    const u32 h = file->NumAnims[1];
    // The grid sizes are tested before `split`, which subtracts 1 from an unsigned count and would
    // wrap round on 0.
    if (!bilinear || !(file->FileFlags & AnimFile_Bilinear) || w == 0 || h == 0)
    {
        SampleRaw(file->RawData[0], raw, flags, n, tran, quat);
        return;
    }
    // Turns a coordinate into two neighbours and a fraction: 1.25 with a count of 3 gives 1, 2 and
    // 0.25. At the upper edge, 2.0 gives 2, 2 and 0, so no index leaves the grid. The negated test
    // also turns a NaN into 0.
    auto split = [](f32 v, u32 count, u32* i0, u32* i1, f32* f) {
        const f32 maxv = f32(count - 1);
        if (!(v >= 0.0f))
        {
            v = 0.0f;
        }
        if (v > maxv)
        {
            v = maxv;
        }
        *i0 = u32(v);
        *f = v - f32(*i0);
        *i1 = (*i0 + 1 < count) ? *i0 + 1 : *i0;
    };
    u32 x0, x1, y0, y1;
    f32 fx, fy;
    split(bilinear[0], w, &x0, &x1, &fx);
    split(bilinear[1], h, &y0, &y1, &fy);
    PoseSet a = WorkSet(kSetBilinearA);
    PoseSet b = WorkSet(kSetBilinearB);
    auto raws = [&](u32 x, u32 y) { return file->RawData[x + y * w]; };
    SampleRaw(raws(x0, y0), raw, flags, n, tran, quat);
    // A zero fraction skips its samples, so a coordinate that falls on a grid point costs a single
    // evaluation.
    if (fx != 0.0f)
    {
        SampleRaw(raws(x1, y0), raw, flags, n, a.t, a.q);
        iAnimBlend(fx, 1.0f, nullptr, nullptr, n, tran, quat, a.t, a.q, tran, quat);
    }
    if (fy != 0.0f)
    {
        // Set A can be used again because the first row has already been blended into the output.
        // The second row is built in it and then mixed in by the other fraction.
        SampleRaw(raws(x0, y1), raw, flags, n, a.t, a.q);
        if (fx != 0.0f)
        {
            SampleRaw(raws(x1, y1), raw, flags, n, b.t, b.q);
            iAnimBlend(fx, 1.0f, nullptr, nullptr, n, a.t, a.q, b.t, b.q, a.t, a.q);
        }
        iAnimBlend(fy, 1.0f, nullptr, nullptr, n, tran, quat, a.t, a.q, tran, quat);
    }
}

void xAnimCalcPhysicsData(xAnimFile* file, xAnimFile* nextFile)
{
    if (!file || !file->RawData || (file->FileFlags & AnimFile_Morph))
    {
        return;
    }
    // Only the first raw animation of the following file is used, and only if that file is not a
    // morph file.
    void* nextRaw =
        (nextFile && nextFile->RawData && !(nextFile->FileFlags & AnimFile_Morph)) ? nextFile->RawData[0] : nullptr;
    file->PhysicsData = iAnimSKBCalcPhysics(file->RawData, s32(file->NumAnims[0]) * file->NumAnims[1], nextRaw,
                                            file->FileFlags, gxAnimUseGrowAlloc != 0);
}

// ---- pool ---------------------------------------------------------------------

namespace
{
// Must match the layout made by LayoutItem. Two layers, one partner and 4 effects need one player,
// 3 layer records and 12 active entries.
u32 ItemSize(u32 singles, u32 partners, u32 effects)
{
    return u32(sizeof(xAnimPlay) + (singles + partners) * (sizeof(xAnimSingle) + effects * sizeof(xAnimActiveEffect)));
}

// Clearing the record also clears its Blend pointer, so LayoutItem links partners only after the
// layers have been reset.
void ResetSingle(xAnimSingle* s, xAnimPlay* play, xAnimActiveEffect* active, u32 count)
{
    std::memset(s, 0, sizeof(*s));
    s->Play = play;
    s->ActiveList = active;
    s->ActiveCount = count;
    s->LastTime = -1.0f;
    for (u32 i = 0; i < count; i++)
    {
        active[i] = {};
    }
}

// Lays out one pool item: player, layers, partners, active arrays.
void LayoutItem(xAnimPlay* play, u32 singles, const bool* hasPartner, u32 effects)
{
    u32 partners = 0;
    for (u32 i = 0; i < singles; i++)
    {
        partners += hasPartner[i] ? 1 : 0;
    }
    // The arrays follow the player in one block: the layers, then the partners, then the active
    // entries, handed out in that same order. Nothing inside is allocated on its own, so freeing
    // the pool item frees it all.
    auto* layers = reinterpret_cast<xAnimSingle*>(play + 1);
    xAnimSingle* partner = layers + singles;
    auto* active = reinterpret_cast<xAnimActiveEffect*>(partner + partners);
    play->NumSingle = u16(singles);
    play->BoneCount = 0;
    play->Single = layers;
    play->Object = nullptr;
    play->Table = nullptr;
    play->ModelInst = nullptr;
    play->BeforeAnimMatrices = nullptr;
    for (u32 i = 0; i < singles; i++)
    {
        ResetSingle(&layers[i], play, active, effects);
        active += effects;
    }
    for (u32 i = 0; i < singles; i++)
    {
        if (hasPartner[i])
        {
            ResetSingle(partner, play, active, effects);
            active += effects;
            layers[i].Blend = partner++;
        }
    }
}
} // namespace

// Sets up a pool of players of one shape. Bit i of blendFlags gives layer i a partner, so 1 lets
// only the first layer cross-fade. On failure the pool is left as it was, and nothing is handed to
// xMemPoolSetup.
void xAnimPoolInit(xMemPool* pool, u32 count, u32 singles, u32 blendFlags, u32 effectMax)
{
    xASSERTMSG(singles >= 1 && singles <= kMaxSingles, "1 <= singles <= 16");
    if (!pool || count == 0 || singles == 0 || singles > kMaxSingles)
    {
        return;
    }
    // Rounds up to an even number, so asking for 5 effects gives each layer 6.
    effectMax += effectMax & 1;
    bool hasPartner[kMaxSingles] = {};
    u32 partners = 0;
    for (u32 i = 0; i < singles; i++)
    {
        hasPartner[i] = (blendFlags >> i) & 1;
        partners += hasPartner[i] ? 1 : 0;
    }
    const u32 size = ItemSize(singles, partners, effectMax);
    if (size > 0xFFFF)
    {
        xFAIL("animation player of %u bytes does not fit a pool item", size);
        return;
    }
    void* buffer = xMemAlloc(gActiveHeap, count * size, 8, eMemMgrTag_Anim, 0, __FILE_NAME__, __FUNCTION__, __LINE__);
    if (!buffer || buffer == XMEM_ZERO_SIZE_PTR)
    {
        return;
    }
    // The first item must be laid out before the pool is set up, because xAnimPoolCB reads the
    // shape of all the others from it.
    LayoutItem(static_cast<xAnimPlay*>(buffer), singles, hasPartner, effectMax);
    xMemPoolSetup(pool, buffer, offsetof(xAnimPlay, Next), 0, xAnimPoolCB, size, count, count / 2);
}

void xAnimPoolCB(xMemPool* pool, void* item)
{
    // The first item acts as the template: its layer count, effect count and partner links
    // describe the whole pool. It is laid out already, so only its Pool pointer is set here.
    auto* first = static_cast<xAnimPlay*>(pool->Buffer);
    auto* play = static_cast<xAnimPlay*>(item);
    const u32 singles = first->NumSingle;
    const u32 effects = first->Single[0].ActiveCount;
    bool hasPartner[kMaxSingles] = {};
    for (u32 i = 0; i < singles && i < kMaxSingles; i++)
    {
        hasPartner[i] = first->Single[i].Blend != nullptr;
    }
    if (play != first)
    {
        LayoutItem(play, singles, hasPartner, effects);
    }
    play->Pool = pool;
}

// Returns null if the pool has no buffer or yields no item, so callers must check.
xAnimPlay* xAnimPoolAlloc(xMemPool* pool, void* object, xAnimTable* table, xModelInstance* modelInst)
{
    if (!pool || !pool->Buffer)
    {
        xFAIL("animation player pool not set up");
        return nullptr;
    }
    auto* play = static_cast<xAnimPlay*>(xMemPoolAlloc(pool, eMemMgrTag_Anim));
    if (!play)
    {
        return nullptr;
    }
    xAnimPlaySetup(play, object, table, modelInst);
    return play;
}

void xAnimPoolFree(xAnimPlay* play)
{
    if (!play)
    {
        return;
    }
    // Every layer and partner gives back what it holds, temporary records
    // included.
    for (u32 i = 0; i < play->NumSingle; i++)
    {
        xAnimSingle* s = &play->Single[i];
        xAnimSingle* parts[2] = {s, s->Blend};
        for (xAnimSingle* p : parts)
        {
            if (!p)
            {
                continue;
            }
            // Effects end while the state is still in its slot and the player still has its
            // Object, since their callbacks receive both.
            EffectSingleStop(p);
            SetState(&p->State, nullptr);
            SetTran(&p->Sync, nullptr);
            SetTran(&p->Tran, nullptr);
        }
    }
    // The instance may have been given another player since, and that link must be kept.
    if (play->ModelInst && play->ModelInst->Anim == play)
    {
        play->ModelInst->Anim = nullptr;
    }
    if (play->Pool)
    {
        xMemPoolFree(play->Pool, play);
    }
}

void xAnimPlaySetup(xAnimPlay* play, void* object, xAnimTable* table, xModelInstance* modelInst)
{
    if (!play)
    {
        return;
    }
    // Without a model instance the bone count is 0, which makes xAnimPlayEval return early.
    play->BoneCount = modelInst ? modelInst->BoneCount : 0;
    play->Object = object;
    play->Table = table;
    play->ModelInst = modelInst;
    play->BeforeAnimMatrices = nullptr;
    if (modelInst)
    {
        modelInst->Anim = play;
        modelInst->Flags |= ModelInstance_AnimUpdate | ModelInstance_ChooseTransition;
        if (table && table->MorphIndex)
        {
            modelInst->Flags |= ModelInstance_Morph;
        }
    }
    for (u32 i = 0; i < play->NumSingle; i++)
    {
        xAnimSingle* s = &play->Single[i];
        // Bit i of MorphIndex makes layer i a morph layer, which xAnimPlayEval skips and
        // xAnimPlayMorphRender draws.
        s->SingleFlags = (table && ((table->MorphIndex >> i) & 1)) ? AnimSingle_Morph : AnimSingle_Normal;
        // These slots are overwritten without a release, so the player must come in holding no
        // temporary records, as xAnimPoolFree leaves it.
        s->State = nullptr;
        s->Tran = nullptr;
        s->Sync = nullptr;
        s->BlendFactor = 0.0f;
        s->LastTime = -1.0f;
        s->Effect = nullptr;
        for (u32 k = 0; k < s->ActiveCount; k++)
        {
            s->ActiveList[k] = {};
        }
        if (s->Blend)
        {
            SetState(&s->Blend->State, nullptr);
        }
    }
    if (table && table->StateList && play->NumSingle)
    {
        // Only the first layer gets a state, the first in the table's list. The others stay idle
        // until a transition leads to them.
        xAnimPlaySetState(&play->Single[0], table->StateList, 0.0f);
    }
}

// Cuts straight to a state, dropping any blend and queued transition. Unlike a transition it does
// not call BeforeEnter. A null state makes the layer idle.
void xAnimPlaySetState(xAnimSingle* single, xAnimState* state, f32 startTime)
{
    if (!single)
    {
        return;
    }
    EffectSingleStop(single);
    xAnimSingle* bl = single->Blend;
    if (bl && bl->State)
    {
        EffectSingleStop(bl);
        SetState(&bl->State, nullptr);
    }
    SetState(&single->State, state);
    xAnimState* st = single->State;
    if (!st)
    {
        return;
    }
    // A start time of exactly 0 counts as not given, so a random-start state cannot be made to
    // begin at 0 this way.
    if ((st->Flags & AnimState_RandomStart) && startTime == 0.0f)
    {
        startTime = xurand() * FileDuration(st);
    }
    single->Time = startTime;
    single->CurrentSpeed = st->Speed;
    single->BilinearLerp[0] = single->BilinearLerp[1] = 0.0f;
    single->Effect = nullptr;
    ActiveClear(single);
    // Leaves the entry effects to the next SingleUpdate, and keeps a stop before then from firing
    // any.
    single->LastTime = -1.0f;
    SetTran(&single->Sync, nullptr);
    SetTran(&single->Tran, nullptr);
    single->BlendFactor = 0.0f;
}

// Works in two passes: all layers are asked first and the winners started afterwards, so no
// condition sees a layer already changed by a transition chosen in the same call.
void xAnimPlayChooseTransition(xAnimPlay* play)
{
    if (!play || !play->Single)
    {
        return;
    }
    xAnimTransition* chosen[kMaxSingles] = {};
    const u32 n = play->NumSingle < kMaxSingles ? play->NumSingle : kMaxSingles;
    for (u32 i = 0; i < n; i++)
    {
        xAnimSingle* s = &play->Single[i];
        if (!s->State || !s->State->List || !s->State->List->T->Conditional)
        {
            continue;
        }
        for (xAnimTransitionList* l = s->State->List; l; l = l->Next)
        {
            xAnimTransition* t = l->T;
            // A queued transition gives way only to a higher priority; an equal one does not
            // replace it. Ending the search here relies on the list being sorted with the highest
            // priority first.
            if (s->Sync && t->Priority <= s->Sync->QueuePriority)
            {
                break;
            }
            xASSERTMSG(t->Conditional, "curr->T->Conditional");
            if (!t->Conditional)
            {
                continue; // cannot be asked: passed over
            }
            if (t->Conditional(t, s, play->Object))
            {
                // The destination's flags name the layer it plays on, which may differ from the
                // layer asked. If two layers choose the same target, the later one wins.
                const u32 index = t->Dest ? (t->Dest->Flags & AnimState_SingleMask) : i;
                if (index < n)
                {
                    chosen[index] = t;
                }
                else
                {
                    xAnimPlayStartTransition(play, t); // reported there
                }
                break;
            }
        }
    }
    for (u32 i = 0; i < n; i++)
    {
        if (chosen[i])
        {
            xAnimPlayStartTransition(play, chosen[i]);
        }
    }
}

// Takes a transition now or queues it on the destination's layer. Ownership of a temporary one
// passes in either way, so it is freed even when refused, and the caller must not use it
// afterwards.
void xAnimPlayStartTransition(xAnimPlay* play, xAnimTransition* transition)
{
    if (!play || !transition || !play->Single)
    {
        return;
    }
    xASSERTMSG(transition->Dest, "transition->Dest");
    const u32 index = transition->Dest ? (transition->Dest->Flags & AnimState_SingleMask) : 0;
    xASSERTMSG(!transition->Dest || index < play->NumSingle, "index < play->NumSingle");
    if (!transition->Dest || index >= play->NumSingle)
    {
        if (transition->Flags & AnimTransition_Temp)
        {
            ReleaseTran(transition);
        }
        return;
    }
    xAnimSingle* s = &play->Single[index];
    // A transition with a source time waits for that time, and one with WaitBlend waits for the
    // running cross-fade. SingleUpdate takes it from the Sync slot later. A newly queued one
    // replaces and releases the one before.
    if (transition->SrcTime != 0.0f || ((transition->Flags & AnimTransition_WaitBlend) && s->Blend && s->Blend->State))
    {
        SetTran(&s->Sync, transition);
        return;
    }
    // The transition may be the queued one; it must leave the slot before EnterState clears it.
    if (s->Sync == transition)
    {
        s->Sync = nullptr;
#ifdef X_DEBUG
        transition->Flags &= ~AnimTransition_TempUsed;
#endif
    }
    TakeTransition(play, s, transition);
}

void xAnimPlayUpdate(xAnimPlay* play, f32 dt)
{
    if (!play || !play->Single)
    {
        return;
    }
    for (u32 i = 0; i < play->NumSingle; i++)
    {
        xAnimSingle* s = &play->Single[i];
        SingleUpdate(play, s, dt);
        // Called with the state held after the update, which may be one entered in this very step.
        if (s->State && s->State->StateCallback)
        {
            s->State->StateCallback(s->State, s, play->Object);
        }
    }
}

// Builds the pose from the first layer up, each further layer being laid over the result so far,
// and then turns it into matrices. Without a state on the first layer nothing is evaluated and the
// instance keeps its old matrices.
void xAnimPlayEval(xAnimPlay* play)
{
    if (!play || !play->NumSingle || !play->Single || !play->Single[0].State)
    {
        return;
    }
    u32 bones = play->BoneCount < XANIM_MAX_BONES ? play->BoneCount : XANIM_MAX_BONES;
    if (bones <= 1)
    {
        return;
    }
    PoseSet res = WorkSet(kSetResult);
    SingleEval(&play->Single[0], res, bones);
    for (u32 i = 1; i < play->NumSingle; i++)
    {
        xAnimSingle* s = &play->Single[i];
        if (!s->State || (s->SingleFlags & AnimSingle_Morph))
        {
            continue;
        }
        PoseSet up = WorkSet(kSetUpper);
        SingleEval(s, up, bones);
        f32 factor = 1.0f;
        f32 recip = 1.0f;
        const u16* offsets = nullptr;
        // With a partner the factor belongs to the cross-fade that SingleEval has already done, so
        // the layer counts in full here. Without one the factor fades the layer itself in or out
        // over those below.
        if (!(s->Blend && s->Blend->State) && s->BlendFactor != 0.0f)
        {
            if (s->Tran)
            {
                factor = s->BlendFactor;
                recip = s->Tran->BlendRecip;
                offsets = s->Tran->BlendOffset;
            }
            else
            {
                // BlendFactor counts upwards for both directions, so the negative sign is what
                // tells a fade-out from a fade-in.
                factor = -s->BlendFactor;
                recip = s->State->FadeRecip;
                offsets = s->State->FadeOffset;
            }
        }
        if ((s->SingleFlags & 3) == AnimSingle_Additive)
        {
            // An additive layer is first weighted on its own, with no second pose, and then put on
            // top of the result: translations are added and rotations multiplied on the right.
            iAnimBlend(factor, recip, offsets, s->State->BoneBlend, bones - 1, up.t + 1, up.q + 1, nullptr, nullptr,
                       up.t + 1, up.q + 1);
            for (u32 b = 1; b < bones; b++)
            {
                res.t[b].x += up.t[b].x;
                res.t[b].y += up.t[b].y;
                res.t[b].z += up.t[b].z;
                QuatMulLocal(&res.q[b], res.q[b], up.q[b]);
            }
        }
        else
        {
            iAnimBlend(factor, recip, offsets, s->State->BoneBlend, bones - 1, res.t + 1, res.q + 1, up.t + 1, up.q + 1,
                       res.t + 1, res.q + 1);
        }
    }
    res.t[0] = {0.0f, 0.0f, 0.0f};
    res.q[0] = {{0.0f, 0.0f, 0.0f}, 0.0f};
    // Both hooks may still change the pose: the state's own runs first and the player's sees its
    // result. Matrices are built only afterwards.
    if (play->Single[0].State->BeforeAnimMatrices)
    {
        play->Single[0].State->BeforeAnimMatrices(play, res.q, res.t, s32(bones));
    }
    if (play->BeforeAnimMatrices)
    {
        play->BeforeAnimMatrices(play, res.q, res.t, s32(bones));
    }
    xModelInstance* inst = play->ModelInst;
    if (inst && inst->Data && inst->Mat)
    {
        // Writing starts at the second matrix, so the instance's first one is not passed as output
        // here.
        iModelAnimMatrices(inst->Data, res.q, res.t, inst->Mat + 1);
    }
}

// Draws every morph layer that has a usable file. The result is false if there was none, which
// also covers a null player.
bool xAnimPlayMorphRender(xAnimPlay* play, xMat4x3* matrix)
{
    bool drawn = false;
    for (u32 i = 0; play && play->Single && i < play->NumSingle; i++)
    {
        xAnimSingle* s = &play->Single[i];
        xAnimFile* file = s->State ? s->State->Data : nullptr;
        if (!(s->SingleFlags & AnimSingle_Morph) || !file || !(file->FileFlags & AnimFile_Morph) || !file->RawData)
        {
            continue;
        }
        f32 t = s->Time < 0.0f ? 0.0f : s->Time;
        if (t > file->Duration)
        {
            t = file->Duration;
        }
        xMorphRender(file->RawData[0], matrix, xAnimFileRawTime(file, t));
        drawn = true;
    }
    return drawn;
}

void xAnimSetMultifileFromCode(xAnimPlay*, xAnimState* state, u32 code)
{
    xASSERTMSG(code != 0, "animCode != 0");
    const bool hasEntries = state && state->MultiFile && state->MultiFile->Count > 0;
    xASSERTMSG(hasEntries, "state->MultiFile != NULL && state->MultiFile->Count > 0");
    if (code == 0 || !hasEntries)
    {
        return;
    }
    for (u32 i = 0; i < state->MultiFile->Count; i++)
    {
        if (state->MultiFile->Files[i].ID == code)
        {
            // This changes the state record itself, so anything sharing the record sees the new
            // file. The first entry with a matching ID wins, and if none matches the old file
            // stays.
            state->Data = state->MultiFile->Files[i].File;
            return;
        }
    }
    xFAIL("Multifile not define for animcode 0x%08x state %s", code, state->Name ? state->Name : "");
}

void xAnimDefaultBeforeEnter(xAnimPlay*, xAnimState* state, void*)
{
    if (state && state->MultiFile && state->MultiFile->Count)
    {
        // Picks one of the entries at random on each entry. The count is tested above, so the
        // remainder is not taken by 0.
        state->Data = state->MultiFile->Files[u32(std::rand()) % state->MultiFile->Count].File;
    }
}
