#ifndef ZUICUSTOMENDSCREENS_H
#define ZUICUSTOMENDSCREENS_H

// The end-of-mission screens of the pause scene: the mission-complete
// screen (it advances the progression, shows the auto-save notices, runs
// the auto-save and asks the player to continue), the statistics screen's
// continue prompt and the best-score screen's continue gate.

#include "xSnd.h"
#include "zUICustom.h"

class zUICustomMissionCompleteManager : public zUICustom
{
public:
    explicit zUICustomMissionCompleteManager(zUI* ui) : zUICustom(ui) {}

    void Init() override;
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;

    void start_autosave();
    void end_autosave();

    // Seconds left of the auto-save notice.
    f32 preupdatetimer = 0.0f;
    // The auto-save of this visit is done (or there is none).
    bool saved = true;
    // The continue question is up (or the screen ends without one): only
    // then does an answer of the message box end the screen, not the
    // closing of an auto-save notice.
    bool questionAsked = false;
};

// The message box's callback for the continue question.
s32 zSystemMessageCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
// Whether the game may be paused: from the mission-complete screen's
// continue question on.
bool zUICustomMissionComplete_IsAllowedPaused();
// The mission-complete screen's state back to its start (scene exit).
void zUICustomMissionCompleteReset();

class zUICustomStatsScreen : public zUICustom
{
public:
    explicit zUICustomStatsScreen(zUI* ui) : zUICustom(ui) {}

    void Init() override;
    void Setup() override;
    void Reset() override;
    void Exit() override {}
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    void PreUpdate(f32 dt) override;

    xSndHandle statCycleSound = XSNDMGR_INVALID_SND_HANDLE;
    bool doneUpdating = false;
};

class zUICustomVeskBestScreen : public zUICustom
{
public:
    explicit zUICustomVeskBestScreen(zUI* ui) : zUICustom(ui) {}

    void Init() override;
    void Setup() override;
    void Reset() override;
    void Exit() override {}
    bool HandleEvent(xBase* from, u32 event, const f32* params, xBase* widget, u32 widgetID) override;
    bool IsSignalAllowed(u32 signal) override;

    bool doneUpdating = false;
};

extern zUICustomVeskBestScreen* pUICustomVeskBestScreen;

#endif
