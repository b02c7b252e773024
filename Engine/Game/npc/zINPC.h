#ifndef ZINPC_H
#define ZINPC_H

// What the rest of the game asks of a component NPC through its objects:
// the NPC object itself (base type eBaseTypeNPC) or the entity of its
// entity component (eBaseTypeNPCEntity).

#include "xTypes.h"

struct xBase;
struct xEnt;
struct xVec3;
struct SphereCollisionResults;
class zNPCBase;
class zICompLogic;

namespace zINPC
{
// True for the entity of a component NPC's entity component.
bool IsNPCEntity(const xBase* object);
// True for an object of base type eBaseTypeNPC.
bool IsNPCBase(const xBase* object);
// The component NPC an NPC entity belongs to; null (reported) for any other
// entity.
zNPCBase* GetNPCBase(xEnt* npcEnt);
// The logic component of the NPC an NPC entity belongs to, or of an NPC;
// null (reported) for other objects.
zICompLogic* GetNPCLogic(xEnt* npcEnt);
zICompLogic* GetNPCLogic(zNPCBase* npc);
// The entity an NPC object stands for: a component NPC's entity (null
// while it has none); a behaviour NPC is its own entity.
xEnt* GetNPCEnt(xBase* npc);
// Answers true for every NPC.
bool IsNPCActive(zNPCBase* npc);
// True when the NPC stood on pushes the player off: every kind but the
// springboard.
bool PushOffPlayer(const xEnt* npcEnt);
// True when the NPC can be interacted with: it has a logic component.
bool IsInteractingNPC(const xEnt* npcEnt);
// True when the NPC's logic takes up an interaction with this contact.
bool InteractionCheck(xEnt* npcEnt, const SphereCollisionResults& contact);
// Springboard NPCs: the player bounces off them. Their launch velocity and
// launch belong to the NPC's springboard logic.
bool IsSpringboardNPC(const xEnt* npc);
void SpringboardLaunchVelocity(const xEnt* npc, xVec3& out);
void SpringboardLaunch(xEnt* npc);
} // namespace zINPC

#endif
