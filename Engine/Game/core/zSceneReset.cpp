// The scene's reset and persistence: the visited marks, the save of the
// room and scene state, and the scene's save-game clients. They arrive
// with the save-game system; until then a scene keeps no state between
// visits.

#include "zScene.h"
#include "zSceneReset.h"

#include "xEvent.h"
#include "zEvent.h"

void zSceneEnableVisited(zScene*)
{
}

void zSceneSave(zScene*)
{
}

s32 zSceneSetup_serialTraverseCB(u32, xSerial*, void*)
{
    return 1;
}

void zSceneReset()
{
}

void zSceneLoad(zScene*)
{
}

void zSceneStoreCheckPoint(u32)
{
}

void zSceneBlastDoorReset()
{
    // Name hash of "BLASTDOORS CLOSE SCRIPT".
    constexpr u32 k_BlastDoorsCloseScript = 0x6C8A0E32;
    xBase* script = zSceneFindObject(k_BlastDoorsCloseScript);
    if (script != nullptr)
    {
        zEntEvent(script, eEventRun);
    }
}
