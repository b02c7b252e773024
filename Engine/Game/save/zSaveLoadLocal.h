#ifndef ZSAVELOADLOCAL_H
#define ZSAVELOADLOCAL_H

// What the save/load screens, the operations and the autosave share, and the
// seams through which tests drive the screens without a menu scene.

#include "xDebug.h"
#include "xSaveGame.h"
#include "zSaveLoad.h"

// A step that failed marks its operation failed; the development build
// reports the site once and the operation goes on with its clean-up.
#define ZSL_CHECK(cond)                                                                                                \
    ([&]() -> bool {                                                                                                   \
        const bool zsl_ok_ = (cond);                                                                                   \
        if (!zsl_ok_)                                                                                                  \
        {                                                                                                              \
            static bool zsl_reported_ = false;                                                                         \
            if (!zsl_reported_)                                                                                        \
            {                                                                                                          \
                zsl_reported_ = true;                                                                                  \
                DBprintf(DBML_VALID, "%s(%d) : (%s) in '%s'\n", __FILE_NAME__, __LINE__, #cond, __func__);             \
            }                                                                                                          \
        }                                                                                                              \
        return zsl_ok_;                                                                                                \
    }())

// ---- State of the screens that the operations and the autosave read.
extern s32 currentCard;
extern s32 currentGame;
extern u32 startSceneID;
extern s32 autoSaveCard;

// ---- Shared steps.
s32 CardtoTgt(s32 card);
// The save-game instance with the "do not remove" notice and its wait.
st_XSAVEGAME_DATA* zSaveLoadSGInit(en_SAVEGAME_MODE mode);
s32 zSaveLoadSGDone(st_XSAVEGAME_DATA* instance);
// Waits, ticking frames, for `seconds`.
void WaitAndSpin(f32 seconds);
// A system message of `kind` with the text of `textid`.
void zUI_SysMessageID(s32 kind, u32 textid, bool wait);
// The save sequence's middle part on an instance set up in save mode with
// its target selected: the scene's state, the clients, the label and the
// card work. Returns 1 when every step worked; `reason` gets the failure.
s32 zSaveLoad_SaveSteps(st_XSAVEGAME_DATA* instance, s32 gslot, s32 maxLabel, en_XSG_WHYFAIL* reason);

// ---- Seams. The default of each does the real work; tests replace them.
struct zSaveLoadHooks
{
    // The frame's scene work (update, sound, camera, render, present).
    void (*frame)(f32 dt) = nullptr;
    // The clock in seconds.
    f32 (*clock)() = nullptr;
    // An event to the UI element whose name hashes to `nameID`.
    void (*uiEvent)(u32 nameID, u32 event) = nullptr;
    // A system message: the text id and the kind, as sent to the message
    // behaviour.
    void (*sysMessage)(u32 textID, s32 kind) = nullptr;
    // Whether the UI element `nameID` is selected (the slot and card texts).
    bool (*uiSelected)(u32 nameID) = nullptr;
};
// Installs `hooks` (null members keep the real work); returns the old ones.
zSaveLoadHooks zSaveLoadSetHooks(const zSaveLoadHooks& hooks);

// The UI table's names, by entry (tests check what the screens send).
const char* zSaveLoadUIName(s32 entry);

// Resets the module's state to its start-up values (tests).
void zSaveLoadResetState();

#endif
