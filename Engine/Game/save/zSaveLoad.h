#ifndef ZSAVELOAD_H
#define ZSAVELOAD_H

// Not built yet: the save and load screens: the autosave check of the
// frame and the screens' own loops. No save or load can be under way yet.

#include "xTypes.h"

// The scene id a load screen answers when nothing was loaded ("0000").
constexpr u32 k_ZSAVELOAD_NO_SCENE = 0x30303030;

void zSaveLoadAutoSaveUpdate();
// Requests an autosave; none is made until the save screens exist.
void zSaveLoad_TriggerAutoSave();
// The save/load prompt events that dispatchers forward; no prompt is
// showing until the save screens exist.
void zSaveLoad_DispatchCB(u32 event, const f32* params);

// The memory-card flow's state as the texts and variables read it. Until the
// save and load screens exist no card or game is selected, nothing is
// needed or available, and every save slot is unnamed.
constexpr s32 k_ZSAVELOAD_SLOTS = 8;
struct zSaveLoadGame
{
    char label[64]; // the slot's stored name
};
extern zSaveLoadGame zSaveLoadGameTable[k_ZSAVELOAD_SLOTS];
// The answer to the last save/load prompt: 0 yes, 1 no, 2 back, -1 none.
extern s32 g_promptUserSelection;
s32 zSaveLoad_getMCAccessType();
s32 zSaveLoad_getcard();
s32 zSaveLoad_getgame();
s32 zSaveLoad_getMCavailable();
s32 zSaveLoad_getMCneeded();
s32 zSaveLoadGetAutoSaveCard();
// Writes the display name of save slot `slot` (at most `length` - 1
// characters and a terminator); the length written.
s32 zSaveLoad_BuildName(char* buffer, u32 length, s32 slot);
// Runs the save screen until it finishes; non-zero when a save was made.
// Without the save screen nothing is saved.
s32 zSaveLoad_SaveLoop();
// Runs the load screen until it finishes and returns the scene id to start,
// k_ZSAVELOAD_NO_SCENE for none. Without the load screen nothing loads.
u32 zSaveLoad_LoadLoop();

#endif
