#ifndef ZHEISTCOMMON_H
#define ZHEISTCOMMON_H

// What the heist objects share: their allocations (all in the scene's heap
// level with the heist tag, never freed one by one), the look-ups of the
// objects their assets name, checked for the right kind, and the way they
// move the entities they steer.

#include "xBase.h"
#include "xMath3.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xTypes.h"

#include <new>

struct xEnt;
struct xMovePoint;
class zNPCBase;

template <class T>
T* zHeistNew()
{
    return new (xMemStaticType{}, eMemMgrTag_Heists, 0) T();
}

// An array of `count` entries, all null or zero; null for no entries.
template <class T>
T* zHeistNewArray(s32 count)
{
    if (count <= 0)
    {
        return nullptr;
    }
    T* a = new (xMemStaticType{}, eMemMgrTag_Heists, 0) T[count];
    if (a != nullptr)
    {
        for (s32 i = 0; i < count; i++)
        {
            a[i] = T{};
        }
    }
    return a;
}

// The scene object `id` when it is an entity, a move point or a heist
// object of `baseType`; null otherwise (also for id 0).
xEnt* zHeistFindEnt(u32 id);
xMovePoint* zHeistFindMovePoint(u32 id);
xBase* zHeistFindOfType(u32 id, s32 baseType);

// The component NPC `b` is, or null.
zNPCBase* zHeistAsComponentNPC(xBase* b);

// The scene's number of move points: no walk along move point links
// can pass more distinct points than this.
s32 zHeistMovePointLimit();

// Where an entity stands (its model's, else its frame's, else its
// bound's position) and the centre of its bound.
xVec3 zHeistEntPos(const xEnt* ent);
xVec3 zHeistEntCenter(const xEnt* ent);
// The forward axis of the entity's placement.
xVec3 zHeistEntFacing(const xEnt* ent);
// Moves the entity (model, frame and bound) by `d`.
void zHeistEntMove(xEnt* ent, const xVec3& d);
// Turns the entity to face `forward` (horizontal unit vector), world up.
void zHeistEntFace(xEnt* ent, const xVec3& forward);

// A position of a move point (zero for none).
xVec3 zHeistPointPos(const xMovePoint* p);

#endif
