#ifndef ZICOMPLOGIC_H
#define ZICOMPLOGIC_H

// The logic ("brain") slot of a component NPC, and the default animation
// table every NPC kind gets when it builds none of its own.

#include "zNPCComponent.h"

struct SphereCollisionResults;
struct zCombatDamageInfo;
struct xEnt;
struct xAnimTable;
struct xAnimTransition;
struct xAnimSingle;

class zICompLogic : public zNPCComponent
{
public:
    // The player touched this (interacting) NPC: true starts an interaction.
    virtual bool InteractionCheck(const SphereCollisionResults&) { return false; }
    // The player hit the NPC.
    virtual void NPCGetsDamage(const zCombatDamageInfo&) {}
    // The NPC hit a target.
    virtual void NPCGivesDamage(xEnt*, const zCombatDamageInfo&) {}

    // The default table: one "ERROR" state and a transition to it from
    // every state whose condition reports and never fires.
    static xAnimTable* CreateAnimTable(xAnimTable* table);
    static u32 AnimationErrorStateCB(xAnimTransition*, xAnimSingle*, void*);
};

#endif
