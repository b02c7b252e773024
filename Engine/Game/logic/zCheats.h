#ifndef ZCHEATS_H
#define ZCHEATS_H

// Typed cheat codes. A word the player types into a text-entry element is
// looked up in a fixed table of codes (letter case ignored) and the
// matching handler switches a game-wide effect on or off. The active
// effects live in `gCheats` and in a few switches of the globals that the
// player, NPC, HUD and effect code read.

#include "xTypes.h"

// One-bit flags, two bytes; the first flag of each byte is its most
// significant bit.
struct zCheats
{
    // Byte 0.
    u8 flamingFeet : 1;  // 0x01
    u8 discoMode : 1;    // 0x02
    u8 firePlants : 1;   // 0x04
    u8 scaleHead : 1;    // 0x08: the head is being scaled
    u8 noFriction : 1;   // 0x10
    u8 chronos : 1;      // 0x20
    u8 quorvalpower : 1; // 0x40
    u8 halfDamage : 1;   // 0x80
    // Byte 1.
    u8 unused : 1;         // 0x01
    u8 makeEasier : 1;     // 0x02
    u8 makeHarder : 1;     // 0x04
    u8 bigCritters : 1;    // 0x08
    u8 bigMouth : 1;       // 0x10
    u8 glowingSwimmer : 1; // 0x20
    u8 ethereal : 1;       // 0x40
    u8 blurry : 1;         // 0x80
};
static_assert(sizeof(zCheats) == 2);

extern zCheats gCheats;

// The second byte's flags as masks, for code that tests them together.
constexpr u8 k_ZCHEAT_MAKE_EASIER = 0x02;  // players' hits on enemies count double
constexpr u8 k_ZCHEAT_MAKE_HARDER = 0x04;  // ... count half
constexpr u8 k_ZCHEAT_BIG_CRITTERS = 0x08; // enemies grow
// The second byte of the flags.
u8 zCheatSecondByte();

// Handler results.
constexpr s32 k_ZCHEAT_REFUSED = 0;
constexpr s32 k_ZCHEAT_ACCEPTED = 1;
constexpr s32 k_ZCHEAT_CREDITS = 2;
constexpr s32 k_ZCHEAT_LOGO = 3;

// One code of the table.
struct zCheatEntry
{
    const char* code;
    s32 (*handler)();
};
constexpr s32 k_ZCHEAT_COUNT = 11;
// In ascending order of the code text, letter case ignored.
extern const zCheatEntry cheats[k_ZCHEAT_COUNT];

// Program start: every cheat off.
void zCheatInit();
void zCheatRemoveAll();
// Scene set-up and reset: the menu scene removes every cheat.
void zCheatReset();
// Once per frame from the scene update.
void zCheatUpdate(f32 dt);
// The handler's result for a known code, 0 for an unknown word.
s32 zCheatProcess(const char* word);
// The current head scale (1.0 when nothing is scaled).
f32 zCheatGetHeadScale();

#endif
