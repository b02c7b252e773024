#ifndef ZCOMPONENTTYPES_H
#define ZCOMPONENTTYPES_H

// The component type table: one row per component class, with its pool size
// for a scene, the functions that make and drop its pool, and the figures
// of the development display of the pools ("dm_components").

#include "xTypes.h"

enum eCompType
{
    eCompType_Unknown = -1,
    eCompType_Logic_Alarmer = 0,
    eCompType_Logic_Thief,
    eCompType_Logic_SwarmMember,
    eCompType_Logic_Waiter,
    eCompType_Logic_StirringPlayer,
    eCompType_Logic_StirringNilo,
    eCompType_Logic_LeftArm,
    eCompType_Logic_RightArm,
    eCompType_Logic_PourNSwirl,
    eCompType_Logic_SpringBoard,
    eCompType_Logic_ContextSensitive,
    eCompType_Logic_AnimViewer,
    eCompType_Logic_SwarmBug,
    eCompType_Logic_SwarmOwl,
    eCompType_Logic_Simpleton,
    eCompType_Logic_InstaKill,
    eCompType_NPCEntity_Default,
    eCompType_Steering_Basic,
    eCompType_Steering_Flocking,
    eCompType_Steering_FlockingBrain,
    eCompType_Steering_Generic,
    eCompType_Perception,
    eCompType_Sound_Basic,
    eCompType_Combat_Default,
    eCompCount
};
static_assert(eCompCount == 24);

struct zComponentTypesTable
{
    eCompType componentType;
    s32 componentPoolSize;
    void (*initializeFunction)(s32 size);
    void (*deInitializeFunction)();
    void (*paramsInitializeFunction)();
    const char* name;
    void (*fillDebugStatsFunction)(zComponentTypesTable* row);
    s32 PoolUsage;
    s32 PoolTotal;
    s32 MemPerComp;
    s32 MemoryTotal;
};

extern zComponentTypesTable gComponentTypesTable[eCompCount + 1];

void zComponentTypes_Startup();
void zComponentTypes_Shutdown();
void zComponentTypes_SceneInit();
void zComponentTypes_SceneExit();

void zComponentTypes_SetupDebugServices();
void zComponentTypes_DebugCB();
void zComponentTypes_DebugRender();
void zComponentTypes_DebugInput();

namespace zComponentTypes_internal
{
// The display's first line (tests).
s32& FirstLine();
// Tests: scroll as if D-pad up (dir < 0) or down (dir > 0) were held.
void Scroll(s32 dir);
} // namespace zComponentTypes_internal

#endif
