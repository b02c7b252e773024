/*
 * Holds the current game mode and the state within it, and moves between them on request. An event
 * is looked up in per-mode tables, where the table gives the mode and the position gives the
 * state. The mode is switched first, which also pauses or resumes sound, and then the state, which
 * is announced to the dispatchers. State numbers have meaning only together with the mode, so that
 * order must be kept.
 */
#include "zGame.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xPad.h"
#include "xSerial.h"
#include "xSndMgr.h"
#include "xTRC.h"
#include "xTextureManager.h"
#include "zBase.h"
#include "zEnt.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"

u32 gSoak = 0;
char** soaklevels = nullptr;
s32 enableSuperSoaker = 0;
s32 enableAudioAnnihilator = 0;
s32 enableMenuMasher = 0;

// No state table exists for the boot mode, so this starting number announces nothing.
s32 gGameState = 6;
_GameOstrich gGameOstrich = eGameOstrich_Loading;

eGameMode gGameMode = eGameMode_Boot;

eGameMode zGameModeGet()
{
    return gGameMode;
}

// Answers from the mode alone, not the state. Intro, Options and Game count as running, while
// Title and Boot count as paused.
bool zGameIsPaused()
{
    switch (gGameMode)
    {
    case eGameMode_Pause:
    case eGameMode_Save:
    case eGameMode_Title:
    case eGameMode_Load:
    case eGameMode_Boot:
        return true;
    default:
        return false;
    }
}

namespace
{
// Per mode: the event sent to the dispatchers when a state is entered, and
// the event that requests the state. 0 sends nothing.
const s32 sIntroNotify[] = {eEventDispatcher_IntroState_Sony, eEventDispatcher_IntroState_Publisher,
                            eEventDispatcher_IntroState_Developer, eEventDispatcher_IntroState_License};
// Each Set array must list its states in the same order as the Notify array beside it, because one
// index serves both: the position of a request here becomes the state number, which then picks the
// announcement.
const s32 sIntroSet[] = {eEventDispatcher_SetIntroState_Sony, eEventDispatcher_SetIntroState_Publisher,
                         eEventDispatcher_SetIntroState_Developer, eEventDispatcher_SetIntroState_License};
const s32 sTitleNotify[] = {eEventDispatcher_TitleState_Start, eEventDispatcher_TitleState_Attract};
const s32 sTitleSet[] = {eEventDispatcher_SetTitleState_Start, eEventDispatcher_SetTitleState_Attract};
const s32 sLoadNotify[] = {eEventDispatcher_LoadState_SelectMemCard, eEventDispatcher_LoadState_SelectSlot,
                           eEventDispatcher_LoadState_Loading};
const s32 sLoadSet[] = {eEventDispatcher_SetLoadState_SelectMemCard, eEventDispatcher_SetLoadState_SelectSlot,
                        eEventDispatcher_SetLoadState_Loading};
const s32 sOptionsNotify[] = {eEventDispatcher_OptionsState_Options};
const s32 sOptionsSet[] = {eEventDispatcher_SetOptionsState_Options};
const s32 sSaveNotify[] = {eEventDispatcher_SaveState_SelectMemCard, eEventDispatcher_SaveState_SelectSlot,
                           eEventDispatcher_SaveState_Saving};
const s32 sSaveSet[] = {eEventDispatcher_SetSaveState_SelectMemCard, eEventDispatcher_SetSaveState_SelectSlot,
                        eEventDispatcher_SetSaveState_Saving};
const s32 sPauseNotify[] = {eEventDispatcher_PauseState_Pause, eEventDispatcher_PauseState_Options};
const s32 sPauseSet[] = {eEventDispatcher_SetPauseState_Pause, eEventDispatcher_SetPauseState_Options};
const s32 sGameNotify[] = {eEventDispatcher_GameState_FirstTime,
                           eEventDispatcher_GameState_Play,
                           eEventDispatcher_GameState_LoseChance,
                           eEventDispatcher_GameState_GameOver,
                           0,
                           eEventDispatcher_GameState_SceneSwitch,
                           eEventDispatcher_GameState_Dead,
                           0};
const s32 sGameSet[] = {eEventDispatcher_SetGameState_FirstTime,  eEventDispatcher_SetGameState_Play,
                        eEventDispatcher_SetGameState_LoseChance, eEventDispatcher_SetGameState_GameOver,
                        eEventDispatcher_SetGameState_GameStats,  eEventDispatcher_SetGameState_SceneSwitch,
                        eEventDispatcher_SetGameState_Dead,       eEventDispatcher_SetGameState_Exit};

// Entered modes announce nothing of their own.
const s32 sModeNotify[eGameMode_Count] = {};

// Pairs the two arrays of one mode with their common length, so that the code using them needs no
// case per mode.
struct StateTable
{
    const s32* notify;
    const s32* set;
    s32 size;
};

// Both arrays share the one N, so a pair of different lengths does not compile. The order within
// them is not checked.
template <size_t N>
constexpr StateTable Table(const s32 (&notify)[N], const s32 (&set)[N])
{
    return StateTable{notify, set, (s32)N};
}

StateTable TableOf(eGameMode mode)
{
    switch (mode)
    {
    case eGameMode_Intro:
        return Table(sIntroNotify, sIntroSet);
    case eGameMode_Title:
        return Table(sTitleNotify, sTitleSet);
    case eGameMode_Load:
        return Table(sLoadNotify, sLoadSet);
    case eGameMode_Options:
        return Table(sOptionsNotify, sOptionsSet);
    case eGameMode_Save:
        return Table(sSaveNotify, sSaveSet);
    case eGameMode_Pause:
        return Table(sPauseNotify, sPauseSet);
    case eGameMode_Game:
        return Table(sGameNotify, sGameSet);
    default:
        // Size 0 and null pointers mark a mode without states, such as Boot. A state switch there
        // stores the number and sends nothing.
        return StateTable{nullptr, nullptr, 0};
    }
}

// The sound categories paused on leaving play, in order, and whether each
// stays paused for sounds started while the game is paused.
struct SndCategory
{
    s16 category;
    bool keep;
};
const SndCategory sPausedCategories[] = {{5, true}, {2, false}, {3, true}, {1, true}, {0, true}, {4, false}};

// Event 0 is the tables' mark for a silent state, such as index 4 or 7 of the game mode, and must
// not be broadcast.
void NotifyDispatchers(s32 event)
{
    if (event != 0)
    {
        zEntEventAllOfType((u32)event, eBaseTypeDispatcher);
    }
}
} // namespace

s32 zGameStateGet()
{
    return gGameState;
}

_GameOstrich zGameGetOstrich()
{
    return gGameOstrich;
}

void zGameSetOstrich(_GameOstrich o)
{
    gGameOstrich = o;
}

// Expects gGameMode to be current already, because the state is looked up in that mode's table. A
// number outside the table is still stored but not announced.
void zGameStateSwitch(s32 state)
{
    const s32 previous = gGameState;
    // Stored before the broadcast, so a dispatcher that asks for the state while handling the
    // event gets the new one.
    gGameState = state;
    // Texture memory is released on a step from state 0 to state 1, except in the title mode. The
    // previous number may come from another mode when the mode has just changed.
    if (state == 1 && previous == 0 && gGameMode != eGameMode_Title)
    {
        xTextureManager::Get()->FreeMemory();
    }

    const StateTable t = TableOf(gGameMode);
    if (t.notify != nullptr && state >= 0 && state < t.size)
    {
        NotifyDispatchers(t.notify[state]);
    }
}

// Changes the mode only. The state keeps its old number until zGameStateSwitch is called, as
// zGameStateSwitchEvent does straight afterwards.
void zGameModeSwitch(eGameMode modeNew)
{
    const eGameMode modeOld = gGameMode;
    xASSERT(modeNew > eGameMode_Boot);
    xASSERT(modeNew < eGameMode_Count);
    xASSERT(modeOld != modeNew);
    // The mode indexes sModeNotify below, so a value outside it has to be turned away before any
    // sound or global is touched.
    if ((s32)modeNew < 0 || (s32)modeNew >= eGameMode_Count)
    {
        // Beyond the mode tables: nothing could be announced or kept.
        DBprintf(DBML_WARN, "zGameModeSwitch: game mode %d out of range; mode stays %d\n", (int)modeNew, (int)modeOld);
        return;
    }

    if (modeOld == eGameMode_Game && (modeNew == eGameMode_Pause || modeNew == eGameMode_Save))
    {
        for (const SndCategory& c : sPausedCategories)
        {
            xSndMgrPauseSounds(c.category, true, c.keep);
        }
    }
    // Load is included because play can be resumed from there after passing through the pause or
    // save mode, with the categories still paused.
    if (modeNew == eGameMode_Game &&
        (modeOld == eGameMode_Pause || modeOld == eGameMode_Save || modeOld == eGameMode_Load))
    {
        zScene* scene = globals.sceneCur;
        // Category 2 is stopped before the categories are resumed, so its old sounds do not carry
        // on into play. The start menu scene is exempt.
        if (scene == nullptr || scene->sceneID != SCENE_ID_MNU_START)
        {
            xSndMgrStopSounds(2, true, false);
        }
        // With a portal pending the scene is about to be left, so the paused categories stay
        // paused. No current scene counts as no portal.
        if (scene == nullptr || scene->pendingPortal == nullptr)
        {
            for (const SndCategory& c : sPausedCategories)
            {
                xSndMgrPauseSounds(c.category, false, true);
            }
        }
    }

    gGameMode = modeNew;
    NotifyDispatchers(sModeNotify[modeNew]);
}

// Searches one mode's table for the event and returns its index as the state. The outputs are
// written only on a match, so a caller may preset them and try several tables in turn.
bool zGameStateFindEvent(const s32* array, s32 size, eGameMode mode, s32 event, eGameMode* ret_mode, s32* ret_state)
{
    xASSERT(array);
    xASSERT(size >= 1);
    xASSERT(ret_mode);
    xASSERT(ret_state);
    if (array == nullptr || ret_mode == nullptr || ret_state == nullptr)
    {
        return false;
    }
    for (s32 i = 0; i < size; i++)
    {
        if (array[i] == event)
        {
            *ret_mode = mode;
            *ret_state = i;
            return true;
        }
    }
    return false;
}

// Turns a request event into a mode and state. For example, eEventDispatcher_SetPauseState_Options
// is at index 1 of the pause table, so it leads to the pause mode in state 1. An event found in no
// table changes nothing and leaves the pads alone.
void zGameStateSwitchEvent(s32 setEvent)
{
    // Game first, Intro last: the first table holding the event decides.
    static const eGameMode searchOrder[] = {eGameMode_Game, eGameMode_Pause, eGameMode_Save, eGameMode_Options,
                                            eGameMode_Load, eGameMode_Title, eGameMode_Intro};
    eGameMode newMode = gGameMode;
    s32 newState = gGameState;
    bool found = false;
    for (eGameMode mode : searchOrder)
    {
        const StateTable t = TableOf(mode);
        if (zGameStateFindEvent(t.set, t.size, mode, setEvent, &newMode, &newState))
        {
            found = true;
            break;
        }
    }
    if (!found)
    {
        DBprintf(DBML_WARN, "zGameStateSwitchEvent: event %d requests no game state; ignored\n", (int)setEvent);
        return;
    }

    // Taken before the switch, since zGameModeSwitch overwrites gGameMode and the comparison would
    // then no longer show a change.
    const bool modeChanged = newMode != gGameMode;
    if (modeChanged)
    {
        zGameModeSwitch(newMode);
    }
    // A new mode forces the state switch even when the numbers agree: going from game state 0 to
    // pause state 0 is still a new state and must be announced. A request for the current mode and
    // state does nothing here.
    if (modeChanged || newState != gGameState)
    {
        zGameStateSwitch(newState);
        if (newState == eGameState_Exit)
        {
            xSerialWipeMainBuffer();
        }
    }

    // The button that asked for the change must not act again in the new
    // state.
    for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
    {
        if (xTRCPadGetPadStateIdx(i) == TRC_PadStatePresent)
        {
            const s32 port = xTRCPadGetPadPort(i);
            // The port reported for a pad indexes mPad, so one outside the array is skipped.
            if (port >= 0 && port < k_XPAD_MAX)
            {
                mPad[port].pressed = 0;
            }
        }
    }
}
