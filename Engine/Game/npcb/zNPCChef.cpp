#include "zNPCChef.h"

#include "xAnim.h"
#include "xMemMgr.h"

#include <new>

void zNPCChefIdle::enterBehavior(const zBehaviorImplementation*)
{
    setAnimState("CHEF_IDLE01", 0.3f, nullptr);
}

void zNPCChefIdle::create_anim_table(xAnimTable* table)
{
    xAnimTableNewState(table, "CHEF_IDLE01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
}

void zNPCChefRun::create_anim_table(xAnimTable* table)
{
    xAnimTableNewState(table, "CHEF_MOVE01", 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
}

void zNPCChef::inst_type::create_data(void* memory)
{
    auto* npc = new (memory) zNPCChef();
    npc_data = npc;
    npc->init(this);
    npc->reset();
}

void zNPCChef::init(zNPC::zNPCInstance* i)
{
    zNPCCommon::init(i);
    commonFlags.cast_shadow = 0;
    manager.createTransientStack(1);
    BuildStateMachine();
    SetDefaultAndEventStates();
    canJump = 0;
    canDodge = 0;
    canTakeDamage = 0;
}

void zNPCChef::BuildStateMachine()
{
    if (!idleState)
    {
        void* mem = xMemAlloc(gActiveHeap, u32(sizeof(zNPCChefIdle)), 16, eMemMgrTag_EntityMisc, 0, __FILE_NAME__,
                              __func__, __LINE__);
        if (!mem)
        {
            return;
        }
        idleState = new (mem) zNPCChefIdle();
        addBehavior(idleState, -1);
    }
}

void zNPCChef::SetDefaultAndEventStates()
{
    manager.setDefaultBehavior(idleState);
}

void zNPCChef::create_anim_table(xAnimTable* table)
{
    zNPCChefIdle::create_anim_table(table);
    zNPCChefRun::create_anim_table(table);
    zNPC::zNPCCommon::create_anim_table(table);
}

s32 zNPCChef::systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId)
{
    // The common handler records it too; the history skips the repeat.
    StoreEvent(from, to, event, params, widget);
    return zNPCCommon::systemEvent(from, to, event, params, widget, widgetId);
}
