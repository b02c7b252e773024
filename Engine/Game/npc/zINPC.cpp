/*
 * Answers questions about component NPCs, starting from either the NPC object or its entity.
 * Queries that need the NPC behind an entity go through OwnerOf, which finds the entity component
 * and then its owner; the logic component is reached from there. Nothing is stored here, and a
 * missing owner or logic component gives null, false or a zero vector.
 */
#include "zINPC.h"

#include "xDebug.h"
#include "xVec3.h"
#include "zBase.h"
#include "zICompLogic.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCSpringBoard.h"

namespace
{
// A component NPC object: its event callback is the NPC base's.
zNPCBase* AsComponentNPC(xBase* b)
{
    // The base type alone does not prove the class, so the cast is made only when the event
    // callback matches as well.
    return (b && b->baseType == eBaseTypeNPC && b->eventFunc == zNPCBase::EventWrapper) ? static_cast<zNPCBase*>(b)
                                                                                        : nullptr;
}

zNPCBase* OwnerOf(const xEnt* ent)
{
    const zICompNPCEntity* e = zICompNPCEntity::FromEnt(ent);
    return e && e->HasOwner() ? e->GetOwner() : nullptr;
}
} // namespace

bool zINPC::IsNPCEntity(const xBase* object)
{
    return object && object->baseType == eBaseTypeNPCEntity;
}

bool zINPC::IsNPCBase(const xBase* object)
{
    return object && object->baseType == eBaseTypeNPC;
}

zNPCBase* zINPC::GetNPCBase(xEnt* npcEnt)
{
    xASSERTMSG(npcEnt && npcEnt->baseType == eBaseTypeNPCEntity, "This function accepts a NPCEntity");
    return OwnerOf(npcEnt);
}

zICompLogic* zINPC::GetNPCLogic(xEnt* npcEnt)
{
    const bool isEnt = npcEnt && npcEnt->baseType == eBaseTypeNPCEntity;
    xASSERTMSG(isEnt, "This function accepts a NPCEntity");
    // The type is tested again after the assertion, so a wrong or null entity still yields null if
    // execution carries on.
    zNPCBase* npc = isEnt ? OwnerOf(npcEnt) : nullptr;
    return npc ? npc->GetLogicComponent() : nullptr;
}

zICompLogic* zINPC::GetNPCLogic(zNPCBase* npc)
{
    return npc ? npc->GetLogicComponent() : nullptr;
}

xEnt* zINPC::GetNPCEnt(xBase* b)
{
    xASSERTMSG(b && b->baseType == eBaseTypeNPC, "This function accepts a NPCBase");
    // The component case must come first: its entity is a separate object. Only an NPC that fails
    // that test and carries the entity flag is cast to xEnt itself.
    if (zNPCBase* npc = AsComponentNPC(b))
    {
        return npc->GetEntityComponent();
    }
    if (b && b->baseType == eBaseTypeNPC && (b->baseFlags & k_XBASE_IS_ENTITY))
    {
        return static_cast<xEnt*>(b);
    }
    return nullptr;
}

bool zINPC::IsNPCActive(zNPCBase* npc)
{
    xASSERTMSG(npc && npc->baseType == eBaseTypeNPC, "base->baseType == eBaseTypeNPC");
    return true;
}

bool zINPC::PushOffPlayer(const xEnt* npcEnt)
{
    const zICompNPCEntity* e = zICompNPCEntity::FromEnt(npcEnt);
    return e && e->GetNPCType() != eNPCType_SpringBoard;
}

bool zINPC::IsInteractingNPC(const xEnt* npcEnt)
{
    const zNPCBase* npc = OwnerOf(npcEnt);
    return npc && npc->GetLogicComponent();
}

bool zINPC::InteractionCheck(xEnt* npcEnt, const SphereCollisionResults& contact)
{
    zNPCBase* npc = OwnerOf(npcEnt);
    zICompLogic* logic = npc ? npc->GetLogicComponent() : nullptr;
    return logic && logic->InteractionCheck(contact);
}

namespace
{
// The springboard logic of a springboard NPC's entity, or null.
zCompLogicSpringBoard* SpringboardLogic(const xEnt* npcEnt)
{
    const zNPCBase* npc = OwnerOf(npcEnt);
    if (!npc || npc->GetNPCType() != eNPCType_SpringBoard)
    {
        return nullptr;
    }
    // The kind was checked above, which is what makes this downcast valid. A missing logic
    // component stays null through the cast, so callers need only one null test.
    return static_cast<zCompLogicSpringBoard*>(npc->GetLogicComponent());
}
} // namespace

bool zINPC::IsSpringboardNPC(const xEnt* npc)
{
    const zNPCBase* base = OwnerOf(npc);
    return base && base->GetNPCType() == eNPCType_SpringBoard;
}

void zINPC::SpringboardLaunchVelocity(const xEnt* npc, xVec3& out)
{
    if (const zCompLogicSpringBoard* logic = SpringboardLogic(npc))
    {
        logic->GetLaunchVelocity(out);
        return;
    }
    // The output is written on both paths, so callers never read an unset vector.
    out = {0.0f, 0.0f, 0.0f};
}

void zINPC::SpringboardLaunch(xEnt* npc)
{
    if (zCompLogicSpringBoard* logic = SpringboardLogic(npc))
    {
        logic->Launch();
    }
}
