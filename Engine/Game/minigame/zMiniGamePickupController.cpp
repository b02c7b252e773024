/*
 * Runs a two-phase cycle for one pickup at a time: Update counts the wait down, draws a type with
 * GetRandomType and has SetAvailablePickup place it, then counts the show time down and returns to
 * waiting. `state` ties the methods together, since Render draws and Test takes a pickup while it
 * is 1. Setup must supply the spawn group and times before the first Update, and AddType must
 * follow a Setup that clears the type table. The two group functions at the top turn a group
 * member into a place and also serve callers outside the controller.
 */
#include "zMiniGamePickupController.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xGroup.h"
#include "xMat.h"
#include "xModel.h"
#include "xModelBucket.h"
#include "xRand.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "zDispatcher.h"
#include "zEnv.h"
#include "zGameCalls.h"

namespace
{
// 1 degree in radians: marker angles are kept in degrees.
constexpr f32 k_DEG2RAD = 0.017453292f;
// Draws before the rarest types give way to the most likely one: a type
// table of tiny likelihoods from a damaged level must not stall a frame.
constexpr s32 k_MAX_TYPE_DRAWS = 1024;

void Identity(xMat3x3* m)
{
    *m = xMat3x3{};
    m->right.x = 1.0f;
    m->up.y = 1.0f;
    m->at.z = 1.0f;
}
} // namespace

bool zMiniGameGroupMemberMat(xGroup* g, u32 index, xMat4x3* mat, bool rotate)
{
    // The index test also covers an empty group, whose count of 0 refuses index 0.
    if (g == nullptr || mat == nullptr || index >= xGroupGetCount(g))
    {
        return false;
    }
    const u32 id = xGroupGetItem(g, index);
    // The result is built in a local matrix, so each failing return leaves `*mat` as the caller
    // had it.
    xMat4x3 m{};
    Identity(&m);
    if (xBase* b = zSceneFindObject(id))
    {
        // An id that names a scene object which is no entity ends here; the pointer assets are not
        // searched for it. The flag also has to be tested before the cast to xEnt.
        if (!(b->baseFlags & k_XBASE_IS_ENTITY))
        {
            return false;
        }
        const xVec3* p = xEntGetPos(static_cast<xEnt*>(b));
        if (p == nullptr)
        {
            return false;
        }
        m.pos = *p;
    }
    else
    {
        const pointer_asset* p = FindPointerAsset(id);
        if (p == nullptr || !p->valid())
        {
            return false;
        }
        if (rotate)
        {
            // Euler angles fill the rotation part alone, so the location is written afterwards. A
            // yaw of 90 in the asset becomes about 1.5708 radians.
            xMat3x3Euler(&m, p->yaw * k_DEG2RAD, p->pitch * k_DEG2RAD, p->roll * k_DEG2RAD);
        }
        m.pos = p->loc;
    }
    *mat = m;
    return true;
}

bool zMiniGameGroupRandomMat(xGroup* g, xMat4x3* mat, bool rotate)
{
    const u32 n = g != nullptr ? xGroupGetCount(g) : 0;
    if (n == 0)
    {
        return false;
    }
    // One member needs no choice, so no random number is drawn for it. If the chosen member has no
    // place the call fails; no other member is tried.
    return zMiniGameGroupMemberMat(g, n > 1 ? xrand_RandomChoice(n) : 0, mat, rotate);
}

void zMiniGamePickupController::Setup(xGroup* inGroup, f32 spawnTime, f32 showTime, bool clearTypes)
{
    xASSERTMSG(inGroup, "inGroup");
    spawnGroup = inGroup;
    initialSpawnTime = currentSpawnTime = spawnTime;
    initialShowTime = currentShowTime = showTime;
    // Keeping the types lets a game change group and times between stages without registering its
    // pickups again.
    if (clearTypes)
    {
        typeCount = 0;
    }
    state = 0;
}

void zMiniGamePickupController::AddType(s32 id, f32 likelyhood, f32 activeTime, u32 modelID, u32 soundID)
{
    if (typeCount >= MAX_PICKUP_TYPES)
    {
        xFAIL("typeCount < MAX_PICKUP_TYPES");
        return;
    }
    zMiniGamePickupType& t = type[typeCount++];
    t.id = id;
    t.likelyhood = likelyhood;
    t.activeTime = activeTime;
    t.soundID = soundID;
    t.modelID = modelID;
}

f32 zMiniGamePickupController::GetActiveTime(s32 typeIdx)
{
    return typeIdx >= 0 && typeIdx < typeCount ? type[typeIdx].activeTime : 0.0f;
}

s32 zMiniGamePickupController::GetRandomType()
{
    // Finds the likeliest type first, both as the fallback after the last draw and to return -1
    // early when no type has a likelihood above 0. On a tie the lower index stays.
    s32 best = -1;
    for (s32 i = 0; i < typeCount; i++)
    {
        if (type[i].likelyhood > 0.0f && (best < 0 || type[i].likelyhood > type[best].likelyhood))
        {
            best = i;
        }
    }
    if (best < 0)
    {
        return -1;
    }
    s32 inRange[MAX_PICKUP_TYPES];
    for (s32 draw = 0; draw < k_MAX_TYPE_DRAWS; draw++)
    {
        // One number is compared with each likelihood, and the types that reach it share an equal
        // choice. With likelihoods 0.2, 1.0, 0.7, 0.7 and 0.4, a draw of 0.5 leaves indexes 1, 2
        // and 3, one of which is picked. A draw above them all picks nothing and is repeated.
        const f32 u = xurand();
        s32 inRangeCount = 0;
        for (s32 i = 0; i < typeCount; i++)
        {
            if (u <= type[i].likelyhood)
            {
                inRange[inRangeCount++] = i;
            }
        }
        if (inRangeCount > 0)
        {
            const u32 pickedIdx = inRangeCount > 1 ? xrand_RandomChoice((u32)inRangeCount) : 0;
            xASSERTMSG(pickedIdx < (u32)inRangeCount, "pickedIdx < inRangeCount");
            return inRange[pickedIdx < (u32)inRangeCount ? pickedIdx : 0];
        }
    }
    return best;
}

void zMiniGamePickupController::Exit()
{
    if (available.modelInstance != nullptr)
    {
        xModelInstanceFree(available.modelInstance);
        available.modelInstance = nullptr;
    }
}

void zMiniGamePickupController::SetAvailablePickup(s32 typeIdx)
{
    // The previous pickup's model is still held after it was taken or timed out, so it goes back
    // before another is allocated.
    Exit();
    xMat4x3 place{};
    if (typeIdx < 0 || typeIdx >= typeCount || !zMiniGameGroupRandomMat(spawnGroup, &place, false))
    {
        // Nothing to show: wait for the next spawn.
        state = 0;
        currentSpawnTime = initialSpawnTime;
        return;
    }
    const u32 modelID = type[typeIdx].modelID;
    if (RpAtomic* atomic = modelID != 0 ? xModelFindAtomic(modelID, nullptr) : nullptr)
    {
        available.modelInstance = xModelInstanceAlloc(atomic, nullptr, 0, 0, nullptr);
        if (available.modelInstance != nullptr)
        {
            available.modelInstance->modelID = modelID;
            xModelSetLightKit(available.modelInstance, zEnvGetGlobalObjectLightKit(), 0.0f);
        }
        else
        {
            xASSERTMSG(xModelPoolStressTesting(), "xModelInstanceAlloc fn couldn't allocate pool space for Model %s !",
                       "pickup");
        }
    }
    // Reached without a model too: such a pickup can still be taken by Test, while Render skips
    // it.
    available.idx = typeIdx;
    Identity(&available.position);
    available.position.pos = place.pos;
}

void zMiniGamePickupController::Update(f32 dt)
{
    if (state == 0)
    {
        currentSpawnTime -= dt;
        if (currentSpawnTime <= 0.0f)
        {
            currentShowTime = initialShowTime;
            // Set before the placing, because SetAvailablePickup puts `state` back to 0 when it
            // can place nothing; the other order would undo that.
            state = 1;
            SetAvailablePickup(GetRandomType());
        }
    }
    else if (state == 1)
    {
        currentShowTime -= dt;
        if (currentShowTime <= 0.0f)
        {
            state = 0;
            // The wait starts again from its full length. With a spawn time of 2 and a show time
            // of 10, an untaken pickup comes round about every 12 seconds.
            currentSpawnTime = initialSpawnTime;
        }
    }
}

void zMiniGamePickupController::Render()
{
    if (state == 1 && available.modelInstance != nullptr)
    {
        *available.modelInstance->Mat = available.position;
        xModelBucket_Add(available.modelInstance, 0);
    }
}

bool zMiniGamePickupController::Test(xVec3* pos, f32 radius, s32* outType)
{
    if (state != 1 || pos == nullptr || available.idx < 0 || available.idx >= typeCount)
    {
        return false;
    }
    // Squared lengths avoid a root: with a radius of 3, a squared distance of 9 still takes the
    // pickup.
    if (xVec3Dist2(pos, &available.position.pos) > radius * radius)
    {
        return false;
    }
    const zMiniGamePickupType& t = type[available.idx];
    if (outType != nullptr)
    {
        *outType = t.id;
    }
    // Leaving state 1 at once means a second player tested in the same frame gets false.
    state = 0;
    currentSpawnTime = initialSpawnTime;
    if (t.soundID != 0)
    {
        const iSndGroupHandle soundGroupHandle = xSndMgrGetSoundGroup(t.soundID);
        xASSERTMSG(soundGroupHandle != XSND_INVALID_GROUP_HANDLE, "soundGroupHandle");
        if (soundGroupHandle != XSND_INVALID_GROUP_HANDLE)
        {
            xSndMgrPlay(soundGroupHandle, 0, pos);
        }
    }
    return true;
}

void zMiniGamePickupController::Reset()
{
    currentSpawnTime = initialSpawnTime;
    state = 0;
}
