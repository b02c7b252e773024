/*
 * Resolves the walls pointer a steering component holds, first from an id in the owner's asset and
 * later from an event that overwrites it. Both paths check baseType before the cast, since an
 * xBase may be any kind of object.
 */
#include "zCompSteeringWalls.h"

#include "xDebug.h"
#include "xEvent.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zNPCBase.h"
#include "zNPCWalls.h"

zNPCWalls* zCompSteeringFindNPCWalls(const zNPCBase* owner)
{
    const zNPCAssetMIBS* asset = owner ? owner->GetNPCAsset() : nullptr;
    // An id of 0 names no walls and is no error; a nonzero id that finds nothing reaches the xFAIL
    // below.
    if (!asset || asset->npcWalls == 0)
    {
        return nullptr;
    }
    xBase* w = zSceneFindObject(asset->npcWalls);
    if (w && w->baseType == eBaseTypeNPCWalls)
    {
        return static_cast<zNPCWalls*>(w);
    }
    xFAIL("The widget attached to the NPC for NPCwalls is not a type eBaseTypeNPCWalls!");
    return nullptr;
}

bool zCompSteeringSwitchNPCWalls(u32 event, xBase* widget, zNPCWalls*& walls)
{
    if (event != eEventSwitchNPCWalls)
    {
        return false;
    }
    if (widget && widget->baseType == eBaseTypeNPCWalls)
    {
        walls = static_cast<zNPCWalls*>(widget);
    }
    else
    {
        xFAIL("Switch NPC Walls event sent with a wrong to_param_widget parameter");
    }
    return true;
}
