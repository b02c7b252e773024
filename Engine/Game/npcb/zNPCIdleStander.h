#ifndef ZNPCIDLESTANDER_H
#define ZNPCIDLESTANDER_H

// Behaviour NPCs that stand idle in one looping animation and take
// everything else from the common NPC class (the chef, the old thief): an
// idle behaviour, a run behaviour that is never created (the type has none
// in play) but whose animation is in the table, and the NPC itself, which
// makes the idle behaviour its default. `Names` gives a kind its names.

#include "xAnim.h"
#include "xMemMgr.h"
#include "zNPC.h"
#include "zNPCInstance.h"

#include <new>

struct zNPCIdleStanderNames
{
    const char* typeName;     // the NPC's type name
    u32 npcType;              // its NPC type
    const char* idleBehavior; // the idle behaviour's name
    const char* idleAnim;     // its looping animation
    const char* runBehavior;  // the run behaviour's name
    const char* runAnim;      // its animation
};

template <const zNPCIdleStanderNames& Names>
class zNPCIdleStanderIdle : public zBehaviorImplementation<zNPC::zNPCCommon>
{
public:
    const char* getName() override { return Names.idleBehavior; }
    using zBehaviorImplementation<zNPC::zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override { setAnimState(Names.idleAnim, 0.3f, nullptr); }
    void updateBehavior(f32) override {}
    bool EscapeNoEnterTransitionAllowable() override { return false; }
    void debugRender() override {}
    static void create_anim_table(xAnimTable* table)
    {
        xAnimTableNewState(table, Names.idleAnim, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
    }
};

template <const zNPCIdleStanderNames& Names>
class zNPCIdleStanderRun : public zBehaviorImplementation<zNPC::zNPCCommon>
{
public:
    const char* getName() override { return Names.runBehavior; }
    static void create_anim_table(xAnimTable* table)
    {
        xAnimTableNewState(table, Names.runAnim, 0x10, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
    }
};

template <const zNPCIdleStanderNames& Names, class Self>
class zNPCIdleStander : public zNPC::zNPCCommon
{
public:
    using Idle = zNPCIdleStanderIdle<Names>;
    using Run = zNPCIdleStanderRun<Names>;

    class inst_type : public zNPC::zNPCInstance
    {
    public:
        using zNPC::zNPCInstance::zNPCInstance;
        void create_data(void* memory) override
        {
            auto* npc = new (memory) Self();
            npc_data = npc;
            npc->init(this);
            npc->reset();
        }
    };

    void init(zNPC::zNPCInstance* i) override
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
    const char* get_type_name() override { return Names.typeName; }
    u32 GetNPCType() override { return Names.npcType; }
    void BuildStateMachine() override
    {
        if (idleState != nullptr)
        {
            return;
        }
        void* mem =
            xMemAlloc(gActiveHeap, u32(sizeof(Idle)), 16, eMemMgrTag_EntityMisc, 0, __FILE_NAME__, __func__, __LINE__);
        if (mem == nullptr)
        {
            return;
        }
        idleState = new (mem) Idle();
        addBehavior(idleState, -1);
    }
    void SetDefaultAndEventStates() override { manager.setDefaultBehavior(idleState); }

    static void create_anim_table(xAnimTable* table)
    {
        Idle::create_anim_table(table);
        Run::create_anim_table(table);
        zNPC::zNPCCommon::create_anim_table(table);
    }

    Idle* idleState = nullptr;
    Run* moveState = nullptr;
};

#endif
