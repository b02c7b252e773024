/*
 * Plays a sequence of animations on one NPC's model, as described by an ini file, with an orbiting
 * camera and debug tweaks to control it. Building the animation table reads the ini: Anim lines
 * fill the state table first, then the sequence text is resolved against it into steps. Each logic
 * update asks the frame stepper how much animation time passes, uses it to decide whether the
 * current step ends, starts the next transition if so, and then applies that time to the model.
 * States, sequence, stepper and camera are file-level objects shared with the tweak callbacks, so
 * only one viewer may be attached at a time.
 */
#include "zNPCAnimViewer.h"

#include "iFile.h"
#include "xFile.h"
#include "iMemMgr.h"
#include "xAnim.h"
#include "xDebug.h"
#include "xDebugMode.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xIni.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xPad.h"
#include "xString.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zPad.h"
#include "zPlayer.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

AnimViewerStates sAnimViewerStates;
AnimSequence sAnimSequence;
AnimFrameStepper sAnimFrameStepper;
zAnimViewerCamera sAnimViewerCamera;

// Updates left before the tweak menu is rebuilt: 2 after attaching, 1 after a reload, 0 when
// nothing is due.
s32 zCompLogicAnimViewer::mNeedTweaks = 2;
// A request to end the current endless step. Update consumes it, or drops it if the current step
// has a fixed length.
bool zCompLogicAnimViewer::mActionPressed = false;
bool zCompLogicAnimViewer::mIsActive = false;
u32 zCompLogicAnimViewer::mAutoAction = 0;
bool zNPCAnimViewer::mIsPresent = false;

namespace
{
typedef zComponentPool<zCompLogicAnimViewer, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;

constexpr const char* k_INI_NAME = "AnimViewer.ini";
constexpr f32 k_FRAME = 1.0f / 30.0f;
constexpr const char* k_STATE_NAMES[8] = {"AnimA", "AnimB", "AnimC", "AnimD", "AnimE", "AnimF", "AnimG", "AnimH"};

// The attached logic, set by Attached and cleared by Detached, through which the static methods
// reach the instance and its model.
zCompLogicAnimViewer* viewer = nullptr;

xModelInstance* ViewerModel()
{
    zNPCBase* npc = viewer ? viewer->GetOwner() : nullptr;
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    return ent ? ent->GetModel() : nullptr;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

// ---- the tokenizer ---------------------------------------------------------------------

zIniString::zIniString(const char* text) : start(text), end(text ? text + std::strlen(text) : text)
{
}

// Copies the next token into work after skipping leading characters found in skip. The scan halts
// on the stop character without consuming it, so the caller can look at it through start. Returns
// false only when no text is left; a token may be empty if a stop character comes first.
bool zIniString::Next(const char* skip, const char* stop)
{
    work[0] = '\0';
    if (!start)
    {
        return false;
    }
    while (start < end && std::strchr(skip, *start))
    {
        start++;
    }
    if (start >= end)
    {
        return false;
    }
    u32 n = 0;
    while (start < end && !std::strchr(stop, *start))
    {
        // Characters beyond the buffer are dropped but still consumed, so an overlong token does
        // not spill into the next one.
        if (n < sizeof(work) - 1)
        {
            work[n++] = *start;
        }
        start++;
    }
    work[n] = '\0';
    return true;
}

// ---- states ----------------------------------------------------------------------------

AnimViewerStates::AnimViewerStates()
{
    Reset();
}

void AnimViewerStates::Reset()
{
    // Of the 16 slots only the first 8 get a name and hash, matching mNumStates, which bounds both
    // ini numbers and sequence letters. Steps hold pointers into these slots, so a reset has to be
    // followed by a new parse of the sequence.
    mNumStates = 8;
    mNumActive = 0;
    for (s32 i = 0; i < 16; i++)
    {
        mStates[i] = StateConfig{};
        if (i < 8)
        {
            mStates[i].mName = k_STATE_NAMES[i];
            mStates[i].mHashID = xStrHash(k_STATE_NAMES[i]);
        }
    }
}

// Reads one line of the form number, file name, optional comma and word. For "2 walk.anm, looped"
// the number selects index 1 (AnimB), the file name becomes "walk" and the looped flag is set.
void AnimViewerStates::ReadAnimLine(const char* value)
{
    zIniString s(value);
    if (!s.Next(" \t", " \t"))
    {
        return;
    }
    char* tail = nullptr;
    const long n = std::strtol(s.work, &tail, 10);
    // The whole token must be a number from 1 to mNumStates: "2x" leaves tail on the x and is
    // rejected, as is 0.
    const s32 i = (tail && *tail == '\0' && tail != s.work && n >= 1 && n <= mNumStates) ? s32(n - 1) : -1;
    if (i < 0)
    {
        xFAIL("Anim state table index out of bounds");
        return;
    }
    StateConfig& st = mStates[i];
    // The file name runs to the first comma; its extension is dropped.
    s.Next(" \t", ",");
    // Only the last dot counts, so "a.b.anm" keeps "a.b".
    char* dot = std::strrchr(s.work, '.');
    if (dot)
    {
        *dot = '\0';
    }
    const size_t len = std::strlen(s.work);
    const size_t keep = len < sizeof(st.mFileName) - 1 ? len : sizeof(st.mFileName) - 1;
    std::memcpy(st.mFileName, s.work, keep);
    st.mFileName[keep] = '\0';
    st.mLooped = false;
    if (s.start < s.end && *s.start == ',')
    {
        s.start++;
        if (s.Next(" \t", " \t"))
        {
            char word[8] = {};
            for (u32 k = 0; k < sizeof(word) - 1 && s.work[k]; k++)
            {
                word[k] = char(std::tolower(static_cast<unsigned char>(s.work[k])));
            }
            // Case does not matter, but the word must be exactly "looped"; anything else leaves
            // the state playing once.
            st.mLooped = std::strcmp(word, "looped") == 0 && std::strlen(s.work) == 6;
        }
    }
    // Set last, once the line has been accepted. Sequence letters and animation table entries are
    // both refused for states without it.
    st.mHasInfo = true;
}

// ---- the sequence ----------------------------------------------------------------------

void AnimSequence::Parse(const char* text, AnimViewerStates& states)
{
    // Turns the sequence text into steps. A letter picks a state (a is the first), a number before
    // it is its blend in frames, and repeating a letter adds plays. "a10bb5c!" gives a with blend
    // 0, b with blend 10 and two plays, and c with blend 5 and a repeat count of 0.
    for (Step& s : mSteps)
    {
        s = Step{};
    }
    mNumSteps = 0;
    mCurStep = 0;
    mLoopsLeft = 0;
    u32 blend = 0;
    bool inTime = false;        // a number waits for its letter
    bool newStep = true;        // the next letter starts a step whatever it is
    bool afterCreating = false; // the character before was a letter that made a step
    s32 lastLetter = -1;        // the state of the letter that made the last step
    for (const char* p = text ? text : ""; *p;)
    {
        const char c = *p;
        if (IsDigit(c))
        {
            u32 n = 0;
            while (IsDigit(*p))
            {
                // Once past 100000 the value stops growing, so a long run of digits cannot
                // overflow; the largest result is 1000009.
                n = n > 100000u ? n : n * 10u + u32(*p - '0');
                p++;
            }
            if (inTime)
            {
                xFAIL("Sequence has two times with no animation between");
            }
            blend = n;
            inTime = true;
            // A number always separates steps: "a10a" is two steps of a, not one step played
            // twice.
            newStep = true;
            afterCreating = false;
            continue;
        }
        p++;
        if (c == '!')
        {
            // The mark counts only directly after the letter that made a step. In "bb!" the second
            // b only raised the repeat count, so the mark is ignored and b keeps its two plays.
            // The flag also guarantees that a last step exists to modify.
            if (afterCreating)
            {
                mSteps[mNumSteps - 1].numRepeats = 0;
                newStep = true;
            }
            afterCreating = false;
            continue;
        }
        const s32 letter = std::isalpha(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' : -1;
        afterCreating = false;
        if (letter < 0)
        {
            // Other characters are skipped without breaking a run, so "b b" is still one step with
            // two plays.
            continue;
        }
        if (letter >= states.NumStates())
        {
            xFAIL("index < animStates.NumStates()");
            continue;
        }
        StateConfig& st = states.State(letter);
        if (!st.mHasInfo)
        {
            // No "Anim" line made this state: nothing to play.
            xFAIL("AnimViewer: sequence letter '%c' names %s, which no Anim line describes; left out", c, st.mName);
            continue;
        }
        if (!newStep && mNumSteps > 0 && letter == lastLetter)
        {
            mSteps[mNumSteps - 1].numRepeats++;
            continue;
        }
        // The step array is full, so further steps are left out.
        if (mNumSteps >= 16)
        {
            continue;
        }
        Step& s = mSteps[mNumSteps++];
        s.stateCfg = &st;
        s.blendFrames = inTime ? blend : 0;
        s.numRepeats = 1;
        lastLetter = letter;
        newStep = false;
        inTime = false;
        afterCreating = true;
    }
    if (inTime && mNumSteps > 0)
    {
        // A number left at the end has no letter after it, so it becomes the blend of the wrap
        // back to the first step, replacing any blend given there: "a5b10" gives a blend 10 and b
        // blend 5.
        mSteps[0].blendFrames = blend;
    }
    mLoopsLeft = mNumSteps > 0 ? mSteps[0].numRepeats : 0;
    RefreshNames();
}

// Tells which step Advance would lead to, without changing anything: the same one while plays
// remain, otherwise the following one, wrapping from the last to the first.
s32 AnimSequence::NextIndex() const
{
    if (mNumSteps <= 0)
    {
        return 0;
    }
    return mLoopsLeft > 1 ? mCurStep : (mCurStep + 1) % mNumSteps;
}

void AnimSequence::Advance()
{
    if (mNumSteps <= 0)
    {
        return;
    }
    if (mLoopsLeft > 1)
    {
        mLoopsLeft--;
        return;
    }
    // The index is worked out while mLoopsLeft still belongs to the old step; only then is the
    // count loaded for the new one.
    mCurStep = NextIndex();
    mLoopsLeft = mSteps[mCurStep].numRepeats;
}

// Rewrites the menu labels in place, since the tweaks are registered on these same buffers. A step
// whose state is playing is prefixed with the current frame, giving for instance "[12]walk[2]" at
// frame 12 with two plays. Steps sharing the playing state all get the prefix.
void AnimSequence::RefreshNames()
{
    const xAnimSingle* single = (mModel && mModel->Anim && mModel->Anim->Single) ? mModel->Anim->Single : nullptr;
    for (s32 i = 0; i < mNumSteps; i++)
    {
        Step& s = mSteps[i];
        char playing[8] = "";
        if (single && s.stateCfg && s.stateCfg->mAnimState && single->State == s.stateCfg->mAnimState)
        {
            std::snprintf(playing, sizeof(playing), "[%2d]", int(sAnimFrameStepper.frame));
        }
        const char* file = s.stateCfg ? s.stateCfg->mFileName : "";
        if (s.numRepeats > 1)
        {
            std::snprintf(s.tweakName, sizeof(s.tweakName), "%s%s[%d]", playing, file, int(s.numRepeats));
        }
        else
        {
            std::snprintf(s.tweakName, sizeof(s.tweakName), "%s%s", playing, file);
        }
    }
}

// ---- the ini file ----------------------------------------------------------------------

void zNPCAnimViewer_ParseINI(char* text, s32 length, bool states)
{
    // On a sequence-only reload the state table must survive, because its entries hold the
    // animation states already created from it.
    if (states)
    {
        sAnimViewerStates.Reset();
    }
    xIniFile* ini = text ? xIniParse(text, length) : nullptr;
    if (ini && states)
    {
        s32 index = 0;
        // The loop relies on xIniGetString moving index on and leaving it negative when there are
        // no more Anim entries.
        while (index >= 0)
        {
            const char* v = xIniGetString(ini, "Anim", nullptr, index);
            if (index >= 0 && v)
            {
                sAnimViewerStates.ReadAnimLine(v);
            }
        }
    }
    const char* seq = ini ? xIniGetString(ini, "Sequence", "a") : "a";
    // The states have to be filled by now, since letters are checked against them, and the ini
    // must still exist because seq came from it.
    sAnimSequence.Parse(seq, sAnimViewerStates);
    if (ini)
    {
        xIniDestroy(ini);
    }
}

// Loads the ini into a temporary buffer and parses it. When the file cannot be opened, is too
// large or finds no memory, parsing still runs with null text, so the sequence is rebuilt rather
// than left stale.
void zNPCAnimViewer_ReadINI(const char* name, bool states)
{
    tag_xFile file{};
    if (iFileOpen(name, IFILE_READ, &file) != 0)
    {
        xFAIL("No %s file found. Defaulting to first animation only", name);
        zNPCAnimViewer_ParseINI(nullptr, 0, states);
        return;
    }
    const u32 size = iFileGetSize(&file);
    // Equality is refused as well, which keeps one byte free for the terminator.
    if (size >= k_ANIMVIEWER_INI_CAPACITY)
    {
        iFileClose(&file);
        xFAIL("%s is %u bytes, more than the %u it may hold; defaulting to first animation only", name, unsigned(size),
              unsigned(k_ANIMVIEWER_INI_CAPACITY - 1));
        zNPCAnimViewer_ParseINI(nullptr, 0, states);
        return;
    }
    // Remembers which allocator supplied the buffer, because the two are released differently.
    bool temp = true;
    char* buf = static_cast<char*>(xMemPushTemp(k_ANIMVIEWER_INI_CAPACITY, 0, __FILE_NAME__, __FUNCTION__, __LINE__));
    if (!buf)
    {
        xFAIL("Failed to allocate temp memory. Making a permanent allocation");
        temp = false;
        buf = static_cast<char*>(iMemMgrMalloc(k_ANIMVIEWER_INI_CAPACITY, 0));
    }
    if (!buf)
    {
        iFileClose(&file);
        zNPCAnimViewer_ParseINI(nullptr, 0, states);
        return;
    }
    // Disc reads go in whole 32-byte blocks; the block holding the last
    // byte still fits the buffer.
    const u32 rounded = (size + 31u) & ~31u;
    const u32 got = iFileRead(&file, buf, rounded < k_ANIMVIEWER_INI_CAPACITY ? rounded : k_ANIMVIEWER_INI_CAPACITY);
    iFileClose(&file);
    // The text ends at the smaller of the bytes read and the file size, which cuts off block
    // padding: 128 read for a size of 100 ends at 100.
    buf[got < size ? got : size] = '\0';
    zNPCAnimViewer_ParseINI(buf, s32(got < size ? got : size), states);
    if (temp)
    {
        // The buffer can go now: file names were copied into the states, and steps point at the
        // state table rather than at this text.
        iMemPopTemp(buf);
    }
    else
    {
        iMemMgrFree(buf);
    }
}

// ---- the frame stepper -----------------------------------------------------------------

f32 AnimFrameStepper::AnimTime(const xModelInstance* m)
{
    return (m && m->Anim && m->Anim->Single) ? m->Anim->Single->Time : 0.0f;
}

void AnimFrameStepper::Init(xModelInstance* m)
{
    model = m;
    if (model)
    {
        // Apply moves the animation itself, so the model's own update flag is cleared; otherwise
        // time could be added twice in a frame.
        model->Flags &= u16(~ModelInstance_AnimUpdate);
    }
    paused = false;
    pendingStep = false;
    timer = k_FRAME;
    stepFPS = 30;
    needsAligning = true;
    timeScale = 1.0f;
    // Frames are numbered from 1 at 30 per second, rounded to the nearest: a time of 0.5 gives 15,
    // shown as 16.
    frame = u32(std::floor(30.0f * AnimTime(model) + 0.5f)) + 1;
}

// Returns the animation seconds to play in this update. A queued single step comes first, even
// while paused; then pause gives zero; then 30 FPS or more follows real time multiplied by
// timeScale. Lower rates release one whole frame at a time and ignore timeScale.
f32 AnimFrameStepper::Advance(f32 dt, f32 animTime)
{
    if (pendingStep)
    {
        pendingStep = false;
        needsAligning = false;
        return timeToAdvance;
    }
    if (paused)
    {
        needsAligning = false;
        return 0.0f;
    }
    if (stepFPS >= 30)
    {
        // Real time can stop between frames, so the next stepped or paused update must first reach
        // a frame boundary.
        needsAligning = true;
        return dt * timeScale;
    }
    f32 adv = 0.0f;
    timer -= dt;
    // A frame's worth of rounding left over still counts as due.
    if (timer <= 1e-6f)
    {
        adv = k_FRAME;
        if (needsAligning)
        {
            // The first stepped advance is shortened to land on a boundary: at time 0.05 the
            // remainder is about 0.0167, so about 0.0167 is added to reach 0.0667, two whole
            // frames.
            adv = k_FRAME - std::fmod(animTime, k_FRAME);
        }
        const f32 fps = stepFPS > 0 ? 1.0f / f32(stepFPS) : k_FRAME;
        f32 step = dt > fps ? dt : fps;
        step = step > k_FRAME ? step : k_FRAME;
        // At 10 FPS with updates of 1/30 s, 0.1 is added and a frame falls due on every third
        // update. The wait is at least dt, so slow updates do not pile up an ever larger debt.
        timer += step;
    }
    needsAligning = false;
    return adv;
}

void AnimFrameStepper::SingleStep()
{
    pendingStep = true;
    timeToAdvance = k_FRAME;
}

// Coming from real time, a partial step to the next frame boundary is queued, which Advance hands
// out once before holding still. In stepped play the time is already aligned and stops at once.
void AnimFrameStepper::Pause(f32 animTime)
{
    paused = true;
    if (needsAligning)
    {
        pendingStep = true;
        timeToAdvance = k_FRAME - std::fmod(animTime, k_FRAME);
    }
}

void AnimFrameStepper::Apply(f32 adv)
{
    // A zero advance leaves the pose untouched, but the displayed frame number is refreshed either
    // way.
    if (adv > 0.0f && model && model->Anim)
    {
        xAnimPlayUpdate(model->Anim, adv);
    }
    frame = u32(std::floor(30.0f * AnimTime(model) + 0.5f)) + 1;
}

// ---- the camera ------------------------------------------------------------------------

void zAnimViewerCamera::create()
{
    xCam::create();
    // Selects Cartesian position and Euler orientation, the forms the other camera methods read
    // and write through cart and euler. This has to happen before Init.
    set_forms(XCAM_COORD_CART, XCAM_ORIENT_EULER);
}

void zAnimViewerCamera::Init(const xEnt* ent)
{
    target = ent ? *xBoundCenter(&ent->bound) : xVec3{};
    distance = START_DISTANCE;
    xCamOrientEuler& e = euler(spatial);
    // The view starts along the entity's right vector, so the model is seen from the side; without
    // a frame the yaw is 0.
    e.yaw = (ent && ent->frame) ? std::atan2(ent->frame->mat.right.x, ent->frame->mat.right.z) : 0.0f;
    e.pitch = START_PITCH * xPI / 180.0f;
    e.roll = 0.0f;
    Place();
}

// Puts the camera on a sphere around the target, opposite to its view direction. With yaw and
// pitch 0 the turned yaw is pi, so the camera stands at target.z minus distance and looks along
// +z. The matrix is refreshed last because it depends on the new position.
void zAnimViewerCamera::Place()
{
    xCamOrientEuler& e = euler(spatial);
    f32 yaw = e.yaw - xPI;
    if (yaw < 0.0f)
    {
        yaw += 2.0f * xPI;
    }
    const f32 cp = std::cos(e.pitch);
    cart(spatial) = xVec3{target.x + distance * cp * std::sin(yaw), target.y + distance * std::sin(e.pitch),
                          target.z + distance * cp * std::cos(yaw)};
    refresh_mat();
}

void zAnimViewerCamera::update(xScene&, f32 dt)
{
    xCamOrientEuler& e = euler(spatial);
    zPad* pad = zPad::GetDebugPad();
    // The sticks are ignored while the debug camera mode is on or no debug pad exists, but the
    // camera is still placed below.
    if (!zCamGetDebugMode(nullptr) && pad)
    {
        f32 lx = 0.0f, ly = 0.0f, rx = 0.0f, ry = 0.0f;
        if (zPadAnalogControl* a = pad->GetAnalog1())
        {
            a->Get(lx, ly);
        }
        if (zPadAnalogControl* a = pad->GetAnalog2())
        {
            a->Get(rx, ry);
        }
        e.pitch += dt * SPEED_PITCH * ly;
        // Pitch is held within a quarter turn either way, so the orbit cannot pass over the top of
        // the target.
        e.pitch = e.pitch > xPI / 2 ? xPI / 2 : e.pitch < -xPI / 2 ? -xPI / 2 : e.pitch;
        e.yaw += dt * -SPEED_YAW * rx;
        e.yaw = std::fmod(e.yaw, 2.0f * xPI);
        // fmod keeps the sign of its argument, so a negative yaw is shifted to stay within one
        // positive turn.
        if (e.yaw < 0.0f)
        {
            e.yaw += 2.0f * xPI;
        }
        distance += dt * -SPEED_DISTANCE * ry;
        distance = distance < MIN_DISTANCE ? MIN_DISTANCE : distance > MAX_DISTANCE ? MAX_DISTANCE : distance;
    }
    Place();
}

// ---- the logic -------------------------------------------------------------------------

xAnimTable* zCompLogicAnimViewer::CreateAnimTable(xAnimTable* table)
{
    zNPCAnimViewer_ReadINI(k_INI_NAME, true);
    for (s32 i = 0; i < sAnimViewerStates.NumStates(); i++)
    {
        StateConfig& st = sAnimViewerStates.State(i);
        // Cleared first so that a slot without an Anim line keeps null, which StartCurrentStep
        // treats as unplayable.
        st.mAnimState = nullptr;
        if (st.mHasInfo)
        {
            st.mAnimState = xAnimTableNewState(table, st.mName, st.mLooped ? 0x10 : 0, 0, 1.0f, nullptr, nullptr, 0.0f,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return zICompLogic::CreateAnimTable(table);
}

void zCompLogicAnimViewer::Attached()
{
    xASSERTMSG(viewer == nullptr, "Attached: Multiple AnimViewers not supported! (Should only be one in SDF");
    viewer = this;
}

void zCompLogicAnimViewer::Detached()
{
    xASSERTMSG(viewer != nullptr, "Detached: Multiple AnimViewers not supported! (Should only be one in SDF");
    viewer = nullptr;
}

// Starts a transition to the current step's state and records how long one cycle lasts. Callers
// set their timers from that duration, so it must run before them; if something needed is absent
// the duration becomes 0.
void zCompLogicAnimViewer::StartCurrentStep()
{
    zNPCBase* npc = GetOwner();
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    AnimSequence::Step* step = sAnimSequence.Current();
    xAnimState* dest = (step && step->stateCfg) ? step->stateCfg->mAnimState : nullptr;
    xModelInstance* m = ent ? ent->GetModel() : nullptr;
    if (!ent || !dest || !m || !m->Anim)
    {
        mCurAnimCycleDuration = 0.0f;
        return;
    }
    // A temporary transition is filled in by hand, so the steps may follow one another in whatever
    // order the sequence gives.
    xAnimTransition* trans = xAnimTempTransitionAlloc(nullptr);
    xASSERTMSG(trans, "Out of Temporary Transitions!");
    if (trans)
    {
        trans->Dest = dest;
        trans->SrcTime = 0.0f;
        trans->DestTime = 0.0f;
        // The rate is the inverse of the blend time in seconds: 15 frames give 2, a half-second
        // blend. Zero frames are handled apart to avoid dividing by zero.
        trans->BlendRecip = step->blendFrames ? 30.0f / f32(step->blendFrames) : 0.0f;
        trans->Flags |= 0x1;
        xAnimPlayStartTransition(m->Anim, trans);
    }
    mCurAnimCycleDuration = dest->Data ? dest->Data->Duration : 0.0f;
}

// The first step starts here and not in Attached, because the logic component is attached before
// the entity component that holds the model.
void zCompLogicAnimViewer::AllAttached()
{
    mNeedTweaks = 2;
    StartCurrentStep();
    mTimer = sAnimSequence.CurrentEndless() ? 0.0f : mCurAnimCycleDuration;
    mAutoActionTimer = 0.0f;
    mAutoActionCount = 0;
    if (globals.players.size() > 0 && globals.players[0])
    {
        xEntHide(globals.players[0]);
    }
    zNPCBase* npc = GetOwner();
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    xModelInstance* m = ent ? ent->GetModel() : nullptr;
    sAnimSequence.mModel = m;
    sAnimFrameStepper.Init(m);
    sAnimViewerCamera.create();
    sAnimViewerCamera.Init(ent);
}

void zCompLogicAnimViewer::SetAutoActionIteration(s32 i)
{
    if (i >= 5)
    {
        i = 0;
    }
    mAutoActionTimer = mCurAnimCycleDuration * (2.0f + 0.2f * f32(i));
    mAutoActionCount = i;
}

// Rereads the sequence only; Anim lines are not applied again. The menu is rebuilt in the next
// update, not here, since this runs from one of the menu's own callbacks.
void zCompLogicAnimViewer::ReloadSequence()
{
    zNPCAnimViewer_ReadINI(k_INI_NAME, false);
    sAnimSequence.mModel = ViewerModel();
    mNeedTweaks = 1;
}

void zCompLogicAnimViewer::ToggleAutoAction()
{
    mAutoAction = mAutoAction ? 0 : 1;
    if (mAutoAction && viewer && sAnimSequence.CurrentEndless())
    {
        viewer->SetAutoActionIteration(0);
    }
}

void zCompLogicAnimViewer::Update(xScene*, f32 dt)
{
    mIsActive = true;
    if (!sAnimViewerCamera.started())
    {
        zCamAdd(sAnimViewerCamera, true);
    }
    if (mNeedTweaks != 0 && --mNeedTweaks == 0)
    {
        AddAllTweaks();
    }
    // This one value drives both the step timers and the model, so pausing or slowing the
    // animation holds back the sequence equally.
    const f32 adv = sAnimFrameStepper.Advance(dt, AnimFrameStepper::AnimTime(sAnimFrameStepper.model));
    bool ended = false;
    if (sAnimSequence.CurrentEndless())
    {
        if (mAutoAction)
        {
            mAutoActionTimer -= adv;
            if (mAutoActionTimer <= 0.0f)
            {
                mActionPressed = true;
                SetAutoActionIteration(mAutoActionCount + 1);
            }
        }
        if (mActionPressed)
        {
            mActionPressed = false;
            ended = true;
        }
    }
    else
    {
        // A press during a fixed-length step is discarded; kept, it would cut short the next
        // endless step.
        mActionPressed = false;
        mTimer -= adv;
        ended = mTimer <= 0.0f && sAnimSequence.mNumSteps > 0;
    }
    zNPCBase* npc = GetOwner();
    if (ended && npc && npc->GetEntityComponent())
    {
        // The sequence must move first, as StartCurrentStep reads the current step and the timer
        // below needs the new duration.
        sAnimSequence.Advance();
        StartCurrentStep();
        if (!sAnimSequence.CurrentEndless())
        {
            const AnimSequence::Step* next = sAnimSequence.Following();
            // The step ends early by the next step's blend time, so that blend overlaps its tail:
            // a 2 s cycle before a 15-frame blend adds 1.5 s. Adding to mTimer carries over any
            // overshoot, so -0.01 becomes 1.49.
            const f32 lead = next ? f32(next->blendFrames) / 30.0f : 0.0f;
            const f32 more = mCurAnimCycleDuration - lead;
            // A blend longer than the cycle adds nothing instead of a negative time.
            mTimer += more > 0.0f ? more : 0.0f;
            if (mTimer < 0.0f)
            {
                mTimer = 0.0f;
            }
        }
    }
    // Applied after a possible transition, so the new animation receives this update's time. The
    // labels follow because they show the frame number set here.
    sAnimFrameStepper.Apply(adv);
    sAnimSequence.RefreshNames();
}

#ifdef X_DEBUG
namespace
{
void OnReload(const tweak_info&)
{
    zCompLogicAnimViewer::ReloadSequence();
}

void OnAction(const tweak_info&)
{
    zCompLogicAnimViewer::Action();
}

void OnAuto(const tweak_info&)
{
    zCompLogicAnimViewer::ToggleAutoAction();
    xDebugSelectTweak("AnimViewer|Reload");
    xDebugSelectTweak("AnimViewer|Auto");
}

void OnStep(const tweak_info&)
{
    sAnimFrameStepper.SingleStep();
}

// Entering the Step tweak pauses playback and leaving it resumes, while activating it queues one
// frame.
void OnStepEnter(const tweak_info&)
{
    sAnimFrameStepper.Pause(AnimFrameStepper::AnimTime(sAnimFrameStepper.model));
}

void OnStepExit(const tweak_info&)
{
    sAnimFrameStepper.Resume();
}
} // namespace
#endif

void zCompLogicAnimViewer::AddAllTweaks()
{
#ifdef X_DEBUG
    // The callbacks and the label tables are passed by address and have to outlive this call,
    // hence static.
    static const tweak_callback reload = tweak_callback::create(OnReload);
    static const tweak_callback action = tweak_callback::create(OnAction);
    static const tweak_callback autoAction = tweak_callback::create(nullptr, nullptr, nullptr, OnAuto);
    static const tweak_callback step = tweak_callback::create(OnStep, OnStepEnter, OnStepExit);
    static const char* autoLabels[] = {"Off", "On"};
    static const unsigned int autoValues[] = {0, 1};
    // The old menu is dropped first, because a reload may have changed the number of steps.
    xDebugResetTweaks();
    xDebugAddTweak("AnimViewer|Reload", "Go!", &reload, nullptr, 0);
    xDebugAddTweak("AnimViewer|Action", "Go!", &action, nullptr, 0);
    xDebugAddSelectTweak("AnimViewer|Auto", &mAutoAction, autoLabels, autoValues, 2, &autoAction, nullptr, 0);
    char name[300];
    std::snprintf(sAnimSequence.mTweakPrefix, sizeof(sAnimSequence.mTweakPrefix), "AnimViewer|");
    for (s32 i = 0; i < sAnimSequence.mNumSteps; i++)
    {
        AnimSequence::Step& s = sAnimSequence.mSteps[i];
        std::snprintf(name, sizeof(name), "%s%2d Blend", sAnimSequence.mTweakPrefix, int(i + 1));
        // The tweak edits the step's blend directly, and the new value takes effect the next time
        // the step starts or its lead time is computed.
        xDebugAddTweak(name, &s.blendFrames, 0u, 60u, nullptr, nullptr, DTF_BUFFER);
        std::snprintf(name, sizeof(name), "%s%2d Name", sAnimSequence.mTweakPrefix, int(i + 1));
        xDebugAddTweak(name, s.tweakName, nullptr, nullptr, DTF_BUFFER);
    }
    std::snprintf(name, sizeof(name), "%sFrame", sAnimSequence.mTweakPrefix);
    xDebugAddTweak(name, &sAnimFrameStepper.frame, 0u, 200u, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sStep", sAnimSequence.mTweakPrefix);
    xDebugAddTweak(name, "Go!", &step, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sFPS", sAnimSequence.mTweakPrefix);
    xDebugAddTweak(name, &sAnimFrameStepper.stepFPS, 1u, 30u, nullptr, nullptr, DTF_BUFFER);
    std::snprintf(name, sizeof(name), "%sTime", sAnimSequence.mTweakPrefix);
    xDebugAddTweak(name, &sAnimFrameStepper.timeScale, 0.05f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugExpandTweak("AnimViewer");
    xDebugSelectTweak("AnimViewer|Reload");
    zPad* pad = zPad::GetDebugPad();
    // An active debug pad is left alone; otherwise the first enabled port of the three becomes the
    // debug pad, which the camera also reads.
    if (!pad || !pad->Active())
    {
        for (s32 port = 0; port < 3; port++)
        {
            if (mPad[port].state == ePad_Enabled)
            {
                zPad::BindDebugPad(port);
                break;
            }
        }
    }
    if (xDebugModeGet() != 2)
    {
        xDebugModeSet(2);
    }
#endif
}

// ---- the NPC ---------------------------------------------------------------------------

bool zNPCAnimViewer::Activate()
{
    mIsPresent = true;
    npcLogicComp = LogicPool::AttachComponent(this, nullptr);
    // The entity component is attached only if the logic was, and ActivationDone is told whether
    // both succeeded.
    npcEntityComp = npcLogicComp ? EntityPool::AttachComponent(this, nullptr) : nullptr;
    return ActivationDone(npcLogicComp && npcEntityComp);
}

void zNPCAnimViewer::Deactivate()
{
#ifdef X_BRANCH
    // In other builds the flag outlives deactivation and is cleared only by SceneExit.
    mIsPresent = false;
#endif
    DetachAllComponents();
}

void zNPCAnimViewer::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCAnimViewer::Render()
{
    RenderEntityAndDebug();
}

void zNPCAnimViewer::SceneExit()
{
    mIsPresent = false;
    zNPCBase::SceneExit();
}
