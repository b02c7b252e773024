#ifndef ZGAMEEXTRAS_H
#define ZGAMEEXTRAS_H

// Game extras and button-sequence cheats.
//
// Button-sequence cheats: in the pause mode the player holds a two-button
// chord and taps a sequence on two other buttons; a matching sequence
// changes bits of the cheat-flag word `g_flg_chEnabled` (kept in the save
// data) and runs the cheat's callback.
//
// The extras basket: optional per-scene extras, each with a check that
// decides at scene start whether it is active and four hooks (init, reset,
// update, done) that run only for active items.

#include "xTypes.h"

class xSerial;

// One button-sequence cheat.
struct GECheat
{
    u32* key_code;       // 16 press values, oldest first; null ends a list
    void (*fun_cheat)(); // may be null
    s32 flg_keep;        // bits of the cheat-flag word this cheat changes
    s32 flg_mode;        // bit 0 set: toggle the bits; clear: set them
};

// The built-in cheats, ended by an entry whose key_code is null.
extern GECheat cheatList[];

constexpr s32 k_GECHEAT_PRESSES = 16;
constexpr f32 k_CHEATTIMER_START = 0.3f;
// Pad bits: the two sequence buttons, the chord held meanwhile, and every
// button the attempt tolerates.
constexpr u32 k_GECHEAT_SEQUENCE_BUTTONS = 0x60000;
constexpr u32 k_GECHEAT_CHORD = 0x1100;
constexpr u32 k_GECHEAT_ALLOWED = 0x61100;
// Most presses one attempt records.
constexpr s32 k_GECHEAT_MAX_INPUT = 32;
// Bits of the cheat-flag word the built-in camera cheats change.
constexpr u32 k_GECHEAT_SWAP_CAMERA_LR = 0x200;
constexpr u32 k_GECHEAT_SWAP_CAMERA_UD = 0x400;

extern u32 g_flg_chEnabled;
extern u32 sCheatPressed[k_GECHEAT_PRESSES]; // newest in slot 15; 0 = empty
extern f32 sCheatTimer;                      // seconds left for the next press
extern s32 sCheatInputCount;                 // presses since the last restart

struct EGGItem;

struct EGGItemFuncs
{
    void (*fun_update)(EGGItem* item, f32 dt);
    void (*fun_init)(EGGItem* item);
    void (*fun_reset)(EGGItem* item);
    void (*fun_done)(EGGItem* item);
};

struct EGGMisc
{
    s32 other[4];
};

union EGGData
{
    s32 placeholder;
    EGGMisc misc;
};

struct EGGItem
{
    s32 (*fun_check)(EGGItem* item); // non-zero: the item is active; null ends the basket
    EGGItemFuncs* funcs;
    s32 enabled;
    EGGData eggdata;
};

// The basket, ended by an item whose check is null.
extern EGGItem* g_eggBasket;
extern EGGItem g_eggBasketDefault[];
extern s32 g_enableGameExtras;
extern s32 g_currDay;
extern s32 g_currMonth;

void zGameExtras_SceneInit();
void zGameExtras_SceneReset();
void zGameExtras_SceneUpdate(f32 dt);
void zGameExtras_SceneExit();
// A new game clears the cheat-flag word.
void zGameExtras_NewGameReset();
void zGameExtras_Save(xSerial* s);
// Merges the saved bits into the running word; never clears bits.
void zGameExtras_Load(xSerial* s);

void zGameCheatsUpdate(f32 dt);
s32 TestCheat(u32* key_code);
void AddToCheatPressed(u32 press);
void GEC_CheatFlagAdd(s32 bits);
void GEC_CheatFlagToggle(s32 bits);
void GEC_dfltSound();

void GEC_cb_TestCheats();
void GEC_cb_SwapCCLR();
void GEC_cb_SwapCCUD();
s32 EGG_check_ExtrasFlags(EGGItem* item);

#endif
