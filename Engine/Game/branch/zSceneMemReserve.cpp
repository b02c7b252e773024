// The branch build's allocator asks the game for the current scene's
// memory reserve.

#ifdef X_BRANCH

#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMemReserveMap.h"
#include "zScene.h"

bool zSceneCurrentMemReserve(s64* kilobytes)
{
    zScene* scene = globals.sceneCur;
    if (!scene || !scene->parameters)
    {
        return false;
    }
    // Both terms are 32-bit numbers of kilobytes: their sum and its bytes
    // are kept in 64 bits.
    *kilobytes = (s64)scene->parameters->piggybank + (s64)zConfigGetSceneMemReserve(zSceneGetBase(scene)->sceneID);
    return true;
}

#endif
