/*
 * Records flying objects in parallel arrays and tells an NPC which side to dodge to when it stands
 * in an object's cone. The init function must allocate the arrays first; before that, and after
 * exit, adding, removing and asking return early. One slot index ties an object's entries
 * together. The dodge query reads the stored position and velocity, not the live entity, so a
 * moving object must be added again to keep its cone current.
 */
#include "zNPCDodgeList.h"

#include "xDebugTweak.h"
#include "xEnt.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xVec3.h"
#include "xRand.h"

#include <cmath>

// Read only by zNPCDodgeListInit, which turns it into the sine and cosine below, so a changed
// value takes effect at the next set-up.
f32 ZNPC_DODGE_LIST_CONE_INTERSECT_ANGLE = 30.0f;
f32 ZNPC_DODGE_LIST_CONE_HEIGHT_SQ_MULTIPLIER = 1.3f;
bool ZNPC_DODGE_LIST_DRAW_CONE = false;
f32 ZNPC_DODGE_LIST_GLACIVO_ICE_BLAST_RANGE_MULTIPLIER = 1.3f;
bool ZNPC_DODGE_LIST_ENABLE_DODGE = true;

namespace
{
zNPCDodgeListObject* sNPCDodgeListObjects = nullptr;
xVec3* sNPCDodgeListObjectsVelocity = nullptr;
xVec3* sNPCDodgeListObjectsVelocityNormalized = nullptr;
xVec3* sNPCDodgeListObjectsLocation = nullptr;
// Sine and squared cosine of half the cone angle. For 30 degrees the half is 15, giving about
// 0.259 and 0.933.
f32 sSinAngle = 0.0f;
f32 sCos2Angle = 0.0f;

template <typename T>
T* Alloc()
{
    // This is raw memory with no constructors run, so the slots must be reset before their first
    // use.
    return static_cast<T*>(xMemAlloc(gActiveHeap, u32(sizeof(T) * k_NPC_DODGE_LIST_SIZE), 16, eMemMgrTag_Enemy, 0,
                                     __FILE_NAME__, __func__, __LINE__));
}

xVec3 Sub(const xVec3& a, const xVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

xVec3 Scale(const xVec3& a, f32 s)
{
    return {a.x * s, a.y * s, a.z * s};
}

f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The frame's matrix is preferred over the model's; the result is null when the entity has
// neither.
const xMat4x3* EntMat(const xEnt* ent)
{
    if (ent->frame)
    {
        return &ent->frame->mat;
    }
    return ent->model ? ent->model->Mat : nullptr;
}
} // namespace

void zNPCDodgeListInit()
{
    sNPCDodgeListObjects = Alloc<zNPCDodgeListObject>();
    sNPCDodgeListObjectsVelocity = Alloc<xVec3>();
    sNPCDodgeListObjectsVelocityNormalized = Alloc<xVec3>();
    sNPCDodgeListObjectsLocation = Alloc<xVec3>();
    sSinAngle = std::sin(0.5f * ZNPC_DODGE_LIST_CONE_INTERSECT_ANGLE * 3.14159265f / 180.0f);
    sCos2Angle = 1.0f - sSinAngle * sSinAngle;
    zNPCDodgeListReset();

    xDebugAddTweak("NPC OLD|debug|Dodge|Dodge Cone Angle", &ZNPC_DODGE_LIST_CONE_INTERSECT_ANGLE, 0.0f, 180.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Dodge|Cone Height^2 Multiplier", &ZNPC_DODGE_LIST_CONE_HEIGHT_SQ_MULTIPLIER, 0.0f,
                   10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Dodge|Draw Dodge Cone", &ZNPC_DODGE_LIST_DRAW_CONE, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Dodge|Glacivo Ice Blast Cone Multiplier",
                   &ZNPC_DODGE_LIST_GLACIVO_ICE_BLAST_RANGE_MULTIPLIER, 0.0f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("NPC OLD|debug|Dodge|Enable Dodging", &ZNPC_DODGE_LIST_ENABLE_DODGE, nullptr, nullptr, 0);
}

void zNPCDodgeListReset()
{
    if (!sNPCDodgeListObjects)
    {
        return;
    }
    for (s32 i = 0; i < k_NPC_DODGE_LIST_SIZE; i++)
    {
        // Clearing the pointers is enough to free a slot; the old position and velocity stay until
        // an add overwrites them.
        sNPCDodgeListObjects[i].target = nullptr;
        sNPCDodgeListObjects[i].flyingObject = nullptr;
    }
}

void zNPCDodgeListExit()
{
    sNPCDodgeListObjects = nullptr;
    sNPCDodgeListObjectsVelocity = nullptr;
    sNPCDodgeListObjectsVelocityNormalized = nullptr;
    sNPCDodgeListObjectsLocation = nullptr;
}

void zNPCDodgeListUpdate(f32)
{
}

bool zNPCDodgeListAdd(const xEnt* object, const xEnt* target, const xVec3& position, const xVec3& velocity)
{
    if (!sNPCDodgeListObjects || !object)
    {
        return false;
    }
    s32 slot = -1;
    for (s32 i = 0; i < k_NPC_DODGE_LIST_SIZE; i++)
    {
        // The scan goes on past a free slot, since the object may already sit further along: with
        // slot 0 free and the object in slot 3, slot 3 is reused and no duplicate arises.
        if (sNPCDodgeListObjects[i].flyingObject == object)
        {
            slot = i;
            break;
        }
        if (slot < 0 && !sNPCDodgeListObjects[i].flyingObject)
        {
            slot = i;
        }
    }
    if (slot < 0)
    {
        return false;
    }
    zNPCDodgeListObject& o = sNPCDodgeListObjects[slot];
    o.flyingObject = object;
    o.target = target;
    if (const xMat4x3* m = EntMat(object))
    {
        o.oldMat = *m;
    }
    sNPCDodgeListObjectsLocation[slot] = position;
    sNPCDodgeListObjectsVelocity[slot] = velocity;
    const f32 len = std::sqrt(Dot(velocity, velocity));
    // An object at rest gets a zero direction, avoiding a division by zero.
    sNPCDodgeListObjectsVelocityNormalized[slot] = len > 0.0f ? Scale(velocity, 1.0f / len) : xVec3{0, 0, 0};
    return true;
}

void zNPCDodgeListRemove(const xEnt* object)
{
    if (!sNPCDodgeListObjects || !object)
    {
        return;
    }
    for (s32 i = 0; i < k_NPC_DODGE_LIST_SIZE; i++)
    {
        if (sNPCDodgeListObjects[i].flyingObject == object)
        {
            sNPCDodgeListObjects[i].flyingObject = nullptr;
            sNPCDodgeListObjects[i].target = nullptr;
        }
    }
}

// The first slot in table order whose cone holds the NPC decides, not the nearest object. The
// point of interest is written only when a side is returned.
s32 zNPCDodgeListGetDodgeDirection(xEnt* ent, xVec3& poi)
{
    if (!ZNPC_DODGE_LIST_ENABLE_DODGE || !sNPCDodgeListObjects || !ent)
    {
        return 0;
    }
    const xMat4x3* m = EntMat(ent);
    if (!m)
    {
        return 0;
    }
    const xVec3 p = m->pos;
    const xVec3 f = m->at;
    const f32 r = ent->bound.sph.r;
    for (s32 i = 0; i < k_NPC_DODGE_LIST_SIZE; i++)
    {
        if (!sNPCDodgeListObjects[i].flyingObject)
        {
            continue;
        }
        const xVec3& l = sNPCDodgeListObjectsLocation[i];
        const xVec3& v = sNPCDodgeListObjectsVelocity[i];
        const xVec3& n = sNPCDodgeListObjectsVelocityNormalized[i];
        if (Dot(Sub(p, l), f) > 0.0f)
        {
            // Behind the NPC: it cannot see it coming, so nothing is dodged.
            return 0;
        }
        // The tip is moved back along the flight line until a sphere of the NPC's radius around
        // the object just touches the cone's sides. A radius of 1 at 15 degrees moves it about
        // 3.86.
        const xVec3 apex = Sub(l, Scale(n, sSinAngle > 0.0f ? r / sSinAngle : 0.0f));
        const xVec3 e = Sub(p, apex);
        const f32 ve = Dot(v, e);
        // Squaring saves a square root, and keeping the sign makes points behind the tip fail. For
        // v (10, 0, 0) and e (9, 0, 2), s is 8100 against 0.933 x 8500, about 7931, so the NPC is
        // inside.
        const f32 s = ve < 0.0f ? -(ve * ve) : ve * ve;
        const f32 q = Dot(v, v) * Dot(e, e);
        if (q == 0.0f)
        {
            return 0;
        }
        const xVec3 lp = Sub(l, p);
        // The second test limits the reach: at speed 10, 1.3 x 100 allows a distance of about
        // 11.4.
        if (s > sCos2Angle * q && ZNPC_DODGE_LIST_CONE_HEIGHT_SQ_MULTIPLIER * Dot(v, v) > Dot(lp, lp))
        {
            poi = l;
            // The vertical part of the cross product of v and e; its sign tells the NPC's side of
            // the flight line. The vectors above give -20, so 2. Exactly on the line, a random
            // side is picked.
            const f32 w = v.z * e.x - v.x * e.z;
            if (w < 0.0f)
            {
                return 2;
            }
            if (w > 0.0f)
            {
                return 1;
            }
            return (xrand_RandomInt32() & 1) ? 1 : 2;
        }
    }
    return 0;
}
