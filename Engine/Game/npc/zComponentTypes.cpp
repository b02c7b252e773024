/*
 * Ties each component type to its pool through one table, and walks that table to set up, tear
 * down and report on the pools. Startup checks the table and prepares parameters, SceneInit builds
 * the pools and SceneExit empties them, so those two must come in pairs. The debug page refreshes
 * the statistics stored in the rows themselves, then prints a scrolling window of them. All loops
 * depend on the rows following the enum order and on the closing eCompCount row.
 */
#include "zComponentTypes.h"

#include "xDebug.h"
#include "xDebugMode.h"
#include "zCMGNPCs.h"
#include "zCompCombat.h"
#include "zCompPerception.h"
#include "zCompSound.h"
#include "zComponentPool.h"
#include "zCompSteeringBasic.h"
#include "zCompSteeringFlocking.h"
#include "zCompSteeringGeneric.h"
#include "zICompNPCEntity.h"
#include "zNPCAlarmer.h"
#include "zNPCAnimViewer.h"
#include "zNPCInstaKill.h"
#include "zNPCContextSensitive.h"
#include "zNPCSimpleton.h"
#include "zNPCSpringBoard.h"
#include "zNPCThief.h"
#include "zNPCWaiter.h"
#include "zNPCSwarm.h"
#include "zPad.h"

namespace
{
// First table row shown on the debug page, kept between 0 and eCompCount. It is not reset between
// scenes.
s32 sFirstLine = 0;
constexpr s32 kRowsShown = 15;
constexpr u32 kPadUp = 0x10;
constexpr u32 kPadDown = 0x40;
constexpr s32 kModeComponents = 5;

template <class C, class I>
void FillDebugStats(zComponentTypesTable* row)
{
    typedef zComponentPool<C, I, zNPCBase> P;
    row->PoolUsage = P::GetPoolUsage();
    row->PoolTotal = P::GetPoolSize();
    row->MemPerComp = P::GetMemUsagePerComponent();
    row->MemoryTotal = P::GetMemUsage();
}
} // namespace

// Builds the initialize, deinitialize and statistics functions from the same C and I, so a row
// cannot mix pools. The four zeros are the statistics that FillDebugStats overwrites.
#define ZCOMP_ROW(type, size, C, I, params, name)                                                                      \
    {                                                                                                                  \
        type, size, zComponentPool<C, I, zNPCBase>::Initialize, zComponentPool<C, I, zNPCBase>::DeInitialize, params,  \
            name, FillDebugStats<C, I>, 0, 0, 0, 0                                                                     \
    }

// Row i must describe component type i. A new type needs its enum value and its row at the same
// position, with a pool size above 0, because Initialize rejects anything less. The last row ends
// the walks, has no functions to call, and holds the memory total for the debug page.
zComponentTypesTable gComponentTypesTable[eCompCount + 1] = {
    ZCOMP_ROW(eCompType_Logic_Alarmer, 10, zCompLogicAlarmer, zICompLogic, nullptr, "Alarmer Logic"),
    ZCOMP_ROW(eCompType_Logic_Thief, 10, zCompLogicThief, zICompLogic, nullptr, "Thief Logic"),
    ZCOMP_ROW(eCompType_Logic_SwarmMember, k_ZNPCSWARM_MAX_MEMBERS, zCompLogicSwarmMember, zICompLogic, nullptr,
              "Swarm Member Logic"),
    ZCOMP_ROW(eCompType_Logic_Waiter, 10, zCompLogicWaiter, zICompLogic, nullptr, "Waiter Logic"),
    ZCOMP_ROW(eCompType_Logic_StirringPlayer, 10, zCompLogicStirringPlayer, zICompLogic, nullptr,
              "Stirring Player Logic"),
    ZCOMP_ROW(eCompType_Logic_StirringNilo, 10, zCompLogicStirringNilo, zICompLogic, nullptr, "Stirring Nilo Logic"),
    ZCOMP_ROW(eCompType_Logic_LeftArm, 10, zCompLogicLeftArm, zICompLogic, nullptr, "Left Arm Logic"),
    ZCOMP_ROW(eCompType_Logic_RightArm, 10, zCompLogicRightArm, zICompLogic, nullptr, "Right Arm Logic"),
    ZCOMP_ROW(eCompType_Logic_PourNSwirl, 10, zCompLogicPourNSwirl, zICompLogic, nullptr, "PourNSwirl Logic"),
    ZCOMP_ROW(eCompType_Logic_SpringBoard, 10, zCompLogicSpringBoard, zICompLogic, nullptr, "Spring Board Logic"),
    ZCOMP_ROW(eCompType_Logic_ContextSensitive, 10, zCompLogicContextSensitive, zICompLogic, nullptr,
              "Context Sen. Logic"),
    ZCOMP_ROW(eCompType_Logic_AnimViewer, 1, zCompLogicAnimViewer, zICompLogic, nullptr, "AnimViewer Logic"),
    ZCOMP_ROW(eCompType_Logic_SwarmBug, 10, zCompLogicSwarmBug, zICompLogic, nullptr, "Swarm Bug Logic"),
    ZCOMP_ROW(eCompType_Logic_SwarmOwl, 10, zCompLogicSwarmOwl, zICompLogic, nullptr, "Swarm Owl Logic"),
    ZCOMP_ROW(eCompType_Logic_Simpleton, 10, zCompLogicSimpleton, zICompLogic, nullptr, "Simpleton Logic"),
    ZCOMP_ROW(eCompType_Logic_InstaKill, 10, zCompLogicInstaKill, zICompLogic, nullptr, "InstaKill Logic"),
    ZCOMP_ROW(eCompType_NPCEntity_Default, 150, zICompNPCEntity, zICompNPCEntity, nullptr, "NPC Entity"),
    ZCOMP_ROW(eCompType_Steering_Basic, 50, zCompSteeringBasic, zICompSteering, nullptr, "Steering Basic"),
    ZCOMP_ROW(eCompType_Steering_Flocking, 100, zCompSteeringFlocking, zICompSteering, nullptr, "Steering Flock"),
    ZCOMP_ROW(eCompType_Steering_FlockingBrain, 20, zCompSteeringFlockingBrain, zICompSteering, nullptr,
              "Steering Flock Brain"),
    ZCOMP_ROW(eCompType_Steering_Generic, 10, zCompSteeringGeneric, zICompSteering, nullptr, "Steering Generic"),
    ZCOMP_ROW(eCompType_Perception, 10, zCompPerception, zICompPerception, zCompPerceptionParams::InitDefaults,
              "Perception Generic"),
    ZCOMP_ROW(eCompType_Sound_Basic, 20, zCompSound, zICompSound, nullptr, "Sound Basic"),
    ZCOMP_ROW(eCompType_Combat_Default, 10, zCompCombat, zICompCombat, nullptr, "Combat Default"),
    {eCompCount, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0},
};

s32& zComponentTypes_internal::FirstLine()
{
    return sFirstLine;
}

void zComponentTypes_internal::Scroll(s32 dir)
{
    if (dir < 0 && sFirstLine > 0)
    {
        sFirstLine--;
    }
    else if (dir > 0 && sFirstLine < s32(eCompCount))
    {
        sFirstLine++;
    }
}

void zComponentTypes_Startup()
{
    s32 i = 0;
    // The type test comes first and stops at the closing row. If a row is left out, that row is
    // met early, i ends below eCompCount and the assert after the loop fires. The count keeps the
    // walk inside the array when the closing row is absent.
    for (; gComponentTypesTable[i].componentType != eCompCount && i < s32(eCompCount); i++)
    {
        xASSERTMSG(gComponentTypesTable[i].componentType == eCompType(i),
                   "Components table is not in the same order with the components enums. This will cause problems!");
    }
    xASSERTMSG(i == s32(eCompCount),
               "Components table is not complete. The number of enums and the table entries doesn't match!");
    for (zComponentTypesTable* r = gComponentTypesTable; r->componentType != eCompCount; r++)
    {
        // Most rows pass nullptr here; only a type with shared parameters to prepare supplies a
        // function.
        if (r->paramsInitializeFunction)
        {
            r->paramsInitializeFunction();
        }
    }
}

// Nothing is held beyond a scene: the pools are dropped in zComponentTypes_SceneExit.
void zComponentTypes_Shutdown()
{
}

// A pool that still has its components refuses a second Initialize and keeps its old array, so
// zComponentTypes_SceneExit must have run since the last call.
void zComponentTypes_SceneInit()
{
    for (zComponentTypesTable* r = gComponentTypesTable; r->componentType != eCompCount; r++)
    {
        xASSERTMSG(r->initializeFunction, "initializeFunction");
        if (r->initializeFunction)
        {
            r->initializeFunction(r->componentPoolSize);
        }
    }
    zComponentTypes_SetupDebugServices();
}

// DeInitialize calls Detach on the components, so this has to run while the scene's heap memory is
// still valid.
void zComponentTypes_SceneExit()
{
    for (zComponentTypesTable* r = gComponentTypesTable; r->componentType != eCompCount; r++)
    {
        xASSERTMSG(r->deInitializeFunction, "deInitializeFunction");
        if (r->deInitializeFunction)
        {
            r->deInitializeFunction();
        }
    }
}

void zComponentTypes_SetupDebugServices()
{
#ifdef X_DEBUG
    xDebugModeRegisterCallback(kModeComponents, zComponentTypes_DebugCB);
#endif
}

// Input is read after drawing, so a scroll shows at the next call.
void zComponentTypes_DebugCB()
{
    zComponentTypes_DebugRender();
    zComponentTypes_DebugInput();
}

void zComponentTypes_DebugRender()
{
    zComponentTypesTable& total = gComponentTypesTable[eCompCount];
    // The total accumulates in the table, so it is cleared before each refresh.
    total.MemoryTotal = 0;
    // Every row is refreshed, not just the visible ones, because the total covers all pools.
    for (s32 i = 0; i < s32(eCompCount); i++)
    {
        zComponentTypesTable& r = gComponentTypesTable[i];
        if (r.fillDebugStatsFunction)
        {
            r.fillDebugStatsFunction(&r);
        }
        total.MemoryTotal += r.MemoryTotal;
    }
    xprintf("\n");
    xprintf("Name                  Pool     Mem Usage\n");
    xprintf("                      used/all perComp/All\n");
    xprintf("--------------------- -------- -------------\n");
    // Cuts the window at the end of the table. With 24 types and sFirstLine at 12, last is 24
    // rather than 27 and 12 rows print; at 24 none do.
    const s32 last = sFirstLine + kRowsShown < s32(eCompCount) ? sFirstLine + kRowsShown : s32(eCompCount);
    for (s32 i = sFirstLine; i < last; i++)
    {
        const zComponentTypesTable& r = gComponentTypesTable[i];
        // Memory per component is in bytes, while the pool total is in whole kilobytes rounded
        // down, so 2047 bytes shows as 1K.
        xprintf("%-22s %3d/%-3d% 5db/%3dK\n", r.name, r.PoolUsage, r.PoolTotal, r.MemPerComp, r.MemoryTotal / 1024);
    }
    xprintf("--------------------- -------- -------------\n");
    xprintf("               Total Mem Used:     %5dK\n", total.MemoryTotal / 1024);
}

void zComponentTypes_DebugInput()
{
    zPad* pad = zPad::GetDebugPad();
    if (!pad)
    {
        return;
    }
    // With both buttons on, up wins, except at the top of the list, where the test fails and down
    // is tried.
    if (pad->On(kPadUp) && sFirstLine > 0)
    {
        zComponentTypes_internal::Scroll(-1);
    }
    else if (pad->On(kPadDown) && sFirstLine < s32(eCompCount))
    {
        zComponentTypes_internal::Scroll(1);
    }
}
