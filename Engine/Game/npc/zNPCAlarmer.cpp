/*
 * Runs a four-state alarm pose driven by the first player's distance. The NPC class attaches a
 * logic and an entity component and forwards its frame calls; the logic's Update picks
 * transitions, and ChangeState alone records the new state and starts its animation. The states
 * begin at None, which the first update with a usable entity leaves for SearchPlayer.
 */
#include "zNPCAlarmer.h"

#include "xAnim.h"
#include "zComponentPool.h"
#include "zICompNPCEntity.h"

namespace
{
typedef zComponentPool<zCompLogicAlarmer, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;

// The player nearer than this (squared) readies the alarm.
constexpr f32 kNear2 = 625.0f;

// ChangeState indexes the table below with the enum value, so its rows must keep the order of
// eAlarmerStates: ActivatingAlarm is 1 and gets the second row, blend 1.0.
struct StateAnim
{
    const char* name;
    f32 blend;
};
// By state, from SearchPlayer on.
const StateAnim kStateAnims[] = {
    {"TEMP03_L_IDLE01", 0.5f},
    {"TEMP03_L_ALARMREADY01", 1.0f},
    {"TEMP03_L_ALARMIDLE01", 0.5f},
    {"TEMP03_L_IDLE01", 2.0f},
};
} // namespace

xAnimTable* zNPCAlarmer::CreateAnimTable(xAnimTable* table)
{
    struct Row
    {
        const char* name;
        u32 flags;
        u32 userFlags;
    };
    // Names used in kStateAnims must appear here too. The ready animation lacks the 0x10 flag its
    // idle neighbours carry, and Update waits for it to stop before entering Alarm.
    static const Row rows[] = {
        {"TEMP03_L_IDLE01", 0x10, 0},      {"TEMP03_L_IDLECROUCH01", 0x10, 0}, {"TEMP03_L_MOVE01", 0x10, 0},
        {"TEMP03_L_ALARMIDLE01", 0x10, 0}, {"TEMP03_L_ALARMREADY01", 0, 0},    {"TEMP03_L_CARRYIDLE01", 0x10, 0},
        {"TEMP03_L_CARRYMOVE01", 0x10, 0}, {"TEMP03_L_TAKE", 0, 0x04000000},
    };
    for (const Row& r : rows)
    {
        xAnimTableNewState(table, r.name, r.flags, r.userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

#ifndef X_BRANCH
bool zNPCAlarmer::Activate()
{
    npcLogicComp = LogicPool::AttachComponent(this, nullptr);
    npcEntityComp = npcLogicComp ? EntityPool::AttachComponent(this, nullptr) : nullptr;
    if (!npcLogicComp || !npcEntityComp)
    {
        // Either attachment may have failed, so whatever was attached is taken off again.
        Deactivate();
        return false;
    }
    return true;
}

#endif

void zNPCAlarmer::Deactivate()
{
    DetachAllComponents();
}

#ifndef X_BRANCH

void zNPCAlarmer::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt, true);
}
#endif

void zNPCAlarmer::Render()
{
    RenderEntityAndDebug();
}

void zCompLogicAlarmer::Update(xScene*, f32)
{
    zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    if (!ent || !ent->frame)
    {
        return;
    }
    xVec3 player;
    // The position is used only if a player was found; no player counts as far away. A distance of
    // 20 gives 400, which is near, while exactly 25 gives 625, which is not.
    const bool near = zNPCFirstPlayerPos(&player) && ent->GetDistance2(&player) < kNear2;
    switch (curState)
    {
    case eAlarmerStates_None:
        ChangeState(eAlarmerStates_SearchPlayer);
        break;
    case eAlarmerStates_SearchPlayer:
        if (near)
        {
            ChangeState(eAlarmerStates_ActivatingAlarm);
        }
        break;
    case eAlarmerStates_ActivatingAlarm:
        // The two tests are independent and the later one wins: if the animation has stopped and
        // the player is gone, the state passes through Alarm to DeactivatingAlarm in one update.
        if (ent->IsAnimationStopped(0))
        {
            ChangeState(eAlarmerStates_Alarm);
        }
        if (!near)
        {
            ChangeState(eAlarmerStates_DeactivatingAlarm);
        }
        break;
    case eAlarmerStates_Alarm:
        if (!near)
        {
            ChangeState(eAlarmerStates_DeactivatingAlarm);
        }
        break;
    case eAlarmerStates_DeactivatingAlarm:
        if (ent->IsAnimationTranstitionFinished(0))
        {
            ChangeState(eAlarmerStates_SearchPlayer);
        }
        if (near)
        {
            ChangeState(eAlarmerStates_ActivatingAlarm);
        }
        break;
    }
}

void zCompLogicAlarmer::ChangeState(eAlarmerStates s)
{
    zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    // Asking for the current state must not restart its animation, and None (-1) would index
    // before the table. Without an entity the state is left unchanged, so a later call can still
    // make the switch.
    if (s == curState || s == eAlarmerStates_None || !ent)
    {
        return;
    }
    curState = s;
    const StateAnim& a = kStateAnims[s];
    ent->SetAnimState(a.name, a.blend);
}
