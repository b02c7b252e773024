#ifndef ZUICUSTOMMISSIONSELECT_H
#define ZUICUSTOMMISSIONSELECT_H

// The mission select screen: Left and Right step through the stages (the
// story scenes one by one, then the arena scenes in groups of three, where
// Up and Down pick the mission), the warp bubbles and their glow lights
// show the stage, the name and description texts slide in for the scene
// on display, and X warps to it when it is unlocked (asking first outside
// the front-end menu).

#include "zUICustom.h"

struct _xCounter;
class zUIText;

class zUICustomMissionSelect : public zUICustom
{
public:
    static constexpr s32 STAGE_BUBBLES = 14;
    static constexpr s32 EXTRA_BUBBLES = 3;
    enum Arrow
    {
        ARROW_UP,
        ARROW_DOWN,
        ARROW_RIGHT,
        ARROW_LEFT,
        ARROW_COUNT
    };
    enum Motion
    {
        FADE_OUT_LEFT,
        FADE_IN_LEFT,
        FADE_OUT_RIGHT,
        FADE_IN_RIGHT,
        FADE_OUT_DOWN,
        FADE_IN_DOWN,
        FADE_OUT_UP,
        FADE_IN_UP,
        INVISIBLE,
        BLINK,
        MOTION_COUNT
    };

    explicit zUICustomMissionSelect(zUI* ui);

    void Setup() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;

    s32 StageCount() const;
    s32 countFromSelectedStage(s32 stage) const;
    static const char* GetColorMotion(bool allGoalsCompleted, bool unlocked);
    static const char* GetColorMotionScene(u32 scene);
    // All goals completed and unlocked of the three scenes from `first`.
    static void GetArenasLevelCompletion(u32 first, bool completed[EXTRA_BUBBLES], bool unlocked[EXTRA_BUBBLES]);
    void SetLevelBubblesExtraState(s32 stage, bool colour);
    static void SetLevelGoalsState(u32 scene);
    void SetLevelImageState() {}

    _xCounter* counter = nullptr;
    zUIText* activeDesc = nullptr;
    zUIText* inactiveDesc = nullptr;
    zUIText* activeName = nullptr;
    zUIText* inactiveName = nullptr;
    zUI* blinkyLights[STAGE_BUBBLES] = {};
    zUI* bubbles[STAGE_BUBBLES] = {};
    zUI* arrows[ARROW_COUNT] = {};
    zUI* arrowGlows[ARROW_COUNT] = {};
    zUI* bubblesExtra[EXTRA_BUBBLES] = {};
    zUI* bubblesExtraGlow[EXTRA_BUBBLES] = {};
    xBase* soundFXPing = nullptr;
    xBase* soundFXDeny = nullptr;
    xBase* soundFXConfirm = nullptr;
    s32 selectedStage = 0;
    s32 selectedMission = 0;
    s32 numStoryScenes = 0;
    s32 numArenaScenes = 0;

private:
    void MissionStep(bool up);
    void StageStep(bool right);
    void Warp(xBase* from);
    void SetCount(u32 scene);
    void Light(s32 stage, bool on);
};

#endif
