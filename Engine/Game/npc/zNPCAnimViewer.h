#ifndef ZNPCANIMVIEWER_H
#define ZNPCANIMVIEWER_H

// The animation viewer: a development NPC that shows its model playing a
// sequence of up to eight animations named in "AnimViewer.ini". The player
// is hidden, an orbit camera on the debug pad frames the model, and the
// tweak menu reloads the sequence, advances it, advances it on its own,
// sets each step's blend and steps the animation frame by frame.
//
// The file's "Anim" lines name the states AnimA to AnimH ("Anim=2
// walk.anm, looped"); its "Sequence" orders them: a letter plays a state
// (a repeat of the letter before plays it once more), a number before a
// letter is that step's blend in frames at 30 a second, a "!" right after
// a letter makes the step repeat until an action, and a number at the end
// is the blend back into the first step. Only one viewer may exist.

#include "xCam.h"
#include "xTypes.h"
#include "xVec3.h"
#include "zICompLogic.h"
#include "zNPCBase.h"

struct xAnimState;
struct xAnimTable;
struct xModelInstance;
struct tweak_info;

// The whole-file buffer the ini file is read into; a larger file is
// refused.
constexpr u32 k_ANIMVIEWER_INI_CAPACITY = 0x5000;

// A small tokenizer over a text: `work` holds the current token, cut to 255
// characters.
struct zIniString
{
    char work[256] = {};
    const char* start = nullptr;
    const char* end = nullptr;

    explicit zIniString(const char* text);
    // Skips the characters of `skip`, then takes up to the first character
    // of `stop` (or the end); false when nothing is left.
    bool Next(const char* skip, const char* stop);
};

struct StateConfig
{
    const char* mName = nullptr;
    u32 mHashID = 0;
    char mFileName[64] = {};
    bool mLooped = true;
    bool mHasInfo = false;
    xAnimState* mAnimState = nullptr;
};

class AnimViewerStates
{
public:
    AnimViewerStates();
    void Reset();
    s32 NumStates() const { return mNumStates; }
    StateConfig& State(s32 i) { return mStates[i]; }
    // One "Anim" value: "N file.ext, looped".
    void ReadAnimLine(const char* value);

    s32 mNumStates = 8;
    s32 mNumActive = 0;
    StateConfig mStates[16];
};

class AnimSequence
{
public:
    struct Step
    {
        StateConfig* stateCfg = nullptr;
        u32 blendFrames = 0;
        u32 numRepeats = 1; // 0: until an action
        char tweakName[256] = {};
    };

    // Replaces the steps by the sequence text; letters of states the file
    // did not describe are reported and left out.
    void Parse(const char* text, AnimViewerStates& states);
    s32 NextIndex() const;
    void Advance();
    Step* Current() { return mNumSteps > 0 ? &mSteps[mCurStep] : nullptr; }
    Step* Following() { return mNumSteps > 0 ? &mSteps[NextIndex()] : nullptr; }
    bool CurrentEndless() const { return mNumSteps > 0 && mSteps[mCurStep].numRepeats == 0; }
    // Each step's display text from what the model plays now.
    void RefreshNames();

    Step mSteps[16];
    s32 mNumSteps = 0;
    s32 mCurStep = 0;
    u32 mLoopsLeft = 0;
    xModelInstance* mModel = nullptr;
    char mTweakPrefix[256] = {};
};

// Drives the model's animation itself: at full rate with a time scale, at a
// reduced frame rate, paused, or one frame at a time.
class AnimFrameStepper
{
public:
    void Init(xModelInstance* m);
    // The time to advance this frame; `animTime` is the animation's time.
    f32 Advance(f32 dt, f32 animTime);
    void SingleStep();
    void Pause(f32 animTime);
    void Resume() { paused = false; }
    // Advances the model by `adv` and recomputes `frame`.
    void Apply(f32 adv);
    static f32 AnimTime(const xModelInstance* m);

    bool paused = false;
    bool pendingStep = false;
    f32 timer = 0.0f;
    f32 timeScale = 1.0f;
    u32 stepFPS = 30;
    f32 timeToAdvance = 0.0f;
    u32 frame = 0;
    bool needsAligning = true;
    xModelInstance* model = nullptr;
};

// An orbit round the viewed model on the debug pad's sticks.
class zAnimViewerCamera : public xCam
{
public:
    static constexpr f32 START_DISTANCE = 9.0f;
    static constexpr f32 START_PITCH = 15.0f; // degrees
    static constexpr f32 MIN_DISTANCE = 1.0f;
    static constexpr f32 MAX_DISTANCE = 30.0f;
    static constexpr f32 SPEED_PITCH = 1.0f;
    static constexpr f32 SPEED_YAW = 2.0f;
    static constexpr f32 SPEED_DISTANCE = 5.0f;

    void create() override;
    void update(xScene& scene, f32 dt) override;
    void Init(const xEnt* ent);
    // The orbit's position and matrix from target, distance and angles.
    void Place();

    f32 distance = START_DISTANCE;
    xVec3 target = {};
};

class zCompLogicAnimViewer : public zICompLogic
{
public:
    void Attached() override;
    void Detached() override;
    void AllAttached() override;
    void Update(xScene* scene, f32 dt) override;
    void DebugRender() override {}
    bool SystemEvent(xBase*, xBase*, u32, const f32*, xBase*, u32) override { return false; }
    static void AddStaticTweaks() {}
    static xAnimTable* CreateAnimTable(xAnimTable* table);

    void SetAutoActionIteration(s32 i);
    // The press of "Action" (the tweak menu's button).
    static void Action() { mActionPressed = true; }
    // Reads the sequence again (not the states); the menu is rebuilt next
    // frame.
    static void ReloadSequence();
    static void ToggleAutoAction();

    f32 mCurAnimCycleDuration = 0.0f;
    f32 mAutoActionTimer = 0.0f;
    s32 mAutoActionCount = 0;
    f32 mTimer = 0.0f;

    static s32 mNeedTweaks;
    static bool mActionPressed;
    static bool mIsActive;
    static u32 mAutoAction;

private:
    void StartCurrentStep();
    void AddAllTweaks();
};

class zNPCAnimViewer : public zNPCBase
{
public:
    bool Activate() override;
    void Deactivate() override;
    void Update(xScene* scene, f32 dt) override;
    void Render() override;
    void SceneExit() override;

    static bool IsPresent() { return mIsPresent; }
    static bool mIsPresent;
};
static_assert(sizeof(zNPCAnimViewer) == sizeof(zNPCBase));

// The class-wide instances.
extern AnimViewerStates sAnimViewerStates;
extern AnimSequence sAnimSequence;
extern AnimFrameStepper sAnimFrameStepper;
extern zAnimViewerCamera sAnimViewerCamera;

// Reads the file's states and sequence into the class-wide instances (the
// states only when `states` is set); a missing file reports and plays the
// first state alone.
void zNPCAnimViewer_ReadINI(const char* name, bool states);
// Parses a loaded text the same way (tests and the fuzz target).
void zNPCAnimViewer_ParseINI(char* text, s32 length, bool states);

#endif
