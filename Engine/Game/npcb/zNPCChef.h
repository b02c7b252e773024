#ifndef ZNPCCHEF_H
#define ZNPCCHEF_H

// The chef of the behaviour NPCs: it stands idle in one looping animation and
// takes everything else from the common NPC class.

#include "zNPCIdleStander.h"

inline constexpr zNPCIdleStanderNames kNPCChefNames = {"zNPCChef",    zNPC::NPC_TYPE_CHEF, "zNPCChefIdle",
                                                       "CHEF_IDLE01", "zNPCChefRun",       "CHEF_MOVE01"};

using zNPCChefIdle = zNPCIdleStanderIdle<kNPCChefNames>;
using zNPCChefRun = zNPCIdleStanderRun<kNPCChefNames>;

class zNPCChef : public zNPCIdleStander<kNPCChefNames, zNPCChef>
{
public:
    s32 systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
};

#endif
