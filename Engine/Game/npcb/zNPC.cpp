#include "zNPC.h"

#include "zGameCalls.h"

namespace zNPC
{
void init_system()
{
}
} // namespace zNPC

void zNPCDodgeListUpdate(f32)
{
}

void zNPC::zNPCCommon::culling_changed()
{
}

unsigned int zNPC::zNPCCommon::GetNPCType()
{
    return 0;
}

zNPC::zNPCCommon* gSurroundedBy[k_NPC_SURROUND_MAX];
s32 gSurroundedByTotal = 0;

void zNPCDodgeListInit()
{
}

bool zNPCInSlowEnemyCollisionVolume(const xEnt*)
{
    return false;
}

u32 zNPCGetType(xEnt* npc)
{
    return static_cast<zNPC::zNPCCommon*>(npc)->GetNPCType();
}

const xEnt* zNPCGetPriorityTarget(xEnt* npc)
{
    return static_cast<zNPC::zNPCCommon*>(npc)->perception.GetPriorityTarget();
}
