// The save and load screens: the player picks a memory card, the screens
// check it step by step and ask what to do at each problem, the player picks
// one of three game slots and confirms an overwrite, and the game saves or
// loads. Every check works on a short-lived save-game instance, so nothing
// stays open between steps. While they wait the screens keep the scene alive
// with their own frame tick.

#include "zSaveLoadLocal.h"

#include "CARD.h"
#include "ResetButton.h"
#include "iCamera.h"
#include "iSystem.h"
#include "xCamScreen.h"
#include "xDebugMode.h"
#include "iDebugScreenDump.h"
#include "iTRC.h"
#include "iTime.h"
#include "isavegame.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xPad.h"
#include "xParMgr.h"
#include "xScreenDump.h"
#include "xSettings.h"
#include "xSnd.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xTRC.h"
#include "zCamera.h"
#include "zPlayer.h"
#include "zGame.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zScene.h"
#include "zUI.h"
#include "zUICustom.h"
#include "zUIPause.h"
#include "zUIText.h"

#include <bit>
#include <cstring>

// The player's picks, -1 while there is none. zSaveLoad_DispatchCB writes them when the screens'
// events arrive, and the loops below watch them between ticks. The checks write them too, so a
// loop that needs a pick later copies it first.
s32 currentCard = -1;
s32 currentGame = -1;
// The answer to a yes/no prompt: 0 yes, 1 no, 2 back, -1 none yet. Both screens clear it at the
// start of each state.
s32 g_promptUserSelection = -1;

namespace
{
// ---- The UI table ----------------------------------------------------------------

const char* const k_uiNames[] = {
    "UI SAVE GAMESLOT GROUP", "UI SAVE MC GROUP", "UI LOADSAVE FORMATPROMPT GROUP", "UI LOADSAVE MCMISSING GROUP",
    "UI SAVE MC 1 TEXT", "UI SAVE MC 2 TEXT", "UI SAVE SLOT0 TEXT", "UI SAVE SLOT1 TEXT", "UI SAVE SLOT2 TEXT",
    "ld gameslot 3", "ld gameslot 4", "ld gameslot 5", "ld gameslot 6", "ld gameslot 7", "UI TXT LOAD FORMATPROMPT",
    "UI SAVE FORMATYES TEXT", "UI SAVE FORMATNO TEXT", "UI TXT SAVE MCMISSING", "UI TXT LOAD NOGAMES",
    "UI TXT LOAD NOGAME",
    // 20: the save screen and the shared prompts
    "start group", "UI SAVE GAMESLOT GROUP", "UI SAVE MC GROUP", "UI SAVE MC 1 TEXT", "UI SAVE MC 2 TEXT",
    "UI SAVE SLOT0 TEXT", "UI SAVE SLOT1 TEXT", "UI SAVE SLOT2 TEXT", "sv gameslot 3", "sv gameslot 4", "sv gameslot 5",
    "sv gameslot 6", "sv gameslot 7", "UI TXT SAVE FORMATPROMPT", "UI TXT SAVE OVERWRITE", "UI TXT SAVE MCDAMAGED",
    "UI LOADSAVE MCMISSING GROUP", "UI TXT SAVE NOSPACE", "UI TXT SAVE NOSPACEGAME", "UI TXT LOAD DONTREMOVE",
    // 40
    "UI TXT SAVE DONTREMOVE", "UI TXT SAVE DONTREMOVE", "UI TXT LOAD BADLOAD", "UI TXT SAVE BADSAVE",
    "UI TXT LOAD BADFORMAT", "UI TXT LOAD BADFORMATNOMC", "UI TXT SAVE BADFORMAT", "UI TXT SAVE BADFORMATNOMC",
    "UI LOAD FORMATCONFIRM TEXT", "UI SAVE FORMATCONFIRM TEXT", "UI SAVE FORMATGROUP", "UI SAVE DISKFREE TEXT",
    "UI SAVE DISKFREE TEXT", "UI TXT SAVE DAMAGEDMC", "UI TXT SAVE CARDYANKED", "UI TXT LOAD MCDAMAGED",
    "UI TXT SAVE MCDAMAGED", "UI TXT SAVE CARDWRONGDEVICE", "UI TXT SAVE CARDWRONGDEVICE", "UI TXT LOAD DAMAGEDSAVE",
    // 60
    "UI TXT LOAD DAMAGEDSAVE", "UI SAVE OVERWRITE GROUP", "UI SAVE OVERWRITE NO TEXT", "UI PREV SCREEN HANDLER",
    "UI LOADSAVE OKBACK PROMPT CONTROLLER", "UI LOADSAVE BACK PROMPT CONTROLLER", "UI LOADSAVE PROMPT CONTROLLER",
    "UI TXT SAVE COMPLETED", "UI LOADSAVE YESNO PROMPT CONTROLLER", "UI TXT LOAD COMPLETED", "UI TXT MC NOW CHECKING",
    "UI TXT LOAD NOFORMAT"};
// The enum below holds indexes into k_uiNames, so a name added in the middle shifts the entries
// after it while this count only catches a changed total. Some names occur twice: entries 0 and 21
// are both "UI SAVE GAMESLOT GROUP", so UI_LD_SLOTGROUP and UI_SV_SLOTGROUP reach the same object.
constexpr s32 k_uiEntries = 72;
static_assert(sizeof(k_uiNames) / sizeof(k_uiNames[0]) == k_uiEntries);

struct zSaveLoadUI
{
    s32 entry;
    u32 nameID;
    const char* name;
};
// One row more than there are names, for the closing row with a null name that zSaveLoadInit
// writes.
zSaveLoadUI zSaveLoadUITable[k_uiEntries + 1] = {};

// The entries the flow names.
enum
{
    UI_LD_SLOTGROUP = 0,
    UI_LD_MCGROUP = 1,
    UI_MC1 = 4,
    UI_MC2 = 5,
    UI_SLOT0 = 6,
    UI_SLOT1 = 7,
    UI_SLOT2 = 8,
    UI_MCMISSING = 17,
    UI_NOGAMES = 18,
    UI_NOGAME = 19,
    UI_SV_SLOTGROUP = 21,
    UI_SV_MCGROUP = 22,
    UI_SV_MC1 = 23,
    UI_SV_SLOT0 = 25,
    UI_FORMATPROMPT = 33,
    UI_OVERWRITE = 34,
    UI_NOSPACE = 37,
    UI_LD_DONTREMOVE = 39,
    UI_SV_DONTREMOVE = 40,
    UI_BADLOAD = 42,
    UI_BADSAVE = 43,
    UI_LD_BADFORMAT = 44,
    UI_LD_BADFORMATNOMC = 45,
    UI_SV_BADFORMAT = 46,
    UI_SV_BADFORMATNOMC = 47,
    UI_DISKFREE_SHOW = 51,
    UI_DISKFREE = 52,
    UI_SAVEDAMAGED = 53,
    UI_CARDYANKED = 54,
    UI_LD_MCDAMAGED = 55,
    UI_SV_MCDAMAGED = 56,
    UI_LD_WRONGDEVICE = 57,
    UI_SV_WRONGDEVICE = 58,
    UI_DAMAGEDSAVE = 59,
    UI_PREVSCREEN = 63,
    UI_SAVECOMPLETED = 67,
    UI_LOADCOMPLETED = 69
};

// The event that tells the front end's new-game controller to switch screens.
constexpr u32 k_eventSwitchScreens = eEventUISignalSwitchScreens;

// ---- Module state ---------------------------------------------------------------------

s32 saveLoadPromptSel = 0;
// The card and slot picked last, so that the next pick puts the focus back on them. Each is used
// once and then set to -1.
s32 prevSelectCard = -1;
s32 prevSelectGame = -1;
// Set by the checks when they meet a problem. zSaveLoad_GameSelect clears it once the slot list is
// up and shows the list again if it is set when a pick ends.
s32 badCard = 0;
// What the screens are doing, for zSaveLoad_getMCAccessType: 1 from the start of the load screen,
// 2 while picking a slot to save or saving, 3 from a format on, 0 after the usual end of a screen.
s32 sAccessType = 0;
s32 sIsLoading = 1;
// The load and save screens' states: each screen's loop runs until it is
// done. The load screen goes back from its card pick (eSaveLoadBack), the
// save screen from its own (eSaveLoadSaveBack).
enum SaveLoadState : s32
{
    eSaveLoadCards = 0,     // waiting for a card
    eSaveLoadCardPick = 1,  // choosing a card
    eSaveLoadSlotPick = 2,  // choosing a slot
    eSaveLoadDone = 6,      // the loop ends
    eSaveLoadBack = 8,      // back out of the load screen
    eSaveLoadLoading = 9,   // loading the chosen game
    eSaveLoadSaving = 10,   // saving to the chosen slot
    eSaveLoadSaveBack = 11, // back out of the save screen
    eSaveLoadContinue = 12, // go on without a card (without saving)
};
s32 loadState = eSaveLoadCards;
s32 saveState = eSaveLoadCards;
s32 saveSuccess = 0;
// Filled by the last room test and read through zSaveLoad_getMCneeded and
// zSaveLoad_getMCavailable.
s32 sNeeded = 0;
s32 sAvailable = 0;
// Seconds until zSaveLoad_poll looks at the card again. zSaveLoad_Tick counts it down and the poll
// sets it back to 1.
f32 dontPoll = 1.0f;
f32 saveload_time_last = 0.0f;
f32 saveload_time_current = 0.0f;
f32 saveload_time_elapsed = 0.01f;

// A null member means the Real function above is used for that job.
zSaveLoadHooks sHooks;

// ---- Default seams -------------------------------------------------------------------

f32 RealClock()
{
    return iTimeDiffSec(iTimeGet());
}

void RealUIEvent(u32 nameID, u32 event)
{
    xBase* sendTo = zSceneFindObject(nameID);
    xASSERTMSG(sendTo, "sendTo");
    if (sendTo != nullptr)
    {
        zEntEvent(sendTo, event);
    }
}

void RealSysMessage(u32 textID, s32 kind)
{
    if (pUICustomSaveLoadManager == nullptr || pUICustomSaveLoadManager->ui == nullptr)
    {
        DBprintf(DBML_WARN, "zSaveLoad: no save/load message behaviour for message 0x%08X\n", textID);
        return;
    }
    // Event parameters are floats, so the id travels as its bit pattern. Converting the value
    // instead would lose low bits of ids above 24 bits; the receiver has to take the bits back the
    // same way.
    const f32 params[4] = {std::bit_cast<f32>(textID), (f32)kind, 0.0f, 0.0f};
    zEntEvent(pUICustomSaveLoadManager->ui, eEventVisible, params);
}

bool RealUISelected(u32 nameID)
{
    // The cast is not checked, so the name must belong to a zUI object.
    zUI* ui = static_cast<zUI*>(zSceneFindObject(nameID));
    return ui != nullptr && ui->selected;
}

// Runs one whole frame of the scene, from input and update to sound, camera, drawing and display,
// because the screens block the main loop while they wait. It must not be entered from within
// another frame's drawing, since it opens and closes its own.
void RealFrame(f32 dt)
{
    zmain_internal::Step("zSaveLoad_Tick");
    // While a game is being saved or loaded the pads are not read, so no button press can reach
    // the screens during the transfer.
    const bool busy =
        (sIsLoading == 0 && saveState == eSaveLoadSaving) || (sIsLoading != 0 && loadState == eSaveLoadLoading);
    if (!busy)
    {
        xPadUpdateAllPads(dt);
        xTRCUpdate(0);
    }
    iTRCDisk::TRCCheck("zSaveLoad_Tick", __LINE__);
    xDrawBegin();
    xParMgrUpdate(dt);
    zSceneUpdate(dt);

    // The listeners: the camera's, and the player's raised a little above
    // player 0's frame.
    const xMat4x3* cam = zCamGetGroupMatrix();
    const xVec3 still = {0.0f, 0.0f, 0.0f};
    if (cam != nullptr)
    {
        xSndSetListenerData(xSndListener_CAMERA, cam, &still);
    }
    zPlayer* p0 = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (p0 != nullptr && p0->frame != nullptr)
    {
        xMat4x3 m = p0->frame->mat;
        m.pos.y += 0.6f;
        xVec3 v = still;
        // The velocity is the frame's movement over dt; with dt at 0 the listener counts as still,
        // which avoids dividing by zero.
        if (dt > 0.0f)
        {
            v = {(p0->frame->mat.pos.x - p0->frame->oldmat.pos.x) / dt,
                 (p0->frame->mat.pos.y - p0->frame->oldmat.pos.y) / dt,
                 (p0->frame->mat.pos.z - p0->frame->oldmat.pos.z) / dt};
        }
        xSndSetListenerData(xSndListener_PLAYER, &m, &v);
    }
    xSndMgrUpdate(dt);

    zCamUpdate(dt);
    zCamPrepareRender();
    zCamBeginRender();
    zSceneRender();
    xDebugUpdate();
    xDrawEnd();
    zCamEndRender();
    RwCamera* camera = globals.screen != nullptr ? globals.screen->icam : nullptr;
#ifdef X_DEBUG
    if (gScreenDump == 1 && camera != nullptr)
    {
        iDebugScreenDump(camera);
    }
#endif
    if (camera != nullptr)
    {
        iCameraShowRaster(camera);
    }
    else
    {
        // Without a camera there is no raster to show, so the wait for the vertical blank paces
        // the loop instead.
        iVSync();
    }
    gFrameCount++;
}

f32 Clock()
{
    return sHooks.clock != nullptr ? sHooks.clock() : RealClock();
}

// ---- Frames, waits and messages ---------------------------------------------------------

void zSaveLoad_Tick()
{
    // Measures the time since the last tick and runs a frame with it. A step below 0 or above 0.1
    // seconds is replaced by one vertical blank, so a card access that blocks for 2 seconds does
    // not make the scene jump by 2 seconds. The same corrected step drives the game time and the
    // card poll.
    saveload_time_current = Clock();
    saveload_time_elapsed = saveload_time_current - saveload_time_last;
    if (saveload_time_elapsed < 0.0f)
    {
        DBprintf(DBML_DBG, "zGameLoop: WAY jacked up saveload_time_elapsed! (%f)\n", saveload_time_elapsed);
        saveload_time_elapsed = SECS_PER_VBLANK;
    }
    else if (saveload_time_elapsed > 0.1f)
    {
        DBprintf(DBML_DBG, "zGameLoop: jacked up time_elapsed (%f) ... DMA? IRQ?\n", saveload_time_elapsed);
        saveload_time_elapsed = SECS_PER_VBLANK;
    }
    saveload_time_last = saveload_time_current;
    dontPoll -= saveload_time_elapsed;
    iTimeGameAdvance(saveload_time_elapsed);
    if (sHooks.frame != nullptr)
    {
        sHooks.frame(saveload_time_elapsed);
    }
    else
    {
        RealFrame(saveload_time_elapsed);
    }
}

void zSaveLoad_UIEvent(s32 entry, u32 event)
{
    if (entry < 0 || entry >= k_uiEntries)
    {
        return;
    }
    // The table is empty until zSaveLoadInit has run; the hash of the name then serves instead.
    const u32 id = zSaveLoadUITable[entry].nameID != 0 ? zSaveLoadUITable[entry].nameID : xStrHash(k_uiNames[entry]);
    if (sHooks.uiEvent != nullptr)
    {
        sHooks.uiEvent(id, event);
    }
    else
    {
        RealUIEvent(id, event);
    }
}

void UIEventByName(const char* name, u32 event)
{
    if (sHooks.uiEvent != nullptr)
    {
        sHooks.uiEvent(xStrHash(name), event);
    }
    else
    {
        RealUIEvent(xStrHash(name), event);
    }
}

bool UISelected(s32 entry)
{
    // The entry is not checked against the table here, so callers must pass a valid index, unlike
    // with zSaveLoad_UIEvent, which ignores a bad one.
    const u32 id = xStrHash(k_uiNames[entry]);
    return sHooks.uiSelected != nullptr ? sHooks.uiSelected(id) : RealUISelected(id);
}

void zUI_SysMessage(s32 kind, u32 entry, bool wait)
{
    // An entry outside the table becomes text id 0 and the message is still sent.
    zUI_SysMessageID(kind, entry < (u32)k_uiEntries ? xStrHash(k_uiNames[entry]) : 0, wait);
}

void UnselectGameSlot(bool resetmotion)
{
    for (s32 e = UI_SLOT0; e <= UI_SLOT2; e++)
    {
        // The event goes only to a slot that is selected now, and the first slot gets no motion
        // reset even when resetmotion is true.
        if (UISelected(e))
        {
            zSaveLoad_UIEvent(e, eEventUIUnselect);
            if (resetmotion && e != UI_SLOT0)
            {
                zSaveLoad_UIEvent(e, eEventUIResetMotion);
            }
        }
    }
}

void HideSlotGroup(s32 entry)
{
    zSaveLoad_UIEvent(entry, eEventInvisible);
    zSaveLoad_UIEvent(entry, eEventUIFocusOff);
}

void SetGameModeDirect(eGameMode mode)
{
    // Writes the mode without going through zGameModeSwitch, so nothing that function does besides
    // takes place.
    gGameMode = mode;
}

bool InMenu()
{
    return globals.sceneCur != nullptr && globals.sceneCur->sceneID == SCENE_ID_MNU_START;
}

void RefreshAutoSaveMonitor()
{
    if (globals.autoSaveFeature)
    {
        xSGAutoSave_GetCache()->Refresh();
    }
}

// ---- The card poll and the prompt loop ---------------------------------------------------------

s32 zSaveLoad_CardCheckSingle(s32 card);

void zSaveLoad_poll(s32 sel)
{
    // Looks at the card about once a second, as dontPoll is counted down by the ticks. When the
    // card is gone it answers the open prompt with `sel`, drops the cached auto-save data and sets
    // currentGame to 0. zSaveLoad_GameSelect then acts as if the first slot had been picked, and
    // its presence check raises the missing-card prompt.
    if (dontPoll < 0.0f)
    {
        dontPoll = 1.0f;
        if (zSaveLoad_CardCheckSingle(currentCard) == SL_FALSE)
        {
            currentGame = 0;
            saveLoadPromptSel = sel;
            xSGAutoSave_GetCache()->Discard();
        }
    }
}

// Runs frames until a prompt is answered. The answer is cleared first, or the one to the previous
// prompt would end the loop at once. It then arrives through zSaveLoad_DispatchCB or, when
// `pollsel` is not -1, from the card poll. A `result` other than -1 is returned in place of the
// button, though saveLoadPromptSel still holds the button for callers that look there.
s32 zSaveLoad_Loop(bool hidefree, s32 result, s32 pollsel)
{
    saveLoadPromptSel = -1;
    while (saveLoadPromptSel == -1)
    {
        zSaveLoad_Tick();
        if (pollsel != -1)
        {
            zSaveLoad_poll(pollsel);
        }
    }
    if (hidefree)
    {
        zSaveLoad_UIEvent(UI_DISKFREE, eEventInvisible);
    }
    return result != -1 ? result : saveLoadPromptSel;
}

s32 Kind(s32 loading, s32 loadKind, s32 saveKind)
{
    return loading ? loadKind : saveKind;
}

// Shows the message and waits for its answer. The prompts below differ in their text entry, in the
// message kind for loading and saving, and in whether they hide the free-space text afterwards,
// return a fixed result or watch the card.
s32 Prompt(s32 loading, s32 entry, s32 loadKind, s32 saveKind, bool hidefree, s32 result, s32 pollsel)
{
    zUI_SysMessage(Kind(loading, loadKind, saveKind), (u32)entry, false);
    return zSaveLoad_Loop(hidefree, result, pollsel);
}

s32 zSaveLoad_CardPrompt(s32 loading)
{
    return Prompt(loading, UI_MCMISSING, 3, 4, false, -1, -1);
}
s32 zSaveLoad_CardPromptFormat(s32 loading)
{
    return Prompt(loading, UI_FORMATPROMPT, 5, 6, false, -1, -1);
}
s32 zSaveLoad_CardPromptSpace(s32 loading)
{
    return Prompt(loading, UI_NOSPACE, 3, 4, false, -1, -1);
}
s32 zSaveLoad_CardPromptGames(s32 loading)
{
    return Prompt(loading, UI_NOGAMES, 3, 4, false, -1, -1);
}
s32 zSaveLoad_CardPromptGameSlotEmpty(s32 loading)
{
    // Card removal ends this prompt and the overwrite prompt with SL_NOCARD, because both ask
    // about a slot on a card that must still be there.
    return Prompt(loading, UI_NOGAME, 3, 4, false, -1, SL_NOCARD);
}
s32 zSaveLoad_CardPromptOverwrite()
{
    return Prompt(0, UI_OVERWRITE, 0, 0, false, -1, SL_NOCARD);
}
s32 zSaveLoad_ErrorPrompt(s32 loading)
{
    if (!loading)
    {
        zSaveLoad_UIEvent(UI_DISKFREE, eEventInvisible);
    }
    return Prompt(loading, loading ? UI_BADLOAD : UI_BADSAVE, 3, 4, false, -1, -1);
}
s32 zSaveLoad_DamagedSaveGameErrorPrompt(s32 loading)
{
    return Prompt(loading, UI_DAMAGEDSAVE, 2, 2, true, -1, -1);
}
s32 zSaveLoad_CardWrongDeviceErrorPrompt(s32 loading)
{
    return Prompt(loading, loading ? UI_LD_WRONGDEVICE : UI_SV_WRONGDEVICE, 3, 4, true, -1, -1);
}
s32 zSaveLoad_CardDamagedErrorPrompt(s32 loading)
{
    return Prompt(loading, loading ? UI_LD_MCDAMAGED : UI_SV_MCDAMAGED, 3, 4, true, -1, -1);
}
s32 zSaveLoad_SaveDamagedErrorPrompt(s32 loading)
{
    return Prompt(loading, UI_SAVEDAMAGED, 3, 4, true, -1, -1);
}
s32 zSaveLoad_CardYankedErrorPrompt(s32 loading)
{
    return Prompt(loading, UI_CARDYANKED, 3, 4, true, -1, -1);
}
s32 zSaveLoad_ErrorFormatPrompt(s32 loading)
{
    // The player's button does not change the result, which is SL_UNFORMATTED. zSaveLoad_CardPick
    // finds the button in saveLoadPromptSel.
    return Prompt(loading, loading ? UI_LD_BADFORMAT : UI_SV_BADFORMAT, 3, 4, true, SL_UNFORMATTED, -1);
}
s32 zSaveLoad_ErrorFormatCardYankedPrompt(s32 loading)
{
    return Prompt(loading, loading ? UI_LD_BADFORMATNOMC : UI_SV_BADFORMATNOMC, 3, 4, true, SL_UNFORMATTED, -1);
}

// ---- Cards and targets -----------------------------------------------------------------

// The number of cards present, and which slot target 0 is in (the first
// card from slot A on). Asked of the card slots themselves, so that it
// works while a save-game instance is open.
s32 CardsPresent(s32* target0Slot)
{
    s32 count = 0;
    s32 slot = -1;
    for (s32 chan = 0; chan < ISG_NUM_SLOTS; chan++)
    {
        s32 memSize = 0;
        s32 sectorSize = 0;
        const s32 r = CARDProbeEx(chan, &memSize, &sectorSize);
        // A busy card counts as present, so one that is still being set up is not reported as
        // missing.
        if (r == CARD_RESULT_READY || r == CARD_RESULT_BUSY)
        {
            // Targets number the cards found and not the slots. With a card only in the second
            // slot the count is 1 and target 0 is in slot 1; with no card the slot stays -1.
            if (count == 0)
            {
                slot = chan;
            }
            count++;
        }
    }
    if (target0Slot != nullptr)
    {
        *target0Slot = slot;
    }
    return count;
}

s32 zSaveLoad_CardCount()
{
    return CardsPresent(nullptr) > 0 ? 1 : 0;
}

// The target a check of `card` uses, or -1: with two cards the card's own
// number, with one card target 0 when it sits in that slot.
s32 CheckTarget(s32 card)
{
    // With one card, in slot 1, card 1 gives target 0 and card 0 gives -1. CardtoTgt is looser:
    // with one card it gives 0 whatever card is asked for.
    s32 slot0 = -1;
    const s32 count = CardsPresent(&slot0);
    if (count >= 2)
    {
        return card;
    }
    if (count == 1 && slot0 == card)
    {
        return 0;
    }
    return -1;
}

// The room test: the file the save writes now, in the picked slot when one
// is picked (so a card that passes never refuses the save for space).
s32 zSaveLoad_CardCheckSpaceSingle_doCheck(st_XSAVEGAME_DATA* inst, s32 tgt)
{
    // Takes in a negative result as well, which zSaveLoad_CardCheckFormattedSingle reports as a
    // damaged card. The later calls need a readable card, so this test has to come first.
    if (xSGTgtIsFormat(inst, tgt, nullptr) <= 0)
    {
        return SL_UNFORMATTED;
    }
    xSGTgtSelect(inst, tgt);
    const s32 hasDir = xSGTgtHasGameDir(inst, tgt);
    DBprintf(DBML_DBG, "MemCard idx %d %s SD game directory\n", tgt, hasDir ? "has" : "does not have");
    // With a slot picked, the test is made for that slot; -1 asks for the save in general. sNeeded
    // and sAvailable are set as a side effect, also when there is too little room.
    const s32 slot = currentGame >= 0 && currentGame < MAX_GAMESLOTS ? currentGame : -1;
    s32 needFile = 0;
    const s32 room = xSGTgtHaveRoom(inst, tgt, zSaveLoad_GameDataBytes(), slot, &sNeeded, &sAvailable,
                                    slot >= 0 ? &needFile : nullptr);
    return room ? SL_TRUE : SL_FALSE;
}

s32 zSaveLoad_CardCheckGamesSingle_doCheck(st_XSAVEGAME_DATA* inst, s32 tgt)
{
    if (xSGTgtIsFormat(inst, tgt, nullptr) <= 0)
    {
        return SL_UNFORMATTED;
    }
    xSGTgtSelect(inst, tgt);
    if (!xSGTgtHasGameDir(inst, tgt))
    {
        // A card without the game's directory holds no games to load.
        return SL_FALSE;
    }
    // The room test still runs for the block counts it leaves, but a load
    // needs no free block: a full card's games load.
    const s32 room = zSaveLoad_CardCheckSpaceSingle_doCheck(inst, tgt);
    return room == SL_UNFORMATTED ? room : SL_TRUE;
}

// Returns 1 when the slot holds a game, 0 when it is empty and -1 when the card is not usable.
s32 zSaveLoad_CardCheckSlotEmpty_hasGame_doCheck(st_XSAVEGAME_DATA* inst, s32 tgt, s32 gslot)
{
    if (xSGTgtIsFormat(inst, tgt, nullptr) <= 0)
    {
        return -1;
    }
    xSGTgtSelect(inst, tgt);
    return xSGGameIsEmpty(inst, gslot) ? 0 : 1;
}

s32 zSaveLoad_CardCheckSingle(s32 card)
{
    s32 slot0 = -1;
    const s32 count = CardsPresent(&slot0);
    // With two cards both slots are filled, so neither needs a closer look. Otherwise a wrong
    // device in the asked slot is reported before a missing card, and the test for card >= 0 keeps
    // a "none found" of -1 from matching card -1.
    if (count >= 2)
    {
        return SL_TRUE;
    }
    if (iSGCheckForWrongDevice() == card && card >= 0)
    {
        return SL_WRONGDEVICE;
    }
    return count == 1 && slot0 == card ? SL_TRUE : SL_FALSE;
}

s32 zSaveLoad_CardCheckFormattedSingle(s32 card)
{
    const s32 tgt = CheckTarget(card);
    if (tgt < 0)
    {
        return -1;
    }
    // The instance is closed before the result is judged, so a prompt raised by the caller runs
    // its frames with nothing open.
    st_XSAVEGAME_DATA* inst = xSGInit(XSG_MODE_LOAD);
    if (inst == nullptr)
    {
        return -1;
    }
    const s32 f = xSGTgtIsFormat(inst, tgt, nullptr);
    xSGDone(inst);
    return f < 0 ? SL_DAMAGED : (f > 0 ? SL_TRUE : SL_FALSE);
}

s32 zSaveLoad_CardCheckSpaceSingle(s32 card)
{
    s32 slot0 = -1;
    const s32 count = CardsPresent(&slot0);
    const s32 tgt = count >= 2 ? card : (count == 1 && slot0 == card ? 0 : -1);
    if (tgt < 0)
    {
        return SL_NOCARD;
    }
    st_XSAVEGAME_DATA* inst = xSGInit(XSG_MODE_SAVE);
    if (inst == nullptr)
    {
        return SL_NOCARD;
    }
    s32 r = zSaveLoad_CardCheckSpaceSingle_doCheck(inst, tgt);
    xSGDone(inst);
    // With two cards each failure becomes SL_FALSE, so CheckSpaceOrGames prompts for it. With one
    // card SL_UNFORMATTED comes through and sends the caller back to the format check.
    if (count >= 2 && r != SL_TRUE)
    {
        r = SL_FALSE;
    }
    return r;
}

s32 zSaveLoad_CardCheckGamesSingle(s32 card)
{
    s32 slot0 = -1;
    const s32 count = CardsPresent(&slot0);
    const s32 tgt = count >= 2 ? card : (count == 1 && slot0 == card ? 0 : -1);
    if (tgt < 0)
    {
        return SL_NOCARD;
    }
    // Opened for loading, whereas the space check opens for saving; otherwise both take the same
    // steps to find the target.
    st_XSAVEGAME_DATA* inst = xSGInit(XSG_MODE_LOAD);
    if (inst == nullptr)
    {
        return SL_NOCARD;
    }
    s32 r = zSaveLoad_CardCheckGamesSingle_doCheck(inst, tgt);
    xSGDone(inst);
    if (count >= 2 && r != SL_TRUE)
    {
        r = SL_FALSE;
    }
    return r;
}

s32 zSaveLoad_CardCheckSlotEmpty_hasGame(s32 card, s32 gslot)
{
    const s32 tgt = CheckTarget(card);
    if (tgt < 0)
    {
        return -1;
    }
    st_XSAVEGAME_DATA* inst = xSGInit(XSG_MODE_LOAD);
    if (inst == nullptr)
    {
        return -1;
    }
    s32 r = zSaveLoad_CardCheckSlotEmpty_hasGame_doCheck(inst, tgt, gslot);
    xSGDone(inst);
    if (r != 10 && r != 0 && r != -1)
    {
        r = SL_TRUE;
    }
    return r;
}

s32 zSaveLoad_CardCheckSlotOverwrite_Free(s32 card, s32 gslot)
{
    // Turns the answer round for saving: an empty slot is free and gives SL_TRUE, a slot with a
    // game gives SL_FALSE and leads to the overwrite prompt. A failed check stays -1.
    const s32 r = zSaveLoad_CardCheckSlotEmpty_hasGame(card, gslot);
    switch (r)
    {
    case -1:
        return -1;
    case 0:
        return SL_TRUE;
    case 1:
        return SL_FALSE;
    default:
        return r;
    }
}

// ---- Interactive checks ------------------------------------------------------------------

s32 zSaveLoad_CardCheck(s32 card, s32 loading)
{
    xASSERTMSG(card != -1, "cardNumber != -1");
    s32 r = zSaveLoad_CardCheckSingle(card);
    // Becomes -1 when neither slot holds a card. zSaveLoad_CardPick writes the card back after
    // this check.
    currentCard = zSaveLoad_CardCount() ? card : -1;
    while (r == SL_FALSE)
    {
        badCard = 1;
        const s32 answer = zSaveLoad_CardPrompt(loading);
        if (answer == SL_CANCEL || answer == SL_OKAY || answer == SL_BACK || answer == SL_CONTINUE)
        {
            return answer;
        }
        if (answer == SL_RETRY)
        {
            r = zSaveLoad_CardCheckSingle(card);
            // Some card is present although this one was not found, so the check is made once more
            // before the player is asked again.
            if (r == SL_FALSE && zSaveLoad_CardCount())
            {
                r = zSaveLoad_CardCheckSingle(card);
            }
        }
    }
    return r == SL_WRONGDEVICE ? SL_WRONGDEVICE : SL_TRUE;
}

// Formats the card in slot `card`. The target is worked out from the open instance: with two cards
// it is the card's number, with one it is target 0 if that lies in the wanted slot. Each way out
// closes the instance, and closes it before an error prompt, because the prompt runs frames until
// it is answered.
s32 format(s32 card, s32 loading)
{
    st_XSAVEGAME_DATA* inst = zSaveLoadSGInit(loading ? XSG_MODE_LOAD : XSG_MODE_SAVE);
    if (inst == nullptr)
    {
        return SL_NOCARD;
    }
    const s32 count = xSGTgtCount(inst, nullptr);
    s32 tgt = -1;
    if (count >= 2)
    {
        tgt = card;
    }
    else if (count == 1 && iSGTgtPhysSlotIdx(inst->isgsess, 0) == card)
    {
        tgt = 0;
    }
    if (tgt < 0)
    {
        zSaveLoadSGDone(inst);
        return SL_NOCARD;
    }
    iSGTgtSetActive(inst->isgsess, tgt);
    const s32 rc = xSGTgtFormatTgt(inst, tgt, nullptr);
    DBprintf(DBML_DBG, "Target %d %s formatted\n", tgt, rc > 0 ? "was" : "was not");
    // Below 0 the card is treated as pulled out and the result is SL_NOCARD; 0 is a format that
    // failed and gives SL_FALSE.
    if (rc < 0)
    {
        zSaveLoadSGDone(inst);
        zSaveLoad_ErrorFormatCardYankedPrompt(loading);
        return SL_NOCARD;
    }
    if (rc == 0)
    {
        zSaveLoadSGDone(inst);
        zSaveLoad_ErrorFormatPrompt(loading);
        return SL_FALSE;
    }
    zSaveLoadSGDone(inst);
    return SL_TRUE;
}

s32 zSaveLoad_CardCheckFormatted(s32 card, s32 loading)
{
    // Returns when the card is formatted, cannot be checked or is damaged, or when the player has
    // answered. Okay to the prompt formats it, and success comes back as SL_FORMATTED and not
    // SL_TRUE, so that callers can tell a card made empty just now from one that was ready.
    for (;;)
    {
        const s32 r = zSaveLoad_CardCheckFormattedSingle(card);
        if (r == SL_TRUE)
        {
            return SL_TRUE;
        }
        if (r == -1 || r == SL_DAMAGED)
        {
            badCard = 1;
            return r;
        }
        badCard = 1;
        const s32 answer = zSaveLoad_CardPromptFormat(loading);
        if (answer == SL_CANCEL || answer == SL_BACK || answer == SL_CONTINUE || answer == SL_RETRY)
        {
            return answer;
        }
        if (answer == SL_OKAY)
        {
            sAccessType = 3;
            const s32 f = format(card, loading);
            return f == SL_TRUE ? SL_FORMATTED : f;
        }
    }
}

// Repeats the check and its prompt until the card passes or the player leaves. Retry and okay both
// lead to a new check, so a card changed meanwhile is judged afresh. Results that mean the card
// itself is missing or unformatted go straight back, as no answer to this prompt could settle
// them.
s32 CheckSpaceOrGames(s32 card, s32 loading, bool games)
{
    s32 r = games ? zSaveLoad_CardCheckGamesSingle(card) : zSaveLoad_CardCheckSpaceSingle(card);
    while (r != SL_TRUE && r != SL_OKAY)
    {
        if (r == -1 || r == SL_UNFORMATTED || r == SL_NOCARD)
        {
            return r;
        }
        badCard = 1;
        const s32 answer = games ? zSaveLoad_CardPromptGames(loading) : zSaveLoad_CardPromptSpace(loading);
        if (answer == SL_CANCEL || answer == SL_BACK || answer == SL_CONTINUE)
        {
            return answer;
        }
        r = games ? zSaveLoad_CardCheckGamesSingle(card) : zSaveLoad_CardCheckSpaceSingle(card);
    }
    return r;
}

s32 zSaveLoad_CardCheckValid(s32 card, s32 loading)
{
    // A load needs games on the card, a save needs room on it.
    return CheckSpaceOrGames(card, loading, loading != 0);
}

// For a load, which needs a game in the slot. An empty slot brings up its prompt, and answers that
// do not leave make the loop check again. SL_NOCARD can come from the card poll while the prompt
// is up.
s32 zSaveLoad_CardCheckSlotEmpty(s32 card, s32 gslot, s32 loading)
{
    for (;;)
    {
        const s32 r = zSaveLoad_CardCheckSlotEmpty_hasGame(card, gslot);
        if (r == 1 || r == SL_OKAY)
        {
            return r;
        }
        if (r == -1 || r == SL_UNFORMATTED)
        {
            return r;
        }
        badCard = 1;
        const s32 answer = zSaveLoad_CardPromptGameSlotEmpty(loading);
        if (answer == SL_CANCEL || answer == SL_BACK || answer == SL_CONTINUE)
        {
            return answer;
        }
        if (answer == SL_NOCARD)
        {
            return SL_NOCARD;
        }
    }
}

s32 zSaveLoad_CardCheckSlotOverwrite(s32 card, s32 gslot)
{
    const s32 r = zSaveLoad_CardCheckSlotOverwrite_Free(card, gslot);
    // A free slot needs no question, and a failed check goes back before the player is asked to
    // overwrite anything.
    if (r == SL_TRUE || r == -1 || r == 10)
    {
        return r;
    }
    const s32 answer = zSaveLoad_CardPromptOverwrite();
    if (answer == SL_NOCARD)
    {
        return SL_NOCARD;
    }
    // Back means "do not overwrite". It is returned as SL_CANCEL, which zSaveLoad_GameSelect turns
    // into SL_NOOVERWRITE, and the save screen then returns to the slot list.
    if (answer == SL_BACK)
    {
        return SL_CANCEL;
    }
    return SL_TRUE;
}

s32 zSaveLoad_CardCheckGameSlot(s32 card, s32 gslot, s32 loading)
{
    return loading ? zSaveLoad_CardCheckSlotEmpty(card, gslot, loading) : zSaveLoad_CardCheckSlotOverwrite(card, gslot);
}

// ---- The card pick ------------------------------------------------------------------

s32 zSaveLoad_CardPick(s32 loading)
{
    currentCard = -1;
    saveLoadPromptSel = -1;
    zSaveLoad_UIEvent(loading ? UI_LD_MCGROUP : UI_SV_MCGROUP, eEventVisible);
    if (prevSelectCard >= 0 && prevSelectCard < 2)
    {
        zSaveLoad_UIEvent(UI_SV_MC1 + prevSelectCard, eEventUIFocusOn_Select);
        prevSelectCard = -1;
    }
    else
    {
        zSaveLoad_UIEvent(UI_SV_MC1, eEventUIFocusOn_Select);
    }
    bool formatted = false;
    s32 result = 0;
    while (result == 0 && saveLoadPromptSel == -1)
    {
        // No pick yet: the tick runs the frame in which one can arrive. The loop also ends when a
        // button such as back sets saveLoadPromptSel.
        if (currentCard == -1)
        {
            zSaveLoad_Tick();
            continue;
        }
        const s32 card = currentCard;
        zSaveLoad_UIEvent(loading ? UI_LD_MCGROUP : UI_SV_MCGROUP, eEventUIFocusOff);
        zSaveLoad_UIEvent(UI_MC1 + card, eEventUIUnselect);
        prevSelectCard = card;

        // Presence.
        s32 r = zSaveLoad_CardCheck(card, loading);
        if (r == -1)
        {
            currentCard = card;
            continue;
        }
        if (r == SL_CANCEL || r == SL_OKAY || r == SL_BACK || r == SL_RETRY || r == SL_CONTINUE)
        {
            currentCard = -1;
            result = r;
            break;
        }
        if (r == SL_WRONGDEVICE)
        {
            const s32 answer = zSaveLoad_CardWrongDeviceErrorPrompt(loading);
            zSaveLoad_UIEvent(UI_SV_MC1 + card, eEventUIFocusOn_Select);
            if (answer == SL_RETRY)
            {
                currentCard = card;
                // The answer just handled must be cleared before going round, because the loop's
                // condition would take it for a new one and end the pick.
                saveLoadPromptSel = -1;
                continue;
            }
            if (answer == SL_CONTINUE || answer == SL_BACK)
            {
                result = answer;
                break;
            }
            currentCard = -1;
            saveLoadPromptSel = -1;
            continue;
        }
        currentCard = card;

        // Format.
        r = zSaveLoad_CardCheckFormatted(card, loading);
        if (r == -1)
        {
            // The card vanished between the two checks. The next pass starts with the presence
            // check, which asks for it.
            saveLoadPromptSel = -1;
            continue;
        }
        if (r == SL_CANCEL || r == SL_OKAY || r == SL_BACK || r == SL_CONTINUE)
        {
            currentCard = -1;
            result = r;
            break;
        }
        if (r == SL_NOCARD || r == SL_RETRY)
        {
            // The last button pressed decides here, since the error prompts after a failed format
            // return a fixed result. Okay or retry runs all checks again, also when okay was the
            // answer to the format question itself; back leaves the pick with -1.
            const s32 pending = saveLoadPromptSel;
            if (pending == SL_OKAY || pending == SL_RETRY)
            {
                saveLoadPromptSel = -1;
                continue;
            }
            if (pending == SL_BACK)
            {
                currentCard = -1;
                saveLoadPromptSel = -1;
                result = -1;
                break;
            }
            result = pending != -1 ? pending : r;
            break;
        }
        if (r == SL_UNFORMATTED)
        {
            currentCard = -1;
            result = SL_UNFORMATTED;
            break;
        }
        if (r == SL_DAMAGED)
        {
            const s32 answer = zSaveLoad_CardDamagedErrorPrompt(loading);
            if (answer == SL_RETRY)
            {
                saveLoadPromptSel = -1;
                continue;
            }
            result = answer;
            break;
        }
        if (r == SL_FORMATTED)
        {
            // Kept outside the loop's passes, so a recheck after the format does not lose it.
            formatted = true;
        }

        // Validity.
        r = zSaveLoad_CardCheckValid(card, loading);
        if (r == -1 || r == SL_NOCARD || r == SL_UNFORMATTED)
        {
            saveLoadPromptSel = -1;
            continue;
        }
        if (r == SL_FALSE)
        {
            saveLoadPromptSel = -1;
            zSaveLoad_Tick();
            continue;
        }
        if (r == SL_TRUE)
        {
            result = SL_TRUE;
            break;
        }
        if (r == SL_CANCEL || r == SL_OKAY || r == SL_BACK || r == SL_CONTINUE)
        {
            currentGame = -1;
            result = r;
            break;
        }
        result = r;
    }

    zSaveLoad_UIEvent(loading ? UI_LD_MCGROUP : UI_SV_MCGROUP, eEventInvisible);
    zSaveLoad_UIEvent(loading ? UI_LD_MCGROUP : UI_SV_MCGROUP, eEventUIFocusOff);
    if (UISelected(UI_MC1))
    {
        zSaveLoad_UIEvent(UI_MC1, eEventUIUnselect);
    }
    if (UISelected(UI_MC2))
    {
        zSaveLoad_UIEvent(UI_MC2, eEventUIUnselect);
        zSaveLoad_UIEvent(UI_MC2, eEventUIResetMotion);
    }
    if (result == SL_TRUE)
    {
        // The save screen takes SL_FORMATTED as leave to skip the slot list and save to slot 0.
        return formatted ? SL_FORMATTED : SL_TRUE;
    }
    if (result == 0 && saveLoadPromptSel != -1)
    {
        return saveLoadPromptSel;
    }
    return result;
}

// ---- The slot list and the slot pick ---------------------------------------------------------

void RebuildSlotTexts()
{
    static const char* const names[3] = {"UI SAVE SLOT0 TEXT", "UI SAVE SLOT1 TEXT", "UI SAVE SLOT2 TEXT"};
    for (s32 i = 0; i < 3; i++)
    {
        // With a UI hook set no scene is searched, so the texts are left alone. The type is
        // checked before the cast, as the name could belong to another kind of object.
        xBase* found = sHooks.uiEvent != nullptr ? nullptr : zSceneFindObject(xStrHash(names[i]));
        if (found != nullptr && found->baseType == eBaseTypeUIText)
        {
            static_cast<zUIText*>(found)->SetClearLayoutCache(true);
        }
    }
}

void FillSlotTable(s32 tgt)
{
    for (s32 i = 0; i < MAX_GAMESLOTS; i++)
    {
        // Each slot is read with an instance of its own. If none can be opened, that slot's row
        // keeps what it held.
        st_XSAVEGAME_DATA* inst = xSGInit(XSG_MODE_LOAD);
        if (inst == nullptr)
        {
            continue;
        }
        xSGTgtSelect(inst, tgt);
        zSaveLoadGameTableFill(inst, i);
        xSGDone(inst);
    }
}

// Fills and shows the slot list, waits for a slot and checks the card again before accepting it,
// since it may have been changed while the list was up. With `interactive` false it only refreshes
// the list and returns SL_TRUE, as the save screen does after a save; currentGame is then -1.
s32 zSaveLoad_GameSelect(s32 loading, bool interactive)
{
    badCard = 1;
    RebuildSlotTexts();
    s32 result = 0;
    // A pick that ends with badCard set refills the list and waits again instead of returning. In
    // a load, back on the empty-slot prompt does this: the check set badCard, so the player is at
    // the slots again.
    while (badCard)
    {
        currentGame = -1;
        saveLoadPromptSel = -1;
        const s32 tgt = CardtoTgt(currentCard);
        if (tgt < 0)
        {
            return SL_NOCARD;
        }
        FillSlotTable(tgt);
        zSaveLoad_UIEvent(UI_SV_SLOTGROUP, eEventVisible);
        if (prevSelectGame >= 0 && prevSelectGame < MAX_GAMESLOTS)
        {
            zSaveLoad_UIEvent(UI_SV_SLOT0 + prevSelectGame, eEventUIFocusOn_Select);
            prevSelectGame = -1;
        }
        else
        {
            zSaveLoad_UIEvent(UI_SV_SLOT0, eEventUIFocusOn_Select);
        }
        if (!loading)
        {
            zSaveLoad_UIEvent(UI_DISKFREE_SHOW, eEventVisible);
        }
        // Cleared only now, so that a mark found later comes from the checks of this pick.
        badCard = 0;
        if (!interactive)
        {
            return SL_TRUE;
        }
        result = 0;
        while (result == 0)
        {
            zSaveLoad_Tick();
            zSaveLoad_poll(SL_OKAY);
            if (saveLoadPromptSel == SL_BACK)
            {
                result = SL_BACK;
                break;
            }
            if (currentGame == -1)
            {
                continue;
            }
            // currentGame is cleared and set again during the checks, so the pick is held here.
            const s32 gslot = currentGame;
            prevSelectGame = gslot;
            saveLoadPromptSel = -1;

            // zSaveLoad_CardCheck asserts on card -1, so slot 0 stands in when no card is set.
            s32 r = zSaveLoad_CardCheck(currentCard >= 0 ? currentCard : 0, loading);
            if (r != SL_TRUE)
            {
                currentGame = -1;
                badCard = 0;
                if (r == SL_WRONGDEVICE)
                {
                    zSaveLoad_CardWrongDeviceErrorPrompt(loading);
                }
                result = r;
                break;
            }
            r = zSaveLoad_CardCheckFormatted(currentCard, loading);
            if (r == SL_NOCARD || r == SL_FALSE)
            {
                // Drops the pick and stays in the loop. If the card is gone the poll finds out
                // within about a second.
                currentGame = -1;
                continue;
            }
            if (r == SL_CANCEL)
            {
                currentGame = -1;
                badCard = 0;
                result = r;
                break;
            }
            if (r == SL_DAMAGED)
            {
                zSaveLoad_CardDamagedErrorPrompt(loading);
                badCard = 0;
                result = SL_DAMAGED;
                break;
            }
            if (r != SL_TRUE)
            {
                result = r;
                break;
            }
            // The room test reads currentGame to know which slot the save would go to, so it must
            // be set before this check.
            currentGame = gslot;
            r = zSaveLoad_CardCheckValid(currentCard, loading);
            if (r == SL_CANCEL || r == SL_OKAY)
            {
                currentGame = -1;
                badCard = 0;
                result = r;
                break;
            }
            if (r == SL_NOCARD || r == SL_UNFORMATTED)
            {
                currentGame = -1;
                continue;
            }
            if (badCard)
            {
                currentGame = -1;
                continue;
            }
            currentGame = gslot;
            r = zSaveLoad_CardCheckGameSlot(currentCard, gslot, loading);
            if (r == SL_TRUE || r == 1)
            {
                currentGame = gslot;
                result = SL_TRUE;
                break;
            }
            if (r == -1 || r == SL_NOCARD)
            {
                currentGame = -1;
                continue;
            }
            if (r == SL_CANCEL)
            {
                currentGame = -1;
                // Tells a refused overwrite from leaving the list, which is SL_BACK.
                result = SL_NOOVERWRITE;
                break;
            }
            if (r == SL_OKAY || r == SL_BACK || r == SL_CONTINUE)
            {
                currentGame = -1;
                result = SL_BACK;
                break;
            }
            xASSERTMSG(0, "*always*");
            currentGame = -1;
        }
    }
    if (loading)
    {
        zSaveLoad_UIEvent(UI_LD_SLOTGROUP, eEventEnable);
    }
    zSaveLoad_UIEvent(loading ? UI_LD_SLOTGROUP : UI_SV_SLOTGROUP, eEventUIFocusOff);
    UnselectGameSlot(true);
    return result;
}

s32 AnyCard()
{
    return zSaveLoad_CardCount();
}
} // namespace

// ---- Shared steps ------------------------------------------------------------------------

s32 CardtoTgt(s32 card)
{
    // With two cards the target is the card's number, with one card it is 0 in whichever slot that
    // card sits, and with none it is -1.
    s32 slot0 = -1;
    const s32 count = CardsPresent(&slot0);
    if (count >= 2)
    {
        return card;
    }
    return count == 1 ? 0 : -1;
}

void WaitAndSpin(f32 seconds)
{
    f32 waited = 0.0f;
    while (waited < seconds)
    {
        RefreshAutoSaveMonitor();
        zSaveLoad_Tick();
        // A tick that took no time still counts as one vertical blank, so the wait ends even when
        // the clock does not move.
        waited += saveload_time_elapsed > 0.0f ? saveload_time_elapsed : SECS_PER_VBLANK;
    }
}

// Sends the message and, with `wait`, keeps it up for about three seconds of frames before
// returning. Without `wait` it returns at once and the caller has to run the frames.
void zUI_SysMessageID(s32 kind, u32 textid, bool wait)
{
    if (sHooks.sysMessage != nullptr)
    {
        sHooks.sysMessage(textid, kind);
    }
    else
    {
        RealSysMessage(textid, kind);
    }
    if (wait)
    {
        WaitAndSpin(3.02f);
    }
}

st_XSAVEGAME_DATA* zSaveLoadSGInit(en_SAVEGAME_MODE mode)
{
    // The warning not to remove the card is up for about a second before the card is touched. The
    // plain checks call xSGInit directly and show no message.
    zUI_SysMessage(1, mode == XSG_MODE_LOAD ? UI_LD_DONTREMOVE : UI_SV_DONTREMOVE, false);
    WaitAndSpin(1.0f);
    return xSGInit(mode);
}

s32 zSaveLoadSGDone(st_XSAVEGAME_DATA* instance)
{
    return xSGDone(instance);
}

zSaveLoadHooks zSaveLoadSetHooks(const zSaveLoadHooks& hooks)
{
    // Returns the previous hooks, so that a caller can put them back when it is done.
    const zSaveLoadHooks old = sHooks;
    sHooks = hooks;
    return old;
}

const char* zSaveLoadUIName(s32 entry)
{
    return entry >= 0 && entry < k_uiEntries ? k_uiNames[entry] : nullptr;
}

// Returns the module's variables to their starting values, and autoSaveCard with them. The hooks
// and the UI table are kept.
void zSaveLoadResetState()
{
    currentCard = -1;
    currentGame = -1;
    saveLoadPromptSel = 0;
    prevSelectCard = -1;
    prevSelectGame = -1;
    badCard = 0;
    sAccessType = 0;
    sIsLoading = 1;
    loadState = eSaveLoadCards;
    saveState = eSaveLoadCards;
    saveSuccess = 0;
    sNeeded = 0;
    sAvailable = 0;
    dontPoll = 1.0f;
    g_promptUserSelection = -1;
    autoSaveCard = -1;
    saveload_time_last = 0.0f;
    saveload_time_current = 0.0f;
    saveload_time_elapsed = 0.01f;
}

// ---- The screens -------------------------------------------------------------------------

void zSaveLoadInit()
{
    for (s32 i = 0; i < k_uiEntries; i++)
    {
        zSaveLoadUITable[i] = {i, xStrHash(k_uiNames[i]), k_uiNames[i]};
    }
    zSaveLoadUITable[k_uiEntries] = {0, 0, nullptr};
    zSaveLoadGameTableInit();
    // Without this the first tick would measure the time since the screens were last used, or
    // since 0.
    saveload_time_last = Clock();
}

// Turns the screens' events into the variables that the loops watch. It starts no step itself,
// apart from the room test on a card pick; the loop that is waiting reads the change after its
// tick.
void zSaveLoad_DispatchCB(u32 event, const f32* params)
{
    switch (event)
    {
    case eEventDispatcher_SLBack:
        saveLoadPromptSel = SL_BACK;
        break;
    case eEventDispatcher_SLCancel:
        xASSERTMSG(0, "*always*");
        break;
    case eEventDispatcher_SLRetry:
        saveLoadPromptSel = SL_RETRY;
        break;
    case eEventDispatcher_SLContinue:
        saveLoadPromptSel = SL_CONTINUE;
        break;
    case eEventDispatcher_SLOkay:
        saveLoadPromptSel = SL_OKAY;
        break;
    case eEventDispatcher_SLSelectCard:
    {
        const s32 card = params != nullptr ? (s32)params[0] : 0;
        // Any number but 0 and 1 counts as no pick, so the card loop goes on waiting. Missing
        // parameters select card 0.
        currentCard = card == 0 || card == 1 ? card : -1;
        if (currentCard >= 0)
        {
            st_XSAVEGAME_DATA* inst = xSGInit(zGameModeGet() == eGameMode_Save ? XSG_MODE_SAVE : XSG_MODE_LOAD);
            if (inst != nullptr)
            {
                if (xSGTgtCount(inst, nullptr) > currentCard)
                {
                    // Run for the block counts it leaves in sNeeded and sAvailable; whether there
                    // is room is decided later by the card pick. The test on the count keeps a
                    // target that does not exist from being asked about.
                    zSaveLoad_CardCheckSpaceSingle_doCheck(inst, currentCard);
                }
                xSGDone(inst);
            }
        }
        break;
    }
    case eEventDispatcher_SLSelectSlot:
    {
        const s32 slot = params != nullptr ? (s32)params[0] : 0;
        // A slot out of range counts as no pick.
        currentGame = slot >= 0 && slot < MAX_GAMESLOTS ? slot : -1;
        break;
    }
    case eEventDispatcher_UserSelectYes:
        g_promptUserSelection = 0;
        break;
    case eEventDispatcher_UserSelectNo:
        g_promptUserSelection = 1;
        break;
    case eEventDispatcher_UserSelectBack:
        g_promptUserSelection = 2;
        break;
    case eEventDispatcher_UserSelectionReset:
        g_promptUserSelection = -1;
        break;
    default:
        break;
    }
}

// Runs the load screen from the first card check until a game is loaded or the player leaves. Each
// state does one step and chooses the next: card present, card pick, slot pick, loading. Returns
// the id of the scene to enter, or k_ZSAVELOAD_NO_SCENE when nothing was loaded.
u32 zSaveLoad_LoadLoop()
{
    zSaveLoadInit();
    zSaveLoad_UIEvent(UI_PREVSCREEN, eEventUIFocusOff);
    sAccessType = 1;
    sIsLoading = 1;
    loadState = eSaveLoadCards;
    saveLoadPromptSel = -1;
    u32 loaded = k_ZSAVELOAD_NO_SCENE;
    while (loadState != eSaveLoadDone)
    {
        g_promptUserSelection = -1;
        switch (loadState)
        {
        case eSaveLoadCards:
            while (!AnyCard())
            {
                const s32 wrong = iSGCheckForWrongDevice();
                const s32 answer = wrong >= 0 ? zSaveLoad_CardWrongDeviceErrorPrompt(1) : zSaveLoad_CardPrompt(1);
                if (answer == SL_CANCEL || answer == SL_OKAY || answer == SL_BACK || answer == SL_RETRY ||
                    answer == SL_CONTINUE)
                {
                    // Leaving is assumed first and the tests below replace it: a card put in
                    // meanwhile leads to the card pick whatever was answered, and okay or retry
                    // without a card asks again.
                    loadState = eSaveLoadBack;
                    if (AnyCard())
                    {
                        loadState = eSaveLoadCardPick;
                    }
                    else if (answer == SL_OKAY || answer == SL_RETRY)
                    {
                        loadState = eSaveLoadCards;
                        // Goes round the inner loop, which shows the prompt again; the break below
                        // ends that loop and not the switch.
                        continue;
                    }
                    else if (answer == SL_CONTINUE)
                    {
                        loadState = eSaveLoadContinue;
                    }
                    break;
                }
            }
            if (loadState == eSaveLoadCards && AnyCard())
            {
                loadState = eSaveLoadCardPick;
            }
            break;
        case eSaveLoadCardPick:
        {
            const s32 r = zSaveLoad_CardPick(1);
            if (r == SL_TRUE)
            {
                loadState = eSaveLoadSlotPick;
            }
            else if (r == SL_BACK)
            {
                loadState = eSaveLoadBack;
            }
            else if (r == SL_CONTINUE)
            {
                // 0 is eSaveLoadCards and 12 is eSaveLoadContinue: with a card present, continue
                // starts over at the card check.
                loadState = AnyCard() ? 0 : 12;
            }
            else
            {
                loadState = eSaveLoadCards;
            }
            break;
        }
        case eSaveLoadSlotPick:
        {
            const s32 r = zSaveLoad_GameSelect(1, true);
            if (r == -1)
            {
                zSaveLoad_ErrorPrompt(1);
                loadState = eSaveLoadCardPick;
            }
            else if (r == SL_TRUE)
            {
                loadState = eSaveLoadLoading;
            }
            else if ((r >= SL_CANCEL && r <= SL_DAMAGED) || r == SL_WRONGDEVICE || r == SL_RETRY || r == SL_CONTINUE)
            {
                loadState = eSaveLoadCards;
                zSaveLoad_UIEvent(UI_LD_SLOTGROUP, eEventUIFocusOff);
                zSaveLoad_UIEvent(UI_LD_SLOTGROUP, eEventInvisible);
                UnselectGameSlot(false);
                // With no card left there is nothing to pick from, so these answers leave the
                // screen instead of raising the missing-card prompt again.
                if (!AnyCard() && (r == SL_BACK || r == SL_RETRY || r == SL_CONTINUE))
                {
                    loadState = eSaveLoadBack;
                }
            }
            else
            {
                xASSERTMSG(0, "*always*");
                loadState = eSaveLoadCardPick;
            }
            break;
        }
        case eSaveLoadBack:
        case eSaveLoadContinue:
            zGameModeSwitch(eGameMode_Title);
            zGameStateSwitch(0);
            HideSlotGroup(UI_LD_SLOTGROUP);
            UnselectGameSlot(true);
            loadState = eSaveLoadDone;
            break;
        case eSaveLoadLoading:
        {
            const s32 r = zSaveLoad_LoadGame();
            if (r == SL_TRUE)
            {
                zUI_SysMessage(1, UI_LOADCOMPLETED, true);
                zGameModeSwitch(eGameMode_Game);
                zGameStateSwitch(0);
                globals.autoSaveFeature = 1;
                // The scene name's first four characters become one number, the first in the
                // highest byte: "AB01" gives 0x41423031. The cast to u8 keeps a negative char from
                // filling the bytes above it.
                const char* read = zSaveLoad_SceneRead();
                loaded =
                    ((u32)(u8)read[0] << 24) | ((u32)(u8)read[1] << 16) | ((u32)(u8)read[2] << 8) | (u32)(u8)read[3];
                loadState = eSaveLoadDone;
            }
            else if (r == SL_DAMAGED)
            {
                // The card is fine, only this game is damaged, so the player returns to the slots
                // and can choose another.
                loadState = eSaveLoadSlotPick;
                zSaveLoad_DamagedSaveGameErrorPrompt(1);
            }
            else
            {
                loadState = eSaveLoadCards;
                zSaveLoad_ErrorPrompt(1);
                currentCard = -1;
                HideSlotGroup(UI_SV_SLOTGROUP);
                UnselectGameSlot(true);
                zSaveLoad_UIEvent(UI_DISKFREE, eEventInvisible);
            }
            break;
        }
        default:
            loadState = eSaveLoadDone;
            break;
        }
    }
    RefreshAutoSaveMonitor();
    sAccessType = 0;
    zSaveLoad_UIEvent(UI_PREVSCREEN, eEventUIFocusOn);
    // Sent after the focus, so that the screen handler has it when the button press arrives; this
    // leads back to the previous screen.
    zSaveLoad_UIEvent(UI_PREVSCREEN, eEventPadPressTriangle);
    return loaded;
}

// Runs the save screen in the same steps as the load screen, with saving in place of loading.
// Outside the menu it returns to the slot list after a save, so the player can save again. Returns
// 1 if at least one save succeeded; a later failure does not take that back.
s32 zSaveLoad_SaveLoop()
{
    zSaveLoadInit();
    zSaveLoad_UIEvent(UI_PREVSCREEN, eEventUIFocusOff);
    HideSlotGroup(UI_SV_SLOTGROUP);
    sIsLoading = 0;
    saveSuccess = 0;
    saveState = eSaveLoadCards;
    bool leaveAtOnce = false;
    // Leaves without saving: back to the pause mode from within the game, to the title mode from
    // the start menu.
    auto backOut = [&] {
        if (!InMenu())
        {
            SetGameModeDirect(eGameMode_Pause);
            HideSlotGroup(UI_SV_SLOTGROUP);
            UnselectGameSlot(true);
        }
        else
        {
            zGameModeSwitch(eGameMode_Title);
            zGameStateSwitch(0);
            HideSlotGroup(UI_LD_SLOTGROUP);
            UnselectGameSlot(true);
        }
        saveState = eSaveLoadDone;
    };
    // Clears what the slot list left on screen and forgets the card, so that the next step starts
    // with a new card pick.
    auto failedSlots = [&] {
        currentCard = -1;
        HideSlotGroup(UI_SV_SLOTGROUP);
        zSaveLoad_UIEvent(UI_DISKFREE, eEventInvisible);
        UnselectGameSlot(true);
    };
    while (saveState != eSaveLoadDone && !leaveAtOnce)
    {
        g_promptUserSelection = -1;
        switch (saveState)
        {
        case eSaveLoadCards:
            // Okay and retry without a card change no state, so the prompt comes up again.
            // Continue leaves through eSaveLoadContinue, and back ends the screen in pause mode.
            while (!AnyCard() && saveState == eSaveLoadCards)
            {
                const s32 wrong = iSGCheckForWrongDevice();
                const s32 answer = wrong >= 0 ? zSaveLoad_CardWrongDeviceErrorPrompt(0) : zSaveLoad_CardPrompt(0);
                if (answer == SL_CONTINUE)
                {
                    saveState = eSaveLoadContinue;
                }
                else if (answer == SL_CANCEL || answer == SL_OKAY || answer == SL_BACK || answer == SL_RETRY)
                {
                    if (AnyCard())
                    {
                        saveState = eSaveLoadCardPick;
                    }
                    else if (answer == SL_BACK)
                    {
                        SetGameModeDirect(eGameMode_Pause);
                        saveState = eSaveLoadDone;
                    }
                }
            }
            if (saveState == eSaveLoadCards)
            {
                saveState = eSaveLoadCardPick;
            }
            break;
        case eSaveLoadCardPick:
        {
            const s32 r = zSaveLoad_CardPick(0);
            if (r == SL_TRUE)
            {
                saveState = eSaveLoadSlotPick;
            }
            else if (r == SL_OKAY)
            {
                // 1 is eSaveLoadCardPick and 0 is eSaveLoadCards.
                saveState = AnyCard() ? 1 : 0;
            }
            else if (r == SL_BACK)
            {
                if (!InMenu())
                {
                    SetGameModeDirect(eGameMode_Pause);
                    HideSlotGroup(UI_SV_SLOTGROUP);
                    UnselectGameSlot(true);
                    saveState = eSaveLoadDone;
                }
                else
                {
                    saveState = eSaveLoadSaveBack;
                }
            }
            else if (r == SL_FORMATTED)
            {
                zUI_SysMessageID(1, xStrHash("UI TXT FORMAT COMPLETED"), true);
                // A card formatted just now has no games, so there is nothing to choose or
                // overwrite and the game goes to the first slot.
                currentGame = 0;
                saveState = eSaveLoadSaving;
            }
            else if (r == SL_CONTINUE)
            {
                saveState = eSaveLoadContinue;
            }
            else
            {
                saveState = eSaveLoadCards;
            }
            break;
        }
        case eSaveLoadSlotPick:
        {
            sAccessType = 2;
            const s32 r = zSaveLoad_GameSelect(0, true);
            if (r == -1)
            {
                zSaveLoad_ErrorPrompt(0);
                saveState = eSaveLoadCardPick;
            }
            else if (r == SL_TRUE)
            {
                saveState = eSaveLoadSaving;
            }
            else if (r == SL_FORMATTED)
            {
                currentGame = 0;
                saveState = eSaveLoadSaving;
            }
            else if (r == SL_NOOVERWRITE)
            {
                saveState = eSaveLoadSlotPick;
            }
            else if ((r >= SL_CANCEL && r <= SL_DAMAGED) || r == SL_WRONGDEVICE || r == SL_RETRY || r == SL_CONTINUE)
            {
                saveState = eSaveLoadCards;
                failedSlots();
                if (!AnyCard() && (r == SL_BACK || r == SL_RETRY))
                {
                    saveState = eSaveLoadSaveBack;
                }
                else if (r == SL_CONTINUE)
                {
                    saveState = eSaveLoadContinue;
                }
            }
            else
            {
                xASSERTMSG(0, "*always*");
                saveState = eSaveLoadCardPick;
            }
            break;
        }
        case eSaveLoadSaving:
        {
            sAccessType = 2;
            // The reset button is held off during the write, so a reset cannot cut it short. The
            // two calls must stay paired around the save, whatever it returns.
            ResetButton::DisableReset();
            const s32 r = zSaveLoad_SaveGame();
            ResetButton::EnableReset();
            iTRCDisk::TRCCheck("zSaveLoad_SaveLoop", __LINE__);
            if (r == SL_TRUE)
            {
                // Taken now because the list refresh below sets currentGame to -1.
                const s32 saved = currentGame;
                globals.autoSaveFeature = 1;
                // Brings the free-space figures up to date after the write; the next call reads
                // the slots again so the list shows the new save.
                zSaveLoad_CardCheckValid(currentCard, 0);
                zSaveLoad_GameSelect(0, false);
                for (s32 e = UI_SV_SLOT0; e < UI_SV_SLOT0 + 3; e++)
                {
                    zSaveLoad_UIEvent(e, eEventUIFocusOff_Unselect);
                }
                RebuildSlotTexts();
                SetGameModeDirect(eGameMode_Pause);
                zSaveLoad_UIEvent(UI_DISKFREE, eEventInvisible);
                zUI_SysMessage(1, UI_SAVECOMPLETED, true);
                saveSuccess = 1;
                saveLoadPromptSel = -1;
                if (InMenu())
                {
                    saveState = eSaveLoadCardPick;
                    UIEventByName("UI NEW GAME CONTROLLER", k_eventSwitchScreens);
                    // The new-game controller has been told to change screens, so the closing
                    // events for the previous screen are skipped.
                    leaveAtOnce = true;
                }
                else
                {
                    // The slot just saved gets the focus when the list comes up again.
                    prevSelectGame = saved;
                    saveState = eSaveLoadSlotPick;
                }
            }
            else
            {
                saveState = eSaveLoadCards;
                switch (r)
                {
                case SL_DAMAGED:
                    zSaveLoad_SaveDamagedErrorPrompt(0);
                    break;
                case SL_YANKED:
                    zSaveLoad_CardYankedErrorPrompt(0);
                    break;
                case SL_NOSPACE:
                    zSaveLoad_CardPromptSpace(0);
                    break;
                default:
                    zSaveLoad_ErrorPrompt(0);
                    break;
                }
                // Comes after the prompt, so the slot list stays up behind the message; the state
                // set above then starts over with the card check.
                failedSlots();
            }
            break;
        }
        case eSaveLoadSaveBack:
        case eSaveLoadContinue:
            backOut();
            break;
        default:
            saveState = eSaveLoadDone;
            break;
        }
    }
    // Hands control back to the previous screen, focus first and then the button press, as the
    // load screen does.
    if (!leaveAtOnce)
    {
        sAccessType = 0;
        zSaveLoad_UIEvent(UI_PREVSCREEN, eEventUIFocusOn);
        zSaveLoad_UIEvent(UI_PREVSCREEN, eEventPadPressTriangle);
    }
    RefreshAutoSaveMonitor();
    return saveSuccess;
}

s32 zSaveLoad_getMCAccessType()
{
    return sAccessType;
}

s32 zSaveLoad_getcard()
{
    return currentCard;
}

s32 zSaveLoad_getgame()
{
    return currentGame;
}

// These figures come from the latest room test and are 0 before the first one.
s32 zSaveLoad_getMCavailable()
{
    return sAvailable;
}

s32 zSaveLoad_getMCneeded()
{
    return sNeeded;
}
