#ifndef ZNPCTHIEFOLD_H
#define ZNPCTHIEFOLD_H

// The old thief of the behaviour NPCs: it stands idle in one looping animation and
// takes everything else from the common NPC class.

#include "zNPCIdleStander.h"

inline constexpr zNPCIdleStanderNames kNPCThiefOldNames = {"zNPCThiefOld",   zNPC::NPC_TYPE_THIEF, "zNPCThiefIdle",
                                                           "THIEF_L_IDLE01", "zNPCThiefRun",       "THIEF_L_MOVE01"};

using zNPCThiefIdle = zNPCIdleStanderIdle<kNPCThiefOldNames>;
using zNPCThiefRun = zNPCIdleStanderRun<kNPCThiefOldNames>;

class zNPCThiefOld : public zNPCIdleStander<kNPCThiefOldNames, zNPCThiefOld>
{
};

#endif
