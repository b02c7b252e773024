/*
 * Recognises button sequences entered on the active pad while the game is paused, and steers a
 * list of optional scene items through init, reset, update and exit. A finished sequence switches
 * bits in a flag word that is saved and loaded here and cleared for a new game. Scene init decides
 * which items are enabled, and the later scene calls rest on that result. The cheat check is
 * driven from the scene update, ahead of the test that stops the items during a pause.
 */
#include "zGameExtras.h"

#include "OSReport.h"
#include "iSystem.h"
#include "xDebug.h"
#include "xPad.h"
#include "xSerial.h"
#include "xTRC.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <cstring>

namespace
{
constexpr u32 B = 0x20000; // first sequence button
constexpr u32 C = 0x40000; // second sequence button

// The sequences. The eight-press ones fill the last eight slots: they
// match only as the first presses of an attempt.
u32 s_keyTestCheats[k_GECHEAT_PRESSES] = {B, C, B, C, C, B, B, C, B, C, C, C, B, B, B, C};
u32 s_keySwapCCLR[k_GECHEAT_PRESSES] = {0, 0, 0, 0, 0, 0, 0, 0, C, C, B, B, C, B, C, B};
u32 s_keySwapCCUD[k_GECHEAT_PRESSES] = {0, 0, 0, 0, 0, 0, 0, 0, B, B, C, C, B, C, B, C};

void RestartAttempt()
{
    sCheatInputCount = 0;
    sCheatTimer = k_CHEATTIMER_START;
    std::memset(sCheatPressed, 0, sizeof(sCheatPressed));
}

// The pad of the active controller, or null.
const _tagxPad* ActivePad()
{
    s32 port = -1;
    // The port is range-checked before it indexes `mPad`; the starting -1 fails that check.
    if (xTRCPadGetPadPort(port, TRC_PadActive) && port >= 0 && port < k_XPAD_MAX)
    {
        return &mPad[port];
    }
    return nullptr;
}

bool ExtrasMayRun()
{
    return g_enableGameExtras && globals.cmgr == nullptr && !zGameIsPaused();
}
} // namespace

// Ends at the entry with a null key code. Mode bit 0 makes a repeated sequence switch its bits off
// again. The first entry has no bits to keep, so it just runs its callback.
GECheat cheatList[] = {
    {s_keyTestCheats, GEC_cb_TestCheats, 0, 1},
    {s_keySwapCCLR, GEC_cb_SwapCCLR, (s32)k_GECHEAT_SWAP_CAMERA_LR, 1},
    {s_keySwapCCUD, GEC_cb_SwapCCUD, (s32)k_GECHEAT_SWAP_CAMERA_UD, 1},
    {nullptr, nullptr, 0, 0},
};

u32 g_flg_chEnabled = 0;
u32 sCheatPressed[k_GECHEAT_PRESSES] = {};
f32 sCheatTimer = 0.0f;
s32 sCheatInputCount = 0;

EGGItemFuncs g_eggFuncsExtrasFlags = {nullptr, nullptr, nullptr, nullptr};
EGGItem g_eggBasketDefault[] = {
    {EGG_check_ExtrasFlags, &g_eggFuncsExtrasFlags, 0, {0}},
    {nullptr, nullptr, 0, {0}},
};
EGGItem* g_eggBasket = g_eggBasketDefault;
s32 g_enableGameExtras = 0;
s32 g_currDay = 0;
s32 g_currMonth = 0;

void zGameExtras_SceneInit()
{
    xASSERTMSG(globals.sceneCur, "globals.sceneCur");
    g_enableGameExtras = 0;
    g_currDay = iGetDay();
    g_currMonth = iGetMonth();
    // The checks all run before the first init, so no check sees the effect of an init. The date
    // is set above because a check may read it.
    for (EGGItem* item = g_eggBasket; item && item->fun_check; item++)
    {
        item->enabled = item->fun_check(item);
    }
    for (EGGItem* item = g_eggBasket; item && item->fun_check; item++)
    {
        if (!item->enabled)
        {
            continue;
        }
        if (item->funcs && item->funcs->fun_init)
        {
            item->funcs->fun_init(item);
        }
        g_enableGameExtras = 1;
    }
}

void zGameExtras_SceneReset()
{
    if (!g_enableGameExtras)
    {
        return;
    }
    for (EGGItem* item = g_eggBasket; item && item->fun_check; item++)
    {
        if (item->enabled && item->funcs && item->funcs->fun_reset)
        {
            item->funcs->fun_reset(item);
        }
    }
}

void zGameExtras_SceneUpdate(f32 dt)
{
    // Has to come before the test below: sequences are entered in pause mode, and ExtrasMayRun is
    // false while the game is paused.
    zGameCheatsUpdate(dt);
    if (!ExtrasMayRun())
    {
        return;
    }
    for (EGGItem* item = g_eggBasket; item && item->fun_check; item++)
    {
        if (item->enabled && item->funcs && item->funcs->fun_update)
        {
            item->funcs->fun_update(item, dt);
        }
    }
}

void zGameExtras_SceneExit()
{
    if (!ExtrasMayRun())
    {
        return;
    }
    for (EGGItem* item = g_eggBasket; item && item->fun_check; item++)
    {
        if (!item->enabled)
        {
            continue;
        }
        // Cleared before the callback, so `fun_done` already sees the item as disabled.
        item->enabled = 0;
        if (item->funcs && item->funcs->fun_done)
        {
            item->funcs->fun_done(item);
        }
    }
    g_enableGameExtras = 0;
    g_currDay = 0;
    g_currMonth = 0;
}

void zGameExtras_NewGameReset()
{
    g_flg_chEnabled = 0;
}

void zGameExtras_Save(xSerial* s)
{
    xASSERT(s);
    if (s == nullptr)
    {
        return;
    }
    // The low 16 flag bits are kept, but written as a 32-bit value, which Load must read with the
    // same width.
    s->Write((s32)(g_flg_chEnabled & 0xFFFF));
}

void zGameExtras_Load(xSerial* s)
{
    xASSERT(s);
    if (s == nullptr)
    {
        return;
    }
    s32 bits = 0;
    s->Read(&bits);
    // Added to the flags already set: 0x1 in memory and 0x2 in the save give 0x3.
    g_flg_chEnabled |= (u32)bits;
}

void zGameCheatsUpdate(f32 dt)
{
    if (GCN_DEMO_PARAM != 0 || zGameModeGet() != eGameMode_Pause)
    {
        return;
    }
    const _tagxPad* pad = ActivePad();
    if (pad == nullptr)
    {
        return;
    }
    const u32 on = pad->on;
    const u32 pressed = pad->pressed;
    // One button outside the allowed set, or letting go of part of the held chord, throws away the
    // whole attempt.
    if (((on | pressed) & ~k_GECHEAT_ALLOWED) != 0 || (on & k_GECHEAT_CHORD) != k_GECHEAT_CHORD)
    {
        RestartAttempt();
        return;
    }
    if ((pressed & k_GECHEAT_SEQUENCE_BUTTONS) == 0)
    {
        // Time runs down in frames without a sequence press. A recorded press sets the timer back
        // to its start value, so the limit applies to the gap between presses and not to the whole
        // sequence.
        sCheatTimer -= dt;
        if (sCheatTimer <= 0.0f)
        {
            RestartAttempt();
        }
        return;
    }
    if (sCheatInputCount > k_GECHEAT_MAX_INPUT)
    {
        RestartAttempt();
        return;
    }
    sCheatInputCount++;
    // Both sequence buttons in one frame share a slot: 0x20000 | 0x40000 is 0x60000, which no
    // sequence contains, so nothing matches while that slot is in the history.
    AddToCheatPressed(pressed & k_GECHEAT_SEQUENCE_BUTTONS);
    sCheatTimer = k_CHEATTIMER_START;

    bool matched = false;
    for (GECheat* cheat = cheatList; cheat->key_code; cheat++)
    {
        if (!TestCheat(cheat->key_code))
        {
            continue;
        }
        matched = true;
        if (cheat->flg_mode & 1)
        {
            GEC_CheatFlagToggle(cheat->flg_keep);
        }
        else
        {
            GEC_CheatFlagAdd(cheat->flg_keep);
        }
        if (cheat->fun_cheat)
        {
            cheat->fun_cheat();
        }
    }
    if (matched)
    {
        // The next frame without a press starts a new attempt.
        std::memset(sCheatPressed, 0, sizeof(sCheatPressed));
        sCheatTimer = -1.0f;
    }
}

s32 TestCheat(u32* key_code)
{
    if (key_code == nullptr)
    {
        return 0;
    }
    // A sequence must end in a press, or it would match an empty attempt.
    xASSERTMSG(key_code[k_GECHEAT_PRESSES - 1] != 0, "cheat_info[i] != 0");
    if (key_code[k_GECHEAT_PRESSES - 1] == 0)
    {
        return 0;
    }
    for (s32 i = 0; i < k_GECHEAT_PRESSES; i++)
    {
        if (key_code[i] != sCheatPressed[i])
        {
            return 0;
        }
    }
    return 1;
}

void AddToCheatPressed(u32 press)
{
    // The oldest press drops out and the rest move down one slot; the ranges overlap, so memcpy
    // would not do. After eight presses the first eight slots are still 0, which is why a short
    // sequence is written with leading zeros.
    std::memmove(sCheatPressed, sCheatPressed + 1, sizeof(sCheatPressed) - sizeof(sCheatPressed[0]));
    sCheatPressed[k_GECHEAT_PRESSES - 1] = press;
}

void GEC_CheatFlagAdd(s32 bits)
{
    g_flg_chEnabled |= (u32)bits;
}

void GEC_CheatFlagToggle(s32 bits)
{
    g_flg_chEnabled ^= (u32)bits;
}

void GEC_dfltSound()
{
    OSReport("---> Cheat Triggered!\n");
}

void GEC_cb_TestCheats()
{
    OSReport("Test Cheat Triggered!\n");
    GEC_dfltSound();
}

void GEC_cb_SwapCCLR()
{
    OSReport("Camera Control Left/Right Cheat Triggered!\n");
    GEC_dfltSound();
}

void GEC_cb_SwapCCUD()
{
    OSReport("Camera Control Up/Down Cheat Triggered!\n");
    GEC_dfltSound();
}

s32 EGG_check_ExtrasFlags(EGGItem*)
{
    if (g_currMonth < 1 || g_currMonth > 12)
    {
        xFAIL("What month is it?");
    }
    // 0 keeps the item disabled, so with the default basket g_enableGameExtras stays 0 and no item
    // callbacks run.
    return 0;
}
