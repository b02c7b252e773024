#ifndef ZONELINER_H
#define ZONELINER_H

// The players' one-liners: the remarks the player code asks for by type
// (0 to 27: damage, idle, a lever pulled, kills and the rest), said as
// the scene's 'ONEL' assets give them. An 'ONEL' asset is a u32 count and
// that many records of 16 bytes: the type (u32, 0 to 27), the dialogue
// sound group's id (u32), the cycle time (f32 seconds) and the flags (u32,
// as xOneLiner's). A type with no record says nothing; a record with a
// type outside 0 to 27 is reported and skipped.

#include "xTypes.h"

class zPlayer;
class xOneLiner;

constexpr s32 k_ZONELINER_TYPES = 28;
constexpr u32 k_ZONELINER_RECORD_SIZE = 16;

void zOneLinerRegisterSchemas();

// Scene set-up: the scene's one-liners from its 'ONEL' assets.
void zOneLinerSystemSetup();
// The records of one 'ONEL' asset (host order) added to the scene's.
void zOneLinerSystemAddAsset(const void* asset, u32 size, const char* name);
// Scene reset: every one-liner's wait starts over (it may be said at once).
void zOneLinerSystemReset();
// Asks for a remark of `type` by `player`: the type's one-liner, if the
// scene has one, is noted in the history and said if its rule allows.
void zOneLinerSystemPlay(zPlayer* player, s32 type);
// The scene's one-liner of a type, null when it has none (tests).
xOneLiner* zOneLinerSystemGet(s32 type);

#endif
