// The scene at which the game progression autosaves.

#include "zGlobals.h"
#include "zPortal.h"
#include "zScene.h"
#include "zUIQuorvalians.h"

u32 zUIQuorvaliansGetAutoSaveStage()
{
    const zScene* scene = globals.sceneCur;
    if (scene == nullptr)
    {
        return 0;
    }
    // A pending scene switch saves the scene it leads to.
    if (scene->pendingPortal != nullptr && scene->pendingPortal->passet != nullptr)
    {
        return scene->pendingPortal->passet->sceneID;
    }
    return scene->sceneID;
}
