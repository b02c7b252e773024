#ifndef ZNPCCOMMON_H
#define ZNPCCOMMON_H

// The NPCs' common record. Not built yet: only the damage operation that
// boulders reach, declared with the game's calls; it does nothing until
// NPCs exist.

#include "zGameCalls.h"

struct xBase;
struct xEnt;
struct SphereCollisionResults;
struct xVec3;

// What a player asks of the NPC an entity belongs to. No component NPC
// exists yet: none pushes a player off, none interacts.
namespace zINPC
{
// True when the NPC stood on pushes the player off.
bool PushOffPlayer(const xEnt* npc);
// True when the NPC can be interacted with.
bool IsInteractingNPC(const xEnt* npc);
// True when the NPC's logic takes up an interaction with this contact.
bool InteractionCheck(xEnt* npc, const SphereCollisionResults& contact);
// Springboard NPCs: the player bounces off them. Their launch velocity and
// launch belong to the NPC's springboard logic.
bool IsSpringboardNPC(const xEnt* npc);
void SpringboardLaunchVelocity(const xEnt* npc, xVec3& out);
void SpringboardLaunch(xEnt* npc);
// The entity a component NPC object (base type eBaseTypeNPC) stands for,
// or null when it has none.
xEnt* GetNPCEnt(xBase* npc);
// Whether an object is a component NPC's entity (base type
// eBaseTypeNPCEntity), and whether it is a component NPC (eBaseTypeNPC).
bool IsNPCEntity(const xBase* b);
bool IsNPCBase(const xBase* b);
} // namespace zINPC

#endif
