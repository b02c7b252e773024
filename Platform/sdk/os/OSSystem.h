#ifndef OSSYSTEM_H
#define OSSYSTEM_H

// Console start-up and system settings: language, font encoding and sound
// mode (from the host settings), reset button and system reset.

#include "SDKTypes.h"

enum
{
    OS_LANG_ENGLISH = 0,
    OS_LANG_GERMAN = 1,
    OS_LANG_FRENCH = 2,
    OS_LANG_SPANISH = 3,
    OS_LANG_ITALIAN = 4,
    OS_LANG_DUTCH = 5
};

enum
{
    OS_FONT_ENCODE_ANSI = 0,
    OS_FONT_ENCODE_SJIS = 1
};

enum
{
    OS_SOUND_MODE_MONO = 0,
    OS_SOUND_MODE_STEREO = 1
};

enum
{
    OS_RESET_RESTART = 0,
    OS_RESET_HOTRESET = 1,
    OS_RESET_SHUTDOWN = 2
};

typedef void (*OSResetCallback)();

// Brings the OS up: the scheduler adopts the calling thread as the main
// thread and the main-memory arena is created.
void OSInit();

u8 OSGetLanguage();
u32 OSGetFontEncode();
u32 OSGetSoundMode();

bool OSGetResetButtonState();
OSResetCallback OSSetResetCallback(OSResetCallback callback);
[[noreturn]] void OSResetSystem(s32 reset, u32 resetCode, bool forceMenu);

// Caches: host memory is coherent, so these do nothing.
void DCFlushRange(void* addr, u32 nBytes);
void DCInvalidateRange(void* addr, u32 nBytes);
void DCStoreRange(void* addr, u32 nBytes);

#endif
