/*
 * Looks up scene objects by id for the heist code, and moves or turns the entities it steers. Each
 * look-up tests the kind of object before it casts, so a caller gets a pointer of the right type
 * or null. Position and facing are read from the model matrix first and the frame second; turning
 * writes whichever of the two exist, so they stay in agreement. Nothing here keeps state between
 * calls.
 */
#include "zHeistCommon.h"

#include "xBound.h"
#include "xEnt.h"
#include "xEntUpdate.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zNPCBase.h"
#include "zScene.h"

namespace
{
// Walks without a scene (tests of single objects) stop here.
constexpr s32 kMovePointLimitWithoutScene = 256;
} // namespace

xEnt* zHeistFindEnt(u32 id)
{
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    // Tests the entity flag rather than one base type, so entities of different types pass; the
    // cast is valid only behind that flag.
    return (b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY)) ? static_cast<xEnt*>(b) : nullptr;
}

xMovePoint* zHeistFindMovePoint(u32 id)
{
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    return (b != nullptr && b->baseType == eBaseTypeMovePoint) ? static_cast<xMovePoint*>(b) : nullptr;
}

xBase* zHeistFindOfType(u32 id, s32 baseType)
{
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    return (b != nullptr && b->baseType == baseType) ? b : nullptr;
}

zNPCBase* zHeistAsComponentNPC(xBase* b)
{
    // The base type alone does not prove the class: the cast also needs an object whose events go
    // through zNPCBase::EventWrapper.
    return (b != nullptr && b->baseType == eBaseTypeNPC && b->eventFunc == zNPCBase::EventWrapper)
               ? static_cast<zNPCBase*>(b)
               : nullptr;
}

s32 zHeistMovePointLimit()
{
    const zScene* s = globals.sceneCur;
    return s != nullptr ? s32(s->baseCount[eBaseTypeMovePoint]) : kMovePointLimitWithoutScene;
}

xVec3 zHeistEntPos(const xEnt* ent)
{
    if (ent == nullptr)
    {
        // The origin stands for "no entity", so a caller that must tell the two apart has to test
        // for null first.
        return xVec3{};
    }
    if (ent->model != nullptr && ent->model->Mat != nullptr)
    {
        return ent->model->Mat->pos;
    }
    if (ent->frame != nullptr)
    {
        return ent->frame->mat.pos;
    }
    return *xBoundCenter(&ent->bound);
}

xVec3 zHeistEntCenter(const xEnt* ent)
{
    xVec3 c{};
    if (ent != nullptr)
    {
        xBoundGetCenter(&ent->bound, &c);
    }
    return c;
}

xVec3 zHeistEntFacing(const xEnt* ent)
{
    if (ent != nullptr && ent->model != nullptr && ent->model->Mat != nullptr)
    {
        return ent->model->Mat->at;
    }
    if (ent != nullptr && ent->frame != nullptr)
    {
        return ent->frame->mat.at;
    }
    return xVec3::m_UnitAxisZ;
}

void zHeistEntMove(xEnt* ent, const xVec3& d)
{
    if (ent == nullptr)
    {
        return;
    }
    xVec3 step = d;
    if (ent->bound.type == k_XBOUNDTYPE_BOX)
    {
        // The corners are absolute positions, so both take the same step and the box keeps its
        // size.
        ent->bound.box.box.lower += step;
        ent->bound.box.box.upper += step;
    }
    xEntDefaultTranslate(ent, &step, nullptr);
    // An oriented box follows the matrix it is given; one without a
    // matrix (an entity without a model) keeps the centre just moved.
    if (ent->bound.type != k_XBOUNDTYPE_OBB || ent->bound.mat != nullptr)
    {
        xEntDefaultBoundUpdate(ent, nullptr);
    }
}

void zHeistEntFace(xEnt* ent, const xVec3& forward)
{
    if (ent == nullptr)
    {
        return;
    }
    // A proper rotation: right = up x forward, as the engine's look
    // matrices build it.
    const xVec3 up = xVec3::m_UnitAxisY;
    xVec3 right;
    // For a forward of +z, (0, 1, 0) x (0, 0, 1) gives right = (1, 0, 0); swapping the operands
    // would mirror the matrix.
    xVec3Cross(&right, &up, &forward);
    auto set = [&](xMat4x3& m) {
        m.right = right;
        m.up = up;
        m.at = forward;
    };
    if (ent->model != nullptr && ent->model->Mat != nullptr)
    {
        set(*ent->model->Mat);
    }
    if (ent->frame != nullptr)
    {
        set(ent->frame->mat);
    }
}

xVec3 zHeistPointPos(const xMovePoint* p)
{
    return (p != nullptr && p->pos != nullptr) ? *p->pos : xVec3{};
}
