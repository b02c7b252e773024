/*
 * Builds the old thief's animation tables and sets each placed instance up with a single idle
 * behaviour. create_data constructs the NPC in the caller's memory, then init builds the idle
 * state and makes it the manager's default before reset runs.
 */
#include "zNPCThiefOld.h"

#include "xAnim.h"
#include "xMemMgr.h"

#include <new>

void zNPCThiefIdle::enterBehavior(const zBehaviorImplementation*)
{
    setAnimState("THIEF_L_IDLE01", 0.3f, nullptr);
}

void zNPCThiefIdle::create_anim_table(xAnimTable* table)
{
    xAnimTableNewState(table, "THIEF_L_IDLE01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
}

void zNPCThiefRun::create_anim_table(xAnimTable* table)
{
    xAnimTableNewState(table, "THIEF_L_MOVE01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
}

void zNPCThiefOld::inst_type::create_data(void* memory)
{
    auto* npc = new (memory) zNPCThiefOld();
    npc_data = npc;
    npc->init(this);
    npc->reset();
}

void zNPCThiefOld::init(zNPC::zNPCInstance* i)
{
    zNPCCommon::init(i);
    commonFlags.cast_shadow = 0;
    manager.createTransientStack(1);
    BuildStateMachine();
    // Has to follow BuildStateMachine, because it hands the manager the idleState pointer made
    // there.
    SetDefaultAndEventStates();
    canJump = 0;
    canDodge = 0;
    canTakeDamage = 0;
}

void zNPCThiefOld::BuildStateMachine()
{
    // A second init on the same NPC keeps the existing idle state instead of allocating and
    // registering another.
    if (!idleState)
    {
        void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zNPCThiefIdle)), 16, eMemMgrTag_EntityMisc, 0, __FILE_NAME__,
                              __func__, __LINE__);
        if (!mem)
        {
            return;
        }
        // Constructed in place in heap memory, so the NPC holds a plain pointer to it.
        idleState = new (mem) zNPCThiefIdle();
        addBehavior(idleState, -1);
    }
}

void zNPCThiefOld::SetDefaultAndEventStates()
{
    manager.setDefaultBehavior(idleState);
}

void zNPCThiefOld::create_anim_table(xAnimTable* table)
{
    zNPCThiefIdle::create_anim_table(table);
    zNPCThiefRun::create_anim_table(table);
    zNPC::zNPCCommon::create_anim_table(table);
}
