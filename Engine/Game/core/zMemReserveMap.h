#ifndef ZMEMRESERVEMAP_H
#define ZMEMRESERVEMAP_H

// Per-scene memory reserves: a scene may ask that some memory stay free
// while it runs, its parameters' piggybank plus its entry of a map read at
// start-up from "gcmemreserve.ini". The branch build reads the map and its
// allocator warns once a run when an allocation eats into the reserve; the
// other builds never read it.

#include "zGameCalls.h"

// One entry of the map; a zero tag marks a free entry.
struct zConfigSceneMemReserve
{
    u32 sceneTag;   // the scene's four characters, the first in the high byte
    s32 memReserve; // kilobytes; k_MEMRESERVE_DISABLED for a disabled scene
    u8 enabled;     // 1 for an entry set from a number, 0 for a disabled scene
};

constexpr s32 k_MEMRESERVE_ENTRIES = 200;
constexpr s32 k_MEMRESERVE_DISABLED = -24576;

// Every entry free.
void zConfigInitMemReserveMap();
// The reserve (or the disabling) of a scene into the first free entry; a
// full map takes nothing and says so.
void zConfigSetSceneMemReserveMapEntry(u32 sceneTag, s32 memReserve);
void zConfigDisableSceneMemReserveMapEntry(u32 sceneTag);
// The reserve of the first entry with this tag (free entries included, so
// tag 0 gives 0); 0 when none matches.
s32 zConfigGetSceneMemReserve(u32 sceneTag);
// Entry `index` of the map (for tests).
const zConfigSceneMemReserve& zConfigGetMemReserveEntry(s32 index);

// The tag of a scene name: its first four characters in upper case, the
// first in the high byte; a shorter name is padded with zero bytes.
u32 zConfigMemReserveTag(const char* name);
// Clears the map and fills it from the ini text `text` of `length` bytes
// (changed in place).
void zConfigReadMemReserveText(char* text, s32 length);
// Clears the map and fills it from the file, when there is one.
void zMainReadMemReserveINI(const char* fileName);

#endif
