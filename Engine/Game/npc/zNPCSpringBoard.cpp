/*
 * Runs a patrolling NPC that opens into a trampoline when the player is near. The transition tests
 * drive a cycle of patrol, turn around, idle and go to patrol, moved on by the player's distance
 * or by the end of an animation. The launch state lies outside that cycle: it is pushed by Launch
 * and pops when its bounce has played. InteractionCheck decides whether a contact counts as a
 * landing, and GetLaunchVelocity gives the throw.
 */
#include "zNPCSpringBoard.h"

#include "xAnim.h"
#include "xBound.h"
#include "xDebug.h"
#include "xMat.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zMeshNavigation.h"
#include "zNPCAssets.h"

#include <cmath>

// One record each for all springboards, so a change to either is not limited to a single NPC.
zICompNPCEntityParams gSpringBoardEntParameters;
zCompSteeringBasicParams gSpringBoardPatrolSteeringParams;

zCompStateMachineTable gSpringboardStateMachineTable[6] = {
    {eSpringBoardState_Patrol, zCompState_New<zSpringBoardPatrol>},
    {eSpringBoardState_TurnAround, zCompState_New<zSpringBoardTurnAround>},
    {eSpringBoardState_Idle, zCompState_New<zSpringBoardIdle>},
    {eSpringBoardState_GoToPatrol, zCompState_New<zSpringBoardGoToPatrol>},
    {eSpringBoardState_Launch, zCompState_New<zSpringBoardLaunch>},
    {-1, nullptr},
};

namespace
{
typedef zComponentPool<zCompLogicSpringBoard, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;

constexpr f32 kBlend = 0.3f;
// The gap between the two limits, 10 and 15 units, stops the NPC from flickering between states. A
// player 12 units away gives 144, which meets neither test, so a patrol goes on and an idle board
// stays open.
constexpr f32 kInRange2 = 100.0f;  // the player this near (squared) stops the patrol
constexpr f32 kOutRange2 = 225.0f; // this far (squared) sends it back
constexpr f32 kLaunchSpeed = 30.0f;
// Allows the normal to lean about 45 degrees from the box's up axis.
constexpr f32 kTopNormal = 0.7f; // the least dot of the contact normal with the box's up
constexpr f32 kTopSlack = 0.05f; // how far from the top face's plane a contact may lie
constexpr f32 kStopDecel = 20.0f;

void Anim(zNPCBase* npc, const char* name)
{
    if (zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr)
    {
        ent->SetAnimState(name, kBlend);
    }
}

// Squared distance between the NPC's frame and the first player's.
bool PlayerDistance2(zNPCBase* npc, f32& d2)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    xVec3 player;
    // On failure d2 is left alone and the result is false. Both range tests then fail too, so
    // without a player position neither of them changes the state.
    if (!ent || !ent->GetFrame() || !zNPCFirstPlayerPos(&player))
    {
        return false;
    }
    d2 = ent->GetDistance2(&player);
    return true;
}

u32 FirstMovePoint(const zNPCBase* npc)
{
    const zNPCAssetMIBS* a = npc ? npc->GetNPCAsset() : nullptr;
    // The size is checked before the cast, since a shorter asset has no kindData to read. The 0
    // returned makes the patrol's Enter report that there are no move points.
    if (!a || npc->GetNPCAssetSize() < sizeof(zNPCAssetSpringBoard))
    {
        return 0;
    }
    return reinterpret_cast<const zNPCAssetSpringBoard*>(a)->kindData[0];
}
} // namespace

// ---- the NPC ---------------------------------------------------------------------------

bool zNPCSpringBoard::Activate()
{
    // Set before the record is passed to the attach call below; InteractionCheck accepts no bound
    // other than an oriented box.
    gSpringBoardEntParameters.useBoundingBox = 1;
    return ActivationDone(AttachLogicEntitySteering<LogicPool, EntityPool, SteeringPool>(&gSpringBoardEntParameters));
}

void zNPCSpringBoard::Deactivate()
{
    DetachAllComponents();
}

void zNPCSpringBoard::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCSpringBoard::Render()
{
    RenderEntityAndDebug();
}

// ---- the logic -------------------------------------------------------------------------

xAnimTable* zCompLogicSpringBoard::CreateAnimTable(xAnimTable* table)
{
    struct Row
    {
        const char* name;
        u32 flags;
    };
    // The rows with flags 0 are the begin, bounce and done animations, the same three whose end
    // the transition tests wait for.
    static const Row rows[] = {
        {"TEMP01_L_CARRY01", 0x10},   {"TEMP01_L_IDLE01", 0x10},       {"TEMP01_L_MOVE01", 0x10},
        {"TEMP01_L_PUTDOWN01", 0x10}, {"TEMP01_L_SPRINGBEGIN01", 0},   {"TEMP01_L_SPRINGBOUNCE01", 0},
        {"TEMP01_L_SPRINGDONE01", 0}, {"TEMP01_L_SPRINGIDLE01", 0x10},
    };
    for (const Row& r : rows)
    {
        xAnimTableNewState(table, r.name, r.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

void zCompLogicSpringBoard::AddStaticTweaks()
{
    zSpringBoardPatrol::AddStaticTweaks("NPC|SpringBoard|Patrol");
}

void zCompLogicSpringBoard::SetupStateTranstitionTests()
{
    // The first four tests form a closed cycle. Launch has a pop test instead, so it returns to
    // the state it was pushed on and needs no fixed successor.
    AddSwitchTest(eSpringBoardState_Patrol, eSpringBoardState_TurnAround, IsPlayerInRange, 0.0f);
    AddSwitchTest(eSpringBoardState_TurnAround, eSpringBoardState_Idle, IsAnimationStopped, 0.0f);
    AddSwitchTest(eSpringBoardState_Idle, eSpringBoardState_GoToPatrol, IsPlayerOutRange, 0.0f);
    AddSwitchTest(eSpringBoardState_GoToPatrol, eSpringBoardState_Patrol, IsAnimationStopped, 0.0f);
    AddPopTest(eSpringBoardState_Launch, IsAnimationStopped, 0.0f);
}

bool zCompLogicSpringBoard::IsPlayerInRange(zNPCBase* npc, zCompState*, zCompState*)
{
    f32 d2 = 0.0f;
    return PlayerDistance2(npc, d2) && d2 <= kInRange2;
}

bool zCompLogicSpringBoard::IsPlayerOutRange(zNPCBase* npc, zCompState*, zCompState*)
{
    f32 d2 = 0.0f;
    return PlayerDistance2(npc, d2) && d2 >= kOutRange2;
}

bool zCompLogicSpringBoard::IsAnimationStopped(zNPCBase* npc, zCompState*, zCompState*)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    return ent && ent->IsAnimationStopped(0);
}

void zCompLogicSpringBoard::GetLaunchVelocity(xVec3& vel) const
{
    vel = {0.0f, kLaunchSpeed, 0.0f};
}

void zCompLogicSpringBoard::Launch()
{
    PushStateOnLast(eSpringBoardState_Launch);
}

// Works from oldvel, not from the velocity being built for this frame, and records the braking in
// acc and oldAcc.
void zCompLogicSpringBoard::StopNPC(f32 decel, f32 dt)
{
    zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    xEntFrame* f = ent ? ent->GetFrame() : nullptr;
    if (!f)
    {
        return;
    }
    const xVec3 u = f->oldvel;
    const f32 s = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // Practically at rest: leaving here also avoids a division by a speed of zero below.
    if (s < 0.00001f)
    {
        return;
    }
    // If the NPC would come to rest within this step, it is set to zero, as a full step of braking
    // would push it backwards. At speed 0.5 and a braking rate of 20 that takes 0.025 seconds,
    // less than a step of 0.033. A rate of 0 or less stops it at once and is tested first, before
    // the division.
    if (decel <= 0.0f || s / decel < dt)
    {
        f->vel = {0.0f, 0.0f, 0.0f};
        acc = {0.0f, 0.0f, 0.0f};
        oldAcc = acc;
        return;
    }
    // The direction of travel, reversed and scaled to length decel. From speed 6 at rate 20, a
    // step of 0.03 seconds leaves 5.4.
    acc = {-decel * u.x / s, -decel * u.y / s, -decel * u.z / s};
    f->vel = {u.x + acc.x * dt, u.y + acc.y * dt, u.z + acc.z * dt};
    oldAcc = acc;
}

// Returns true only for a contact on the top face of the box, made by sphere 0 while the board is
// open. Each test below rules out one kind of contact.
bool zCompLogicSpringBoard::InteractionCheck(const SphereCollisionResults& results)
{
    if (results.sphereIndex != 0)
    {
        return false;
    }
    const s32 state = GetCurrentStateEnum();
    // Launch is accepted along with idle, so a player who lands again during the bounce animation
    // still counts.
    if (state != eSpringBoardState_Idle && state != eSpringBoardState_Launch)
    {
        return false;
    }
    const zICompNPCEntity* compNPCEntity = owner ? owner->GetEntityComponent() : nullptr;
    if (!compNPCEntity)
    {
        return false;
    }
    const bool obb = compNPCEntity->bound.type == k_XBOUNDTYPE_OBB && compNPCEntity->bound.mat != nullptr;
    xASSERTMSG(obb, "SpringBoard type NPC needs to have a OBB bounding box?");
    if (!obb)
    {
        // Without its box there is no top to land on.
        return false;
    }
    const xMat4x3* m = compNPCEntity->bound.mat;
    // The box's up axis (its matrix rows may carry scale).
    xVec3 up = m->up;
    // Without the division a scaled box would distort both tests: at scale 2, a true dot of 0.4
    // would read 0.8 and pass as a landing.
    const f32 len = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    if (len <= 0.0f)
    {
        return false;
    }
    up = {up.x / len, up.y / len, up.z / len};
    if (results.normal.dot(up) < kTopNormal)
    {
        return false;
    }
    xVec3 top;
    // The upper corner lies in the top face, so its position along the up axis is the height of
    // the whole face, however the box is turned.
    xMat4x3ToWorld(&top, m, &compNPCEntity->bound.box.box.upper);
    // With up as (0, 1, 0) and the face at height 2.0, a contact at 1.97 is 0.03 away and passes,
    // while one at 1.9 fails.
    return std::fabs(up.dot(top) - up.dot(results.contact)) < kTopSlack;
}

// ---- the states ------------------------------------------------------------------------

zSpringBoardPatrol::zSpringBoardPatrol()
    : zMovePointPatrol("SpringBoard", "TEMP01_L_MOVE01", &gSpringBoardPatrolSteeringParams, FirstMovePoint)
{
    // These values are written whenever a patrol state is created, replacing what the shared
    // record held, including values changed through the tweaks.
    zCompSteeringBasicParams& p = gSpringBoardPatrolSteeringParams;
    p.maxSpeed = 6.0f;
    p.seekMultiplier = 3.2f;
    p.fleeMultiplier = 0.0f;
    p.sphereAvoidenceMultiplier = 15.0f;
    p.sphereAvoidenceRange = 8.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.wanderMultiplier = 3.0f;
}

void zSpringBoardPatrol::AddStaticTweaks(const char* prefix)
{
    gSpringBoardPatrolSteeringParams.AddTweaks(prefix);
}

void zSpringBoardTurnAround::Resume(zNPCBase* npc)
{
    Anim(npc, "TEMP01_L_SPRINGBEGIN01");
}

void zSpringBoardTurnAround::Update(zNPCBase* npc, f32 dt)
{
    if (stateMachine)
    {
        // Braking is done here alone, while the opening animation plays. At the patrol's top speed
        // of 6, a rate of 20 brings the NPC to rest in 0.3 seconds.
        static_cast<zCompLogicSpringBoard*>(stateMachine)->StopNPC(kStopDecel, dt);
    }
    (void)npc;
}

void zSpringBoardIdle::Resume(zNPCBase* npc)
{
    Anim(npc, "TEMP01_L_SPRINGIDLE01");
}

// Plays the closing animation; when it stops, the transition test leads back to patrol.
void zSpringBoardGoToPatrol::Resume(zNPCBase* npc)
{
    Anim(npc, "TEMP01_L_SPRINGDONE01");
}

// The end of this animation is what pops the launch state, so its length sets how long the state
// lasts.
void zSpringBoardLaunch::Resume(zNPCBase* npc)
{
    Anim(npc, "TEMP01_L_SPRINGBOUNCE01");
}
