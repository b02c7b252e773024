#ifndef ZNPCCUSTOMAV_H
#define ZNPCCUSTOMAV_H

// Custom animated moves ("npc:NPC_Custom_AV"): a scene object that tells a
// behaviour NPC to play one custom animation and one sound, each after its
// own delay, optionally looping the animation for a while and facing a
// target. The common custom-animation transient drives it; it tells its
// progress to itself as events, which its links pass on.

#include "xSnd.h"
#include "xBase.h"
#include "xDynAsset.h"
#include "xSndMgr.h"
#include "xTypes.h"
#include "xVec3.h"

#include <cstddef>
#include <type_traits>

struct xMovePointAsset;
struct xMovePoint;

namespace zNPC
{
class zNPCCommon;
}

struct zNPCCustomAVAsset
{
    static constexpr u16 VERSION = 4;
    static const char* type_name() { return "npc:NPC_Custom_AV"; }

    xDynAsset dyn;
    u32 animID; // 0: no animation
    f32 animDelay;
    u32 soundGroupID; // 0: no sound
    f32 soundDelay;
    u8 waitOnSound;
    u8 pad0[3];
    f32 loopTime;     // seconds of looping after the first end; 0 plays once
    u32 faceTargetID; // 0 nothing, 1 the player, else a move point
    f32 animBlendTime;
    f32 speedMin;
    f32 speedMax;
    u8 randomStartTime;
    u8 pad1[3];
};
static_assert(std::is_standard_layout_v<zNPCCustomAVAsset> && sizeof(zNPCCustomAVAsset) == 60);
static_assert(offsetof(zNPCCustomAVAsset, animID) == 16 && offsetof(zNPCCustomAVAsset, waitOnSound) == 32);
static_assert(offsetof(zNPCCustomAVAsset, loopTime) == 36 && offsetof(zNPCCustomAVAsset, faceTargetID) == 40);
static_assert(offsetof(zNPCCustomAVAsset, speedMax) == 52 && offsetof(zNPCCustomAVAsset, randomStartTime) == 56);

enum eCustomAVState
{
    eCUSTOMAVSTATE_Waiting = 0,
    eCUSTOMAVSTATE_Playing = 1,
    eCUSTOMAVSTATE_Looping = 2,
    eCUSTOMAVSTATE_Finished = 3
};

class zNPCCustomAV : public xBase
{
public:
    // The dynamic-asset creation hook; a record too short for its fields is
    // refused and the move then completes at once.
    static void Init(xBase& object, xDynAsset& asset, unsigned long size);
    void Reset();
    void Update(zNPC::zNPCCommon* npc, f32 dt);
    bool HasCompleted();
    bool TurnToTarget() const;
    bool UsePlayerTarget() const;
    void GetMovePointTargetPos(xVec3* out) const;

    const zNPCCustomAVAsset* asset = nullptr;
    const xMovePoint* movepointAsset = nullptr; // the move point to face
    f32 animDelay = 0.0f;
    f32 soundDelay = 0.0f;
    f32 animLoopTime = 0.0f;
    eCustomAVState animState = eCUSTOMAVSTATE_Finished;
    eCustomAVState soundState = eCUSTOMAVSTATE_Finished;
    iSndGroupHandle soundGroupHandle = iSndGroupHandle(0);
    xSndHandle soundHandle = xSndHandle(0);
};

void zNPCCustomAV_Load(void* record, xDynAsset* asset, u32 size);

#endif
