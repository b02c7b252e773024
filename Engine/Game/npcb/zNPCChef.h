#ifndef ZNPCCHEF_H
#define ZNPCCHEF_H

// The chef of the behaviour NPCs: it stands idle in one looping animation and
// takes everything else from the common NPC class.

#include "zNPC.h"
#include "zNPCInstance.h"

class zNPCChefIdle : public zBehaviorImplementation<zNPC::zNPCCommon>
{
public:
    const char* getName() override { return "zNPCChefIdle"; }
    using zBehaviorImplementation<zNPC::zNPCCommon>::enterBehavior;
    void enterBehavior(const zBehaviorImplementation*) override;
    void updateBehavior(f32) override {}
    bool EscapeNoEnterTransitionAllowable() override { return false; }
    void debugRender() override {}
    static void create_anim_table(xAnimTable* table);
};

// Never created: the type has no run behaviour in play.
class zNPCChefRun : public zBehaviorImplementation<zNPC::zNPCCommon>
{
public:
    const char* getName() override { return "zNPCChefRun"; }
    static void create_anim_table(xAnimTable* table);
};

class zNPCChef : public zNPC::zNPCCommon
{
public:
    class inst_type : public zNPC::zNPCInstance
    {
    public:
        using zNPC::zNPCInstance::zNPCInstance;
        void create_data(void* memory) override;
    };

    ~zNPCChef() override = default;
    void init(zNPC::zNPCInstance* inst) override;
    const char* get_type_name() override { return "zNPCChef"; }
    u32 GetNPCType() override { return zNPC::NPC_TYPE_CHEF; }
    void BuildStateMachine() override;
    void SetDefaultAndEventStates() override;
    s32 systemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;

    static void create_anim_table(xAnimTable* table);

    zNPCChefIdle* idleState = nullptr;
    zNPCChefRun* moveState = nullptr;
};

#endif
