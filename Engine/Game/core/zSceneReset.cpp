// The scene's reset and persistence: the visited marks, the save of the
// room and scene state, and the scene's save-game clients. They arrive
// with the save-game system; until then a scene keeps no state between
// visits.

#include "zScene.h"
#include "zSceneReset.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xTRC.h"
#include "zEvent.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zPortal.h"
#include "zUIMgr.h"

#include <cctype>
#include <cstdio>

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

bool zSceneLeavingLevel()
{
    const zScene* s = globals.sceneCur;
    if (s == nullptr || s->pendingPortal == nullptr || s->pendingPortal->passet == nullptr)
    {
        return false;
    }
    const int here = std::toupper((int)(s->sceneID >> 24));
    const int there = std::toupper((int)(s->pendingPortal->passet->sceneID >> 24));
    return here != there;
}

void zSceneSwitch(_zPortal* p, s32 forceSameScene, bool sameScene, s32)
{
    xASSERT(p);
    zScene* s = globals.sceneCur;
    if (p == nullptr || s == nullptr)
    {
        return;
    }
    s->pendingPortal = p;
    globals.sceneFirst = 0;
    xASSERT(globals.sceneCur->pendingPortal->passet);
    if (p->passet == nullptr)
    {
        // Nowhere to go.
        s->pendingPortal = nullptr;
        return;
    }
    const u32 dest = p->passet->sceneID;
    if (!sameScene && (dest != s->sceneID || forceSameScene != 0))
    {
        zUISetActivePlayersAtInitiatedPause(xTRCPadCountWereActiveTotal());
    }
    gLevelChanged = !sameScene && zSceneLeavingLevel();
    const bool within = sameScene || (forceSameScene == 0 && dest == s->sceneID);
    if (!within)
    {
        // The game loop changes (or reloads) the scene at the end of the
        // frame.
        return;
    }
    std::printf("PORTALLING INTO SAME SCENE\n");
    s->pendingPortal = nullptr;
}
