#include "xEnt.h"

#include "zBase.h"
#include "zMain.h"

// The kinds of object that are drawn and moved as entities. The entity
// system keeps this with its type records once it registers them; until
// then the answer comes from this list.
bool xEntValidType(unsigned char baseType)
{
    switch (baseType)
    {
    case eBaseTypeTrigger:
    case eBaseTypeVillain:
    case eBaseTypePlayer:
    case eBaseTypePickup:
    case eBaseTypePlatform:
    case eBaseTypeDoor:
    case eBaseTypeSavePoint:
    case eBaseTypeItem:
    case eBaseTypeStatic:
    case eBaseTypePendulum:
    case eBaseTypeHangable:
    case eBaseTypeButton:
    case eBaseTypeDestructObj:
    case eBaseTypeNPC:
    case eBaseTypeBoulder:
    case eBaseTypeTeleportBox:
    case eBaseTypeTaxi:
    case eBaseTypeTrackPhysics:
    case eBaseTypeTurret:
        return true;
    default:
        return false;
    }
}

bool xEntIsVisible(const xEnt* ent)
{
    if (gDrawInvisibleWalls)
    {
        return true;
    }
    return (ent->flags & 0x85) == 0x01;
}
