#ifndef ZNPCTHIEFOLD_H
#define ZNPCTHIEFOLD_H

// The old thief of the behaviour NPCs: it stands idle in one looping animation and
// takes everything else from the common NPC class.

#include "zNPC.h"
#include "zNPCInstance.h"

class zNPCThiefIdle : public zBehaviorImplementation<zNPC::zNPCCommon>
{
public:
    const char* getName() override { return "zNPCThiefIdle"; }
    using zBehaviorImplementation<zNPC::zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override;
    void updateBehavior(f32) override {}
    bool EscapeNoEnterTransitionAllowable() override { return false; }
    void debugRender() override {}
    static void create_anim_table(xAnimTable* table);
};

// Never created: the type has no run behaviour in play.
class zNPCThiefRun : public zBehaviorImplementation<zNPC::zNPCCommon>
{
public:
    const char* getName() override { return "zNPCThiefRun"; }
    static void create_anim_table(xAnimTable* table);
};

class zNPCThiefOld : public zNPC::zNPCCommon
{
public:
    class inst_type : public zNPC::zNPCInstance
    {
    public:
        using zNPC::zNPCInstance::zNPCInstance;
        void create_data(void* memory) override;
    };

    ~zNPCThiefOld() override = default;
    void init(zNPC::zNPCInstance* inst) override;
    const char* get_type_name() override { return "zNPCThiefOld"; }
    u32 GetNPCType() override { return zNPC::NPC_TYPE_THIEF; }
    void BuildStateMachine() override;
    void SetDefaultAndEventStates() override;

    static void create_anim_table(xAnimTable* table);

    zNPCThiefIdle* idleState = nullptr;
    zNPCThiefRun* moveState = nullptr;
};

#endif
