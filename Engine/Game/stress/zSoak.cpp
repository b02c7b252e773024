/*
 * Keeps the game busy without a player: it walks from scene to scene on a timer and makes up pad
 * input, script runs and sounds. The input generators leave buttons and sticks in shared
 * variables, and zSoakInjectInput merges these into the active pads, so input made after an
 * injection waits for the next one. The generators also stretch the walk's delay so that a scene
 * lasts long enough to be exercised. The input, timer and sound functions have empty bodies unless
 * X_DEBUG is defined; scene picking, the pulsing demo text and the reset work in all builds.
 */
#include "zSoak.h"

#include "OSReport.h"
#include "iTime.h"
#include "xColor.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xFont.h"
#include "xMath3.h"
#include "xMemMgrUsageTracker.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "xTRC.h"
#include "xText.h"
#include "xTextBox.h"
#include "xpkrsvc.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEvent.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"
#include "zPortal.h"
#include "zScene.h"

#include <cmath>
#include <cstring>

// Time left until the next scene switch. zSoakUpdateMode takes two vblanks off per call, whatever
// the real frame time was.
f32 soaktime = 4.0f;
// The fixed part of each wait; SOAK_DELAYRAND scales the random part. With 2 and 4, a wait lies
// between 2 and 6 seconds.
f32 SOAK_DELAY = 2.0f;
f32 SOAK_DELAYRAND = 4.0f;

// The held and the newly pressed buttons to add. Both words keep their value until a generator
// replaces them, so the same bits go in at each injection in between.
u32 superSoakExtraPadOnInput = 0;
u32 superSoakExtraPadPressInput = 0;
_tagPadAnalog savedAnalog1 = {0, 0};
_tagPadAnalog savedAnalog2 = {0, 0};
s32 superSoak_simulatePlayerAction = 1;

namespace
{
// ---- soak walk ----------------------------------------------------------------------

enum SoakDirection
{
    SOAK_FORWARD,
    SOAK_BACKWARD,
    SOAK_RANDOM
};
// Indexed by SoakDirection, so both must keep the same order.
const char* const sSoakDirectionNames[] = {"FORWARD", "BACKWARD", "RANDOM"};

bool sSoakCounted = false;
s32 sSoakCount = 0;
s32 sSoakIndex = 0; // the boot scene is the list's first
SoakDirection sSoakDirection = SOAK_FORWARD;
s32 sSoakSwitches = 0;

#ifdef X_DEBUG
// The portal the soak walk hands to the scene switch.
xPortalAsset dummyPortalAsset = {};
// Lives at file scope because the scene's pendingPortal still points to it after zSoakUpdateMode
// has returned. The same pair is refilled for each switch.
_zPortal dummyPortal = {};

#endif

// Four characters into a scene id, first in the high byte; a shorter text
// is padded with zero bytes rather than read past its end.
u32 PackSceneID(const char* name)
{
    u32 id = 0;
    bool ended = false;
    for (s32 i = 0; i < 4; i++)
    {
        // Once the terminator is seen, `ended` short-circuits this test and the choice below, so
        // no later character is read: "AB" gives 0x41420000.
        if (!ended && name[i] == '\0')
        {
            ended = true;
        }
        id = (id << 8) | (ended ? 0u : (u32)(u8)name[i]);
    }
    return id;
}

// Gives 0 when no scene is loaded.
u32 CurrentSceneID()
{
    return globals.sceneCur != nullptr ? globals.sceneCur->sceneID : 0;
}

#ifdef X_DEBUG
// Makes scene switches rare while a tester plays (at least `delay` seconds).
void SlowTheSoakWalk(f32 delay)
{
    // The first caller wins: after 120 has been set, a later request for 30 changes nothing,
    // because the delay is no longer under 10. A wait already running is not extended; the new
    // values count from the next NewSoakTime.
    if (SOAK_DELAY < 10.0f)
    {
        SOAK_DELAY = delay;
    }
    if (SOAK_DELAYRAND > 1.0f)
    {
        SOAK_DELAYRAND = 0.0f;
    }
}

void NewSoakTime()
{
    soaktime = SOAK_DELAY + SOAK_DELAYRAND * xurand();
}

// The range leaves out -128, so the stick reaches equally far both ways.
s8 RandomStick()
{
    return (s8)xrand_RandomRange(-127, 127);
}

#endif

// ---- super soaker -------------------------------------------------------------------

struct SuperSoaker
{
    // False until the first MoveThePlayerAround call, which gives each countdown its own random
    // start so that the actions do not all fall due together.
    bool started = false;
    // The countdowns are in calls, not seconds. Those that trigger something do so on dropping
    // below zero: a start value of 3 goes 2, 1, 0, -1 and fires on the fourth call.
    s32 pickupMove = 0;
    s32 move = 0;
    s32 killNPC = 0;
    s32 killPlayer = 0;
    s32 outOfBounds = 0;
    s32 playerAction = 0;
    s32 playerSwitch = 0;
    s32 runScript = 0;
    s32 stick = 0;
    s32 hurry = 0;
    s32 actionCount = 0;
    bool actionHolds = false; // the action goes into the held word, else the pressed word
};
SuperSoaker sSuper;

constexpr s32 k_SOAK_MOVE_MAX = 200;
constexpr s32 k_SOAK_PICKUP_MOVE_MAX = 200;
constexpr s32 k_SOAK_KILL_NPC_MAX = 50;
constexpr s32 k_SOAK_KILL_PLAYER_MAX = 500;
constexpr s32 k_SOAK_OUT_OF_BOUNDS_MAX = 3000;
constexpr s32 k_SOAK_PLAYER_ACTION_MAX = 15;
constexpr s32 k_SOAK_PLAYER_SWITCH_MAX = 100;
constexpr s32 k_SOAK_RUN_SCRIPT_MAX = 50;
constexpr s32 k_SOAK_STICK_MAX = 50;
constexpr s32 k_SOAK_HURRY_MIN = 1800;
constexpr s32 k_SOAK_HURRY_MAX = 3600;
constexpr s32 k_SOAK_ACTIONS_PER_RUN = 16;

const u32 sPlayerActionButtons[] = {k_XPAD_A,  k_XPAD_B,    k_XPAD_C,     k_XPAD_D,   k_XPAD_E,  k_XPAD_F,
                                    k_XPAD_L1, k_XPAD_L2,   k_XPAD_L3,    k_XPAD_R1,  k_XPAD_R2, k_XPAD_R3,
                                    k_XPAD_UP, k_XPAD_DOWN, k_XPAD_RIGHT, k_XPAD_LEFT};
// Derived from the table, so buttons can be added there without touching the random index range.
constexpr s32 k_PLAYER_ACTION_BUTTONS = (s32)(sizeof(sPlayerActionButtons) / sizeof(sPlayerActionButtons[0]));

const u32 sFaceButtons[] = {k_XPAD_A, k_XPAD_B,  k_XPAD_C,     k_XPAD_D,    k_XPAD_E,
                            k_XPAD_F, k_XPAD_UP, k_XPAD_RIGHT, k_XPAD_DOWN, k_XPAD_LEFT};
constexpr s32 k_FACE_BUTTONS = (s32)(sizeof(sFaceButtons) / sizeof(sFaceButtons[0]));

#ifdef X_DEBUG
// Up to `maxCount` buttons drawn from the table (repeats allowed), combined.
u32 RandomButtons(const u32* table, s32 tableSize, s32 maxCount)
{
    // The count may be 0, which gives no buttons. Repeated draws merge in the OR, so A, A, B
    // yields two buttons out of three draws.
    const s32 n = xrand_RandomRange(0, maxCount);
    u32 buttons = 0;
    for (s32 i = 0; i < n; i++)
    {
        buttons |= table[xrand_RandomRange(0, tableSize - 1)];
    }
    return buttons;
}

// A uniformly chosen script object of the current scene, or null.
xBase* RandomScript()
{
    zScene* scene = globals.sceneCur;
    if (scene == nullptr || scene->base == nullptr)
    {
        return nullptr;
    }
    // The first pass counts the scripts, so that one draw can give each of them the same chance;
    // the second pass walks to the drawn one.
    s32 scripts = 0;
    for (s32 i = 0; i < scene->num_base; i++)
    {
        if (scene->base[i] != nullptr && scene->base[i]->baseType == eBaseTypeScript)
        {
            scripts++;
        }
    }
    if (scripts == 0)
    {
        return nullptr;
    }
    s32 pick = xrand_RandomRange(0, scripts - 1);
    for (s32 i = 0; i < scene->num_base; i++)
    {
        // The decrement comes last in the condition, so it runs for script objects only: a pick of
        // 2 passes over two scripts and returns the third.
        if (scene->base[i] != nullptr && scene->base[i]->baseType == eBaseTypeScript && pick-- == 0)
        {
            return scene->base[i];
        }
    }
    return nullptr;
}

#endif

// ---- menu masher --------------------------------------------------------------------

struct MashButton
{
    u32 mask;
    // A relative weight; the table need not add up to any particular total.
    f32 weight;
};
const MashButton sMashButtons[] = {
    {k_XPAD_A, 100.0f},   {k_XPAD_B, 100.0f},    {k_XPAD_C, 10.0f},     {k_XPAD_D, 70.0f},    {k_XPAD_E, 1.0f},
    {k_XPAD_F, 1.0f},     {k_XPAD_L1, 15.0f},    {k_XPAD_L2, 22.0f},    {k_XPAD_L3, 31.0f},   {k_XPAD_R1, 11.0f},
    {k_XPAD_R2, 2.0f},    {k_XPAD_R3, 6.0f},     {k_XPAD_SELECT, 5.0f}, {k_XPAD_START, 5.0f}, {k_XPAD_UP, 75.0f},
    {k_XPAD_DOWN, 75.0f}, {k_XPAD_RIGHT, 50.0f}, {k_XPAD_LEFT, 50.0f},
};
constexpr s32 k_MASH_BUTTONS = (s32)(sizeof(sMashButtons) / sizeof(sMashButtons[0]));
#ifdef X_DEBUG
// The weights scaled to a sum of 1, made before the first choice.
f32 sMashShare[k_MASH_BUTTONS] = {};
#endif
// Intervals counted in DoTheMenuMasher calls, so their real length follows the frame rate.
constexpr s32 k_MASH_PRESS_CALLS = 12;
constexpr s32 k_MASH_STICK_CALLS = 10;

bool sMashNormalised = false;
s32 sMashPressCountdown = k_MASH_PRESS_CALLS;
s32 sMashStickCountdown = k_MASH_STICK_CALLS;
f32 sMashLastPressTime = 0.0f;

#ifdef X_DEBUG
void NormaliseMashWeights()
{
    f32 sum = 0.0f;
    for (const MashButton& b : sMashButtons)
    {
        sum += b.weight;
    }
    // The assertion prints its condition as written here.
    // clang-format off
    xASSERT(sum>0.0f);
    // clang-format on
    for (s32 i = 0; i < k_MASH_BUTTONS; i++)
    {
        // The table's weights add up to 629, so an entry of 100 gets a share of about 0.159. The
        // zero test avoids a division by zero.
        sMashShare[i] = sum > 0.0f ? sMashButtons[i].weight / sum : 0.0f;
    }
    sMashNormalised = true;
}

u32 PickMashButton()
{
    // Walks the running sum until it passes the draw. A draw of 0.2 is beyond the first entry's
    // 0.159 but below 0.318, so the second entry is chosen; a larger share covers a wider stretch.
    const f32 r = xurand();
    f32 running = 0.0f;
    for (s32 i = 0; i < k_MASH_BUTTONS; i++)
    {
        running += sMashShare[i];
        if (r < running)
        {
            return sMashButtons[i].mask;
        }
    }
    // Rounding can leave the running sum just short of 1.
    return sMashButtons[k_MASH_BUTTONS - 1].mask;
}

const char* ButtonName(u32 mask)
{
    for (s32 i = 0; i < k_XPAD_NAMED_BUTTONS; i++)
    {
        if (xpad_button_masks[i] == mask)
        {
            return xpad_button_names[i];
        }
    }
    return "??";
}

#endif

// ---- audio annihilator --------------------------------------------------------------

struct AudioVoice
{
    u32 handle;
    bool streamed;
    f32 stopTime; // game time
};
constexpr s32 k_AUDIO_MAX_VOICES = 256;
constexpr s32 k_AUDIO_ECHO_CALLS = 33;
constexpr u32 k_SOUND_GROUP_TYPE = 0x53475250; // 'SGRP'
constexpr xColor_tag k_FOREST_GREEN = {34, 139, 34, 255};

#ifdef X_DEBUG
// Only the first sAudioVoiceCount entries are valid, and they have no fixed order.
AudioVoice sAudioVoices[k_AUDIO_MAX_VOICES];
#endif
s32 sAudioVoiceCount = 0;
s32 sAudioEchoCountdown = -1;
bool sAudioEchoOn = true;
f32 sAudioBudget = 0.0f;
f32 sAudioPhase = 0.0f;
xVec3 sAudioLastPlayerPos = {0.0f, 0.0f, 0.0f};
// -1 means that the annihilator has not run yet.
s32 sAudioLastSceneFrame = -1;

#ifdef X_DEBUG
// Fills the gap with the last voice, so indices change: stopping voice 1 of 5 moves voice 4 into
// slot 1. Callers that loop must go from the end down, where the moved voice has already been
// checked. The entry's fields have to be read before it is overwritten.
void StopAudioVoice(s32 i)
{
    AudioVoice& v = sAudioVoices[i];
    xSndMgrStop(v.handle);
    if (v.streamed)
    {
        OSReport("Stopping streamed sound\n");
    }
    sAudioVoices[i] = sAudioVoices[sAudioVoiceCount - 1];
    sAudioVoiceCount--;
}

// Falls back to the origin when there is no player or no position, so callers need no null test.
xVec3 FirstPlayerPos()
{
    if (globals.players.size() > 0)
    {
        zPlayer* player = globals.players[0];
        if (player != nullptr)
        {
            const xVec3* pos = xEntGetPos(player);
            if (pos != nullptr)
            {
                return *pos;
            }
        }
    }
    return xVec3{0.0f, 0.0f, 0.0f};
}

#endif

// ---- demo text ----------------------------------------------------------------------

f32 sDemoLastGameTime = 0.0f;
f32 sDemoPhase = 0.0f;
bool sDemoTextLooked = false;
const char* sDemoText = nullptr;

f32 Clamp01(f32 v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}
} // namespace

// ---- soak walk ----------------------------------------------------------------------

u32 PickNextSoak()
{
    if (!sSoakCounted)
    {
        // The list is counted once, up to its null entry, and the count is kept until Reset. A
        // null list counts as empty.
        sSoakCounted = true;
        sSoakCount = 0;
        for (char** p = soaklevels; p != nullptr && *p != nullptr; p++)
        {
            sSoakCount++;
        }
    }
    if (sSoakCount == 0)
    {
        return 0;
    }

    // Entries A, B, C come out as B, C, B, A. The next call drops below zero, gives A and turns to
    // random, which then stays in force until Reset.
    switch (sSoakDirection)
    {
    case SOAK_FORWARD:
        sSoakIndex++;
        if (sSoakIndex >= sSoakCount)
        {
            // A list of one scene has no second-to-last entry: stay on it.
            sSoakDirection = SOAK_BACKWARD;
            sSoakIndex = sSoakCount >= 2 ? sSoakCount - 2 : 0;
        }
        break;
    case SOAK_BACKWARD:
        sSoakIndex--;
        if (sSoakIndex < 0)
        {
            sSoakDirection = SOAK_RANDOM;
            sSoakIndex = 0;
        }
        break;
    case SOAK_RANDOM:
    {
        const u32 current = CurrentSceneID();
        // Draws again while the result is the current scene, but at most sSoakCount times, so a
        // list holding only the current scene still ends the loop and returns that scene.
        for (s32 tries = 0; tries < sSoakCount; tries++)
        {
            sSoakIndex = xrand_RandomRange(0, sSoakCount - 1);
            const char* candidate = soaklevels[sSoakIndex];
            if (candidate == nullptr || PackSceneID(candidate) != current)
            {
                break;
            }
        }
        break;
    }
    }

    const char* name = soaklevels[sSoakIndex];
    // The assertion prints its condition as written here.
    // clang-format off
    xASSERT(name&&name[0]);
    // clang-format on
    if (name == nullptr || name[0] == '\0')
    {
        // 0 tells zSoakUpdateMode that there is nowhere to go; a refused name is not counted as a
        // switch.
        return 0;
    }
    sSoakSwitches++;
    DBprintf(DBML_DBG, "SOAKTEST: Portal -> Next scene: %s  Total switches: %d (%s)\n", name, sSoakSwitches,
             sSoakDirectionNames[sSoakDirection]);
    OSReport("SOAKTEST: Portal -> Next scene: %s  Total switches: %d (%s)\n", name, sSoakSwitches,
             sSoakDirectionNames[sSoakDirection]);
    return PackSceneID(name);
}

void zSoakInjectInput()
{
#ifdef X_DEBUG
    if (!gSoak || !(enableMenuMasher || enableSuperSoaker))
    {
        return;
    }
    for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
    {
        if (!xTRCPadIsIdx(i, TRC_PadActive))
        {
            continue;
        }
        const s32 port = xTRCPadGetPadPort(i);
        // The port is used as an index into mPad, so a pad without a valid port is skipped.
        if (port < 0 || port >= k_XPAD_MAX)
        {
            continue;
        }
        _tagxPad& pad = mPad[port];
        // Buttons are added to what the real pad reports, while the sticks are overwritten, so a
        // tester can still press buttons but cannot steer.
        pad.on |= superSoakExtraPadOnInput;
        pad.pressed |= superSoakExtraPadPressInput;
        pad.analog1 = savedAnalog1;
        pad.analog2 = savedAnalog2;
    }
#endif
}

void zSoakUpdateMode()
{
#ifdef X_DEBUG
    // Outside normal play the countdown stands still, so a scene switch cannot be started from a
    // menu or while globals.cmgr is set.
    if (!gSoak || zGameModeGet() != eGameMode_Game || zGameStateGet() != eGameState_Play || globals.cmgr != nullptr)
    {
        return;
    }
    soaktime -= 2.0f * SECS_PER_VBLANK;
    if (soaktime < 0.0f)
    {
        zScene* scene = globals.sceneCur;
        xMemDebug_SoakLog(CurrentSceneID());
        std::memset(&dummyPortalAsset, 0, sizeof(dummyPortalAsset));
        dummyPortalAsset.assetCameraID = 0;
        dummyPortalAsset.assetMarkerID = 0;
        dummyPortalAsset.ang = 0.0f;
        // Each call moves the walk on by one, so it must run once per switch.
        dummyPortalAsset.sceneID = PickNextSoak();
        xASSERT(dummyPortalAsset.sceneID);
        // Without a scene to go to the walk stays where it is rather than
        // asking the switch to load scene 0.
        if (dummyPortalAsset.sceneID != 0 && scene != nullptr)
        {
            gGameState = eGameState_SceneSwitch;
            dummyPortalAsset.base.baseType = eBaseTypePortal;
            dummyPortal.baseType = eBaseTypePortal;
            dummyPortal.passet = &dummyPortalAsset;
            scene->pendingPortal = &dummyPortal;
        }
        // Drawn even if no switch was possible, so a failed attempt is repeated after a full wait
        // and not on the next call.
        NewSoakTime();
    }
    if (enableSuperSoaker)
    {
        MoveThePlayerAround();
    }
#endif
}

// ---- super soaker -------------------------------------------------------------------

void MoveThePlayerAround()
{
#ifdef X_DEBUG
    SlowTheSoakWalk(120.0f);

    SuperSoaker& s = sSuper;
    if (!s.started)
    {
        s.started = true;
        s.pickupMove = xrand_RandomRange(0, k_SOAK_PICKUP_MOVE_MAX);
        s.move = xrand_RandomRange(0, k_SOAK_MOVE_MAX);
        s.killNPC = xrand_RandomRange(0, k_SOAK_KILL_NPC_MAX);
        s.killPlayer = xrand_RandomRange(0, k_SOAK_KILL_PLAYER_MAX);
        s.outOfBounds = xrand_RandomRange(0, k_SOAK_OUT_OF_BOUNDS_MAX);
        s.playerAction = xrand_RandomRange(0, k_SOAK_PLAYER_ACTION_MAX);
        s.playerSwitch = xrand_RandomRange(0, k_SOAK_PLAYER_SWITCH_MAX);
        s.runScript = xrand_RandomRange(0, k_SOAK_RUN_SCRIPT_MAX);
        s.stick = xrand_RandomRange(0, k_SOAK_STICK_MAX);
        s.hurry = xrand_RandomRange(k_SOAK_HURRY_MIN, k_SOAK_HURRY_MAX);
    }
    s.pickupMove--;
    s.move--;
    s.killNPC--;
    s.killPlayer--;
    s.outOfBounds--;
    s.playerAction--;
    s.playerSwitch--;
    s.runScript--;
    s.stick--;
    s.hurry--;

    xprintf("#%12s: %.2f\n", "Soaktime", (double)soaktime);
    xprintf("#%12s: %4d (active: %d)\n", "Move", s.move, superSoak_simulatePlayerAction);
    xprintf("#%12s: %4d\n", "Kill NPC", s.killNPC);
    xprintf("#%12s: %4d\n", "Kill PC", s.killPlayer);
    xprintf("#%12s: %4d\n", "PC OBB", s.outOfBounds);
    xprintf("#%12s: %4d\n", "Plyr Action", s.playerAction);
    xprintf("#%12s: %4d\n", "Plyr Switch", s.playerSwitch);

    if (s.move < 0)
    {
        s.move = xrand_RandomRange(0, k_SOAK_MOVE_MAX);
    }

    if (s.runScript < 0)
    {
        s.runScript = xrand_RandomRange(0, k_SOAK_RUN_SCRIPT_MAX);
        xBase* script = RandomScript();
        if (script != nullptr)
        {
            DBprintf(DBML_DBG, "Soak-n-Move: Run Script %s\n", zSceneGetName(script));
            zEntEvent(script, eEventRun);
        }
    }

    if (s.hurry < 0)
    {
        s.hurry = xrand_RandomRange(k_SOAK_HURRY_MIN, k_SOAK_HURRY_MAX);
        // 1.5 lies between the two targets, so each turn flips the speed: 1.0 becomes 2.0 and 2.0
        // becomes 1.0.
        const bool on = globals.timeMultiplierTarget < 1.5f;
        globals.timeMultiplierTarget = on ? 2.0f : 1.0f;
        DBprintf(DBML_DBG, "Soak-n-Move: In A Hurry - %s\n", on ? "On" : "Off");
    }

    // While the menu masher is on, or simulated actions are off, the counter keeps falling below
    // zero, so an action comes on the first call after that ends.
    if (s.playerAction < 0 && !enableMenuMasher && superSoak_simulatePlayerAction)
    {
        s.playerAction = xrand_RandomRange(0, k_SOAK_PLAYER_ACTION_MAX);
        const u32 buttons = RandomButtons(sPlayerActionButtons, k_PLAYER_ACTION_BUTTONS, 3);
        DBprintf(DBML_DBG, "Soak-n-Move: Player Action %08X\n", (unsigned)buttons);
        // Both words are cleared because only one is filled below; otherwise buttons from the
        // other mode would stay down.
        superSoakExtraPadOnInput = 0;
        superSoakExtraPadPressInput = 0;
        s.actionCount++;
        // The test passes at 17, so the first 16 actions are presses, the 17th switches to
        // holding, and from then on the mode changes after every 17 actions.
        if (s.actionCount > k_SOAK_ACTIONS_PER_RUN)
        {
            s.actionCount = 0;
            s.actionHolds = !s.actionHolds;
        }
        if (s.actionHolds)
        {
            superSoakExtraPadOnInput = buttons;
        }
        else
        {
            superSoakExtraPadPressInput = buttons;
        }
    }

    if (s.stick < 0 && !enableMenuMasher)
    {
        s.stick = xrand_RandomRange(0, k_SOAK_STICK_MAX);
        savedAnalog1.x = RandomStick();
        savedAnalog1.y = RandomStick();
        // One chance in five to move the second stick; otherwise it is centred, which ends an
        // earlier deflection.
        if (xrand_RandomRange(0, 4) == 0)
        {
            savedAnalog2.x = RandomStick();
            savedAnalog2.y = RandomStick();
        }
        else
        {
            savedAnalog2 = {0, 0};
        }
    }
#endif
}

// ---- menu masher --------------------------------------------------------------------

void DoTheMenuMasher()
{
#ifdef X_DEBUG
    if (!enableMenuMasher)
    {
        return;
    }
    SlowTheSoakWalk(120.0f);
    if (!sMashNormalised)
    {
        NormaliseMashWeights();
    }

    // Starting from 12 and firing at 0, a button comes on every 12th call. The stick counter below
    // starts from 10 but fires under 0, so it takes 11 calls.
    sMashPressCountdown--;
    if (sMashPressCountdown <= 0)
    {
        sMashPressCountdown = k_MASH_PRESS_CALLS;
        const u32 button = PickMashButton();
        superSoakExtraPadOnInput = 0;
        superSoakExtraPadPressInput = button;
        const f32 now = iTimeDiffSec(iTimeGetMeasure());
        DBprintf(DBML_DBG, "MenuMash: {Game: %fs xTime: %.5f Elap: %.5f} KeyPress 0x%08X ('%s')\n",
                 (double)iTimeGetGame(), (double)now, (double)(now - sMashLastPressTime), (unsigned)button,
                 ButtonName(button));
        sMashLastPressTime = now;
    }

    sMashStickCountdown--;
    if (sMashStickCountdown < 0)
    {
        sMashStickCountdown = k_MASH_STICK_CALLS;
        savedAnalog1.x = RandomStick();
        savedAnalog1.y = RandomStick();
    }
#endif
}

// Has no countdown: each call replaces the whole shared input with a fresh set of up to 15 draws,
// centred sticks and nothing held, so whatever another generator left there is lost.
void SpamTheFaceButtons()
{
#ifdef X_DEBUG
    savedAnalog1 = {0, 0};
    savedAnalog2 = {0, 0};
    superSoakExtraPadOnInput = 0;
    superSoakExtraPadPressInput = RandomButtons(sFaceButtons, k_FACE_BUTTONS, 15);
#endif
}

// ---- audio annihilator --------------------------------------------------------------

void DoTheAudioAnnihilator(f32 dt)
{
#ifdef X_DEBUG
    // A new scene: the old scene's exit has stopped its sounds.
    if (gSceneFrameCount < sAudioLastSceneFrame || sAudioLastSceneFrame < 0 || gSceneFrameCount <= 1)
    {
        // The voices are forgotten, not stopped. A new scene shows in a frame count that went
        // backwards, such as 900 and then 3, or that is still 0 or 1.
        sAudioVoiceCount = 0;
    }
    sAudioLastSceneFrame = gSceneFrameCount;

    const bool on = enableAudioAnnihilator != 0;
    // Voices that are still listed keep the function going after it is switched off, so the loop
    // below can stop them.
    if (!on && sAudioVoiceCount == 0)
    {
        return;
    }

    const f32 now = iTimeGetGame();
    for (s32 i = sAudioVoiceCount - 1; i >= 0; i--)
    {
        if (!on || sAudioVoices[i].stopTime <= now)
        {
            StopAudioVoice(i);
        }
    }
    if (!on)
    {
        return;
    }

    SlowTheSoakWalk(30.0f);

    // The countdown starts below zero, so the first call acts at once, flipping the flag from true
    // and turning the effect off. Later flips come every 34 calls.
    if (sAudioEchoCountdown < 0)
    {
        sAudioEchoCountdown = k_AUDIO_ECHO_CALLS;
        sAudioEchoOn = !sAudioEchoOn;
        xSndMgrSetEffect(sAudioEchoOn ? xSndEffect_CAVE : xSndEffect_NONE);
    }
    sAudioEchoCountdown--;

    sAudioBudget += dt;
    while (sAudioBudget > 0.0f)
    {
        // Each sound costs 0.001 to 0.002 seconds of budget, so a frame of 1/60 second starts
        // roughly 9 to 17. The small overdraft is carried into the next call.
        sAudioBudget -= 0.001f + 0.001f * xurand();

        const s32 groups = xSTAssetCountByType(k_SOUND_GROUP_TYPE);
        if (groups <= 0)
        {
            return;
        }
        PKRAssetTOCInfo info = {};
        if (!xSTGetAssetInfoByType(k_SOUND_GROUP_TYPE, xrand_RandomRange(0, groups - 1), &info))
        {
            return;
        }

        const xVec3 playerPos = FirstPlayerPos();
        // The phase moves per sound, not per frame: 60 sounds make one full turn.
        sAudioPhase += 1.0f / 60.0f;
        if (sAudioPhase >= 1.0f)
        {
            sAudioPhase -= 1.0f;
        }
        const f32 a = 2.0f * 3.14159265f * sAudioPhase - 3.14159265f;
        const f32 c = std::cos(a);
        const f32 s = std::sin(a);
        // Multiplying by c again bends the path into a circle seen from above that passes through
        // the player, 500 across. Phase 0 gives c = -1 and a point 500 away along x; phase 0.25
        // gives c = 0, right at the player.
        const xVec3 pos = {playerPos.x + 500.0f * c * c, playerPos.y + 10.0f * c, playerPos.z + 500.0f * s * c};
        const xVec3 vel = {playerPos.x - sAudioLastPlayerPos.x, playerPos.y - sAudioLastPlayerPos.y,
                           playerPos.z - sAudioLastPlayerPos.z};
        sAudioLastPlayerPos = playerPos;

        xDrawSetColor(k_FOREST_GREEN);
        xDrawLine(&playerPos, &pos);
        xDrawArrow(&playerPos, &vel, 1.0f);

        u32 handle = xSndMgrPlay(xSndMgrGetSoundGroup(info.aid), 0, &pos, &vel);
        if (handle != k_XSNDMGR_INVALID_HANDLE)
        {
            const bool streamed = xSndMgrIsStreamed(handle);
            if ((streamed || xSndMgrIsLooping(handle)) && sAudioVoiceCount < k_AUDIO_MAX_VOICES)
            {
                AudioVoice& v = sAudioVoices[sAudioVoiceCount++];
                v.handle = handle;
                v.streamed = streamed;
                // Between 3 and 63 seconds of game time from now.
                v.stopTime = now + 3.0f + 60.0f * xurand();
            }
        }
    }
#else
    (void)dt;
#endif
}

// ---- demo text ----------------------------------------------------------------------

void zGameDemoText(f32 gameTime)
{
    // The text is looked up once and the pointer kept; Reset makes the next call look again.
    if (!sDemoTextLooked)
    {
        sDemoTextLooked = true;
        sDemoText = xTextFindString("TXT_DEMO", nullptr);
    }
    const u8 alpha = zsoak_internal::DemoTextPulse(gameTime);
    if (xfont_active_count() == 0)
    {
        return; // the pulse keeps its phase until there are fonts
    }
    static bool sMade = false;
    static xtextbox sBox;
    // Built on the first call that finds fonts, then kept for later calls. Reset does not touch
    // it.
    if (!sMade)
    {
        sMade = true;
        sBox = xtextbox::create(xfont::create(0, 27.0f / 640.0f, 32.0f / 480.0f, 0.0f, xColor_tag{255, 255, 255, 255},
                                              screen_bounds, xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                                basic_rect<f32>{0.0f, 0.8f, 1.0f, 0.1f}, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Text and shadow get the same alpha, so they fade together.
    sBox.font.color.a = alpha;
    sBox.font.shadowColor.a = alpha;
    sBox.set_text(sDemoText);
    sBox.render(true);
}

namespace zsoak_internal
{
u8 DemoTextPulse(f32 gameTime)
{
    f32 elapsedTime = gameTime - sDemoLastGameTime;
    sDemoLastGameTime = gameTime;
    xASSERT(elapsedTime >= 0.0f);
    // Written as a negation so that NaN is caught as well. Game time that jumps back, say from 10
    // to 2, counts as no time passed.
    if (!(elapsedTime >= 0.0f))
    {
        elapsedTime = 0.0f;
    }
    sDemoPhase += elapsedTime;
    // The pulse lasts one second and starts again from 0; the excess is dropped.
    if (sDemoPhase > 1.0f)
    {
        sDemoPhase = 0.0f;
    }
    f32 level;
    if (sDemoPhase < 0.5f)
    {
        // The text is invisible up to phase 0.1, reaches half strength at 0.35 and peaks at 0.8,
        // which is alpha 204. The other branch mirrors this and is dark again from 0.9.
        level = Clamp01(sDemoPhase / 0.5f - 0.2f);
    }
    else
    {
        level = Clamp01(0.8f - (sDemoPhase - 0.5f) / 0.5f);
    }
    return (u8)(s32)(255.0f * level + 0.5f);
}

// Puts the soak state back to its start values. They repeat the initialisers above, so a change to
// one must be made in both places. Clearing the flags also makes the scene count, the weights and
// the text be worked out anew.
void Reset()
{
    soaktime = 4.0f;
    SOAK_DELAY = 2.0f;
    SOAK_DELAYRAND = 4.0f;
    superSoakExtraPadOnInput = 0;
    superSoakExtraPadPressInput = 0;
    savedAnalog1 = {0, 0};
    savedAnalog2 = {0, 0};
    superSoak_simulatePlayerAction = 1;

    sSoakCounted = false;
    sSoakCount = 0;
    sSoakIndex = 0;
    sSoakDirection = SOAK_FORWARD;
    sSoakSwitches = 0;

    sSuper = SuperSoaker{};

    sMashNormalised = false;
    sMashPressCountdown = k_MASH_PRESS_CALLS;
    sMashStickCountdown = k_MASH_STICK_CALLS;
    sMashLastPressTime = 0.0f;

    sAudioVoiceCount = 0;
    sAudioEchoCountdown = -1;
    sAudioEchoOn = true;
    sAudioBudget = 0.0f;
    sAudioPhase = 0.0f;
    sAudioLastPlayerPos = {0.0f, 0.0f, 0.0f};
    sAudioLastSceneFrame = -1;

    sDemoLastGameTime = 0.0f;
    sDemoPhase = 0.0f;
    sDemoTextLooked = false;
    sDemoText = nullptr;
}

// Counts the tracked voices only, which are the streamed and looping ones; short sounds are never
// listed.
s32 AudioVoiceCount()
{
    return sAudioVoiceCount;
}
} // namespace zsoak_internal
