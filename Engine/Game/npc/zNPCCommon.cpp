#include "zNPCCommon.h"

#include "xDebug.h"
#include "xEnt.h"
#include "zBase.h"
#include "zICompLogic.h"

namespace
{
// The logic of the component NPC owning `npcEnt`, or null (reported) when
// it is no component NPC's entity.
zICompLogic* HitLogic(xEnt* npcEnt)
{
    const bool isEnt = npcEnt != nullptr && npcEnt->baseType == eBaseTypeNPCEntity;
    xASSERTMSG(isEnt, "This function accepts a NPCEntity");
    return isEnt ? zINPC::GetNPCLogic(npcEnt) : nullptr;
}
} // namespace

void zINPC::NPCGetsDamage(xEnt* npcEnt, const zCombatDamageInfo& info)
{
    if (zICompLogic* logic = HitLogic(npcEnt))
    {
        logic->NPCGetsDamage(info);
    }
}

void zINPC::NPCGivesDamage(xEnt* npcEnt, xEnt* target, const zCombatDamageInfo& info)
{
    if (zICompLogic* logic = HitLogic(npcEnt))
    {
        logic->NPCGivesDamage(target, info);
    }
}
