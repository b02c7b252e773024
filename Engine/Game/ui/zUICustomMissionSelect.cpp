/*
 * Turns pad events into a stage and mission selection and a warp to the chosen scene. Setup looks
 * up the elements, sounds and counter by name, and the small helpers pass over missing ones.
 * StageStep and MissionStep compute a scene number from the selection, store it in the counter
 * through SetCount and slide new texts in. Warp then reads the counter rather than the selection.
 * Texts come in pairs, one on display and one spare, whose pointers swap after each step.
 */
#include "zUICustomMissionSelect.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEvent.h"
#include "xString.h"
#include "xText.h"
#include "xstransvc.h"
#include "zCounter.h"
#include "zDispatcher.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"
#include "zUI.h"
#include "zUIMessageBox.h"
#include "zUIMotion.h"
#include "zUIQuorvalians.h"
#include "zUIText.h"

#include <cstdio>
#include <utility>

namespace
{
// Indexed by the Motion enum, so both lists must keep the same order.
const char* const kMotionNames[zUICustomMissionSelect::MOTION_COUNT] = {
    "UIM FADE OUT, LEFT 03", "UIM FADE IN, LEFT 03", "UIM FADE OUT, RIGHT 03", "UIM FADE IN, RIGHT 03",
    "UIM FADE OUT, DOWN 03", "UIM FADE IN, DOWN 03", "UIM FADE OUT, UP 03",    "UIM FADE IN, UP 03",
    "UIM INVISIBLE",         "UIM BLINK 02",
};
// Indexed by the Arrow enum, where RIGHT comes before LEFT.
const char* const kArrowWords[zUICustomMissionSelect::ARROW_COUNT] = {"UP", "DOWN", "RIGHT", "LEFT"};

zUI* Element(const char* name)
{
    return zUIElementOf(zSceneFindObject(xStrHash(name)));
}

// A text element of that name, or null (reported) when it is missing or
// of another kind.
zUIText* TextElement(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    zUI* ui = zUIElementOf(b);
    if (ui == nullptr || !ui->IsUIText())
    {
        OSReport("Mission select: \"%s\" is %s\n", name, b == nullptr ? "missing" : "not a text element");
        return nullptr;
    }
    return static_cast<zUIText*>(ui);
}

void Play(xBase* sound)
{
    if (sound != nullptr)
    {
        zEntEvent(sound, eEventPlay);
    }
}

// Runs the motion asset named `name` on `element`; a missing motion
// leaves the element as it is.
void SetMotion(zUI* element, const char* name)
{
    const u32 id = xStrHash(name);
    void* motion = xSTFindAsset(id);
    if (element == nullptr || motion == nullptr)
    {
        return;
    }
    const f32 params[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    // The asset pointer travels in the widget argument of the event, hence the cast; the name hash
    // goes along as its ID.
    zEntEvent(element, eEventUISetMotion, params, static_cast<xBase*>(motion), id);
}

void SetText(zUIText* t, const char* text)
{
    if (t != nullptr)
    {
        t->SetText(text);
    }
}

void ShowElement(zUI* e, bool show)
{
    if (e != nullptr)
    {
        e->HandleEvent(e, show ? eEventVisible : eEventInvisible, nullptr, nullptr, 0);
    }
}
} // namespace

zUICustomMissionSelect::zUICustomMissionSelect(zUI* owner) : zUICustom(owner)
{
    numStoryScenes = zUIQuorvaliansGetNumStoryScenes();
    numArenaScenes = zUIQuorvaliansGetNumArenaScenes();
}

void zUICustomMissionSelect::Setup()
{
    zUICustom::Setup();
    xBase* c = zSceneFindObject(xStrHash("UI MISSION COUNTER"));
    // The type test comes first because static_cast would turn an object of another kind into a
    // counter unchecked.
    counter = c != nullptr && c->baseType == eBaseTypeCounter ? static_cast<_xCounter*>(c) : nullptr;
    if (counter == nullptr)
    {
        OSReport("Mission select: \"UI MISSION COUNTER\" is %s\n", c == nullptr ? "missing" : "not a counter");
    }
    activeDesc = TextElement("MISSION UIF 01");
    inactiveDesc = TextElement("MISSION UIF 02");
    activeName = TextElement("WORLD UIF 01");
    inactiveName = TextElement("WORLD UIF 02");
    char name[64];
    for (s32 i = 0; i < STAGE_BUBBLES; i++)
    {
        std::snprintf(name, sizeof(name), "WARP_BUBBLE GLOW UII %02d", i + 1);
        blinkyLights[i] = Element(name);
        std::snprintf(name, sizeof(name), "WARP_BUBBLE UII %02d", i + 1);
        bubbles[i] = Element(name);
    }
    for (s32 i = 0; i < ARROW_COUNT; i++)
    {
        std::snprintf(name, sizeof(name), "UII ARROW %s%s", "", kArrowWords[i]);
        arrows[i] = Element(name);
        std::snprintf(name, sizeof(name), "UII ARROW %s%s", "GLOW ", kArrowWords[i]);
        arrowGlows[i] = Element(name);
    }
    for (s32 i = 0; i < EXTRA_BUBBLES; i++)
    {
        // The extra bubbles continue the numbering after the stage bubbles: with 14 of those they
        // are 15, 16 and 17.
        std::snprintf(name, sizeof(name), "WARP_BUBBLE UII %02d", STAGE_BUBBLES + 1 + i);
        bubblesExtra[i] = Element(name);
        std::snprintf(name, sizeof(name), "WARP_BUBBLE GLOW UII %02d", STAGE_BUBBLES + 1 + i);
        bubblesExtraGlow[i] = Element(name);
    }
    soundFXPing = zSceneFindObject(xStrHash("SFX_LEFT"));
    soundFXDeny = zSceneFindObject(xStrHash("SFX_ERROR"));
    soundFXConfirm = zSceneFindObject(xStrHash("SFX_CONFIRM"));
}

// The division drops a remainder: arena scenes that do not fill a group of three get no stage.
s32 zUICustomMissionSelect::StageCount() const
{
    return numStoryScenes + numArenaScenes / 3;
}

// Gives the first scene of a stage, both counted from 1. Story stages map one to one, and each
// arena stage covers three scenes. With 11 story scenes, stage 12 gives 12, stage 13 gives 11 + 3
// * 1 + 1 = 15 and stage 14 gives 18.
s32 zUICustomMissionSelect::countFromSelectedStage(s32 stage) const
{
    // The first arena stage belongs to this branch too, since no arena group lies before it.
    if (stage <= numStoryScenes + 1)
    {
        return stage;
    }
    return numStoryScenes + 3 * (stage - numStoryScenes - 1) + 1;
}

// Completion wins over the lock: a scene with all goals completed is green even if it counts as
// locked.
const char* zUICustomMissionSelect::GetColorMotion(bool allGoalsCompleted, bool unlocked)
{
    if (allGoalsCompleted)
    {
        return "_UIM RGB GREEN 01";
    }
    return unlocked ? "_UIM RGB ORANGE 01" : "_UIM RGB RED 01";
}

const char* zUICustomMissionSelect::GetColorMotionScene(u32 scene)
{
    return GetColorMotion(zUIQuorvaliansAllGoalsCompleted(scene), zUIQuorvaliansSceneIsUnlocked(scene));
}

void zUICustomMissionSelect::GetArenasLevelCompletion(u32 first, bool completed[EXTRA_BUBBLES],
                                                      bool unlocked[EXTRA_BUBBLES])
{
    xASSERTMSG(first > 0, "j > 0");
    for (s32 k = 0; k < EXTRA_BUBBLES; k++)
    {
        completed[k] = zUIQuorvaliansAllGoalsCompleted(first + u32(k));
        unlocked[k] = zUIQuorvaliansSceneIsUnlocked(first + u32(k));
    }
}

// Paints the three extra bubbles and their glows for the scenes of an arena stage. When colour is
// false nothing is painted, so the bubbles keep the colours they had.
void zUICustomMissionSelect::SetLevelBubblesExtraState(s32 stage, bool colour)
{
    bool completed[EXTRA_BUBBLES];
    bool unlocked[EXTRA_BUBBLES];
    GetArenasLevelCompletion(u32(countFromSelectedStage(stage)), completed, unlocked);
    if (!colour)
    {
        return;
    }
    for (s32 k = 0; k < EXTRA_BUBBLES; k++)
    {
        const char* m = GetColorMotion(completed[k], unlocked[k]);
        SetMotion(bubblesExtra[k], m);
        SetMotion(bubblesExtraGlow[k], m);
    }
}

void zUICustomMissionSelect::SetLevelGoalsState(u32 scene)
{
    zUI* picImage = Element("UI GPAUSE PIC IMAGE");
    zUI* conHider = Element("UI GPAUSE CURRENT SCENE HIDER");
    xASSERTMSG(picImage != nullptr, "picImage");
    xASSERTMSG(conHider != nullptr, "conHider");
    const bool show = zUIQuorvaliansAllGoalsCompleted(scene) || zUIQuorvaliansSceneIsUnlocked(scene);
    for (zUI* e : {picImage, conHider})
    {
        if (e != nullptr)
        {
            zEntEvent(e, show ? eEventVisible : eEventInvisible);
        }
    }
}

// Both kinds of step go through here, which keeps the counter in line with the selection for Warp;
// the picture elements follow the same scene.
void zUICustomMissionSelect::SetCount(u32 scene)
{
    if (counter != nullptr)
    {
        counter->count = s16(scene);
    }
    SetLevelGoalsState(scene);
}

void zUICustomMissionSelect::Light(s32 stage, bool on)
{
    // Stage 0, the selection before the first step, has no light, so the range test also covers
    // the initial state.
    if (stage >= 1 && stage <= STAGE_BUBBLES)
    {
        ShowElement(blinkyLights[stage - 1], on);
    }
}

bool zUICustomMissionSelect::HandleEvent(xBase* from, u32 event, const f32*, xBase*, u32)
{
    switch (event)
    {
    case eEventInvisible:
        for (zUI* light : blinkyLights)
        {
            ShowElement(light, false);
        }
        break;
    case eEventPadPressX:
        Warp(from);
        break;
    case eEventPadPressUp:
    case eEventPadPressDown:
        // Only arena stages have several missions; on a story stage Up and Down do nothing.
        if (selectedStage > numStoryScenes)
        {
            MissionStep(event == eEventPadPressUp);
        }
        break;
    case eEventPadPressRight:
    case eEventPadPressLeft:
        StageStep(event == eEventPadPressRight);
        break;
    case eEventUIMotionFinishedIn:
        SetLevelImageState();
        break;
    default:
        break;
    }
    return true;
}

// Moves between the three missions of an arena stage, 0 to 2, and plays the deny sound at either
// end instead of wrapping. With 11 story scenes, Down from mission 0 of stage 13 selects mission
// 1, scene 15 + 1 = 16. The level name stays, so only the description slides.
void zUICustomMissionSelect::MissionStep(bool up)
{
    if ((up && selectedMission == 0) || (!up && selectedMission == 2))
    {
        Play(soundFXDeny);
        return;
    }
    Play(soundFXPing);
    SetMotion(arrowGlows[up ? ARROW_UP : ARROW_DOWN], kMotionNames[BLINK]);
    selectedMission += up ? -1 : 1;
    const u32 scene = u32(countFromSelectedStage(selectedStage) + selectedMission);
    SetCount(scene);
    const Scene* record = zUIQuorvaliansGetScene(scene);
    SetText(inactiveDesc, record != nullptr ? record->levelDescription : nullptr);
    SetMotion(activeDesc, kMotionNames[up ? FADE_OUT_DOWN : FADE_OUT_UP]);
    SetMotion(inactiveDesc, kMotionNames[up ? FADE_IN_DOWN : FADE_IN_UP]);
    // The text just slid in is now the one on display; the next step fills the other one.
    std::swap(activeDesc, inactiveDesc);
}

// Left is denied at stage 1 and also at the initial 0, so the first possible move is Right to
// stage 1.
void zUICustomMissionSelect::StageStep(bool right)
{
    if ((!right && selectedStage <= 1) || (right && selectedStage >= StageCount()))
    {
        Play(soundFXDeny);
        return;
    }
    // A new stage starts at its first mission; a leftover 2 would make the next MissionStep count
    // from the wrong scene.
    selectedMission = 0;
    // The light must go off while selectedStage still holds the old stage.
    Light(selectedStage, false);
    Play(soundFXPing);
    SetMotion(arrowGlows[right ? ARROW_RIGHT : ARROW_LEFT], kMotionNames[BLINK]);
    selectedStage += right ? 1 : -1;
    const u32 scene = u32(countFromSelectedStage(selectedStage));
    SetCount(scene);
    SetLevelBubblesExtraState(selectedStage, selectedStage > numStoryScenes);
    Light(selectedStage, true);
    const Scene* record = zUIQuorvaliansGetScene(scene);
    SetText(inactiveDesc, record != nullptr ? record->levelDescription : nullptr);
    SetText(inactiveName, record != nullptr ? record->levelName : nullptr);
    if (right)
    {
        SetMotion(activeName, kMotionNames[FADE_OUT_RIGHT]);
        SetMotion(inactiveName, kMotionNames[FADE_IN_RIGHT]);
        SetMotion(inactiveDesc, kMotionNames[FADE_IN_UP]);
        SetMotion(activeDesc, kMotionNames[FADE_OUT_UP]);
    }
    else
    {
        SetMotion(activeName, kMotionNames[FADE_OUT_LEFT]);
        SetMotion(inactiveName, kMotionNames[FADE_IN_LEFT]);
        SetMotion(inactiveDesc, kMotionNames[FADE_IN_DOWN]);
        SetMotion(activeDesc, kMotionNames[FADE_OUT_DOWN]);
    }
    std::swap(activeDesc, inactiveDesc);
    std::swap(activeName, inactiveName);
}

// Takes the scene from the counter; a missing counter or a count of zero or less gives 0, which is
// refused just like a locked scene.
void zUICustomMissionSelect::Warp(xBase* from)
{
    const u32 scene = counter != nullptr && counter->count > 0 ? u32(counter->count) : 0;
    if (scene == 0 || !zUIQuorvaliansSceneIsUnlocked(scene))
    {
        Play(soundFXDeny);
        return;
    }
    Play(soundFXConfirm);
    const f32 params[4] = {f32(scene), 0.0f, 0.0f, 0.0f};
    if (globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("MNUS"))
    {
        // In the front-end menu the warp goes out at once, with the same element as sender and
        // target.
        ZDSP_elcb_event(from, from, eEventWarpGo, params, nullptr, 0);
        return;
    }
    // From the pause menu the player is asked first; yes warps.
    if (pSysMessageManager != nullptr)
    {
        zEntEvent(ui, pSysMessageManager, eEventUISysMessageWaitResponse);
    }
    const char* textName =
        globals.demoType != zDT_NONE ? "UI TXT SYS MSG CHANGE MISSION E3" : "UI TXT SYS MSG CHANGE MISSION";
    const char* text = xTextFindString(textName, nullptr);
    if (pSysMessageManager_Custom != nullptr)
    {
        pSysMessageManager_Custom->ShowSystemMessage(ZDSP_elcb_event, eEventUISysMessageWaitResponse, eEventWarpGo,
                                                     params, from, nullptr, 0, text != nullptr ? text : "");
    }
    if (from != nullptr)
    {
        zEntEvent(ui, from, eEventUIFocusOff_Unselect);
    }
}
