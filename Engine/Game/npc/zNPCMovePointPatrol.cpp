/*
 * Walks an NPC from one move point to the next as a state of its state machine. Enter looks up the
 * first point by id and ends in Resume, which sets the animation, the steering record and the
 * target for whichever point is current. Update then steers each frame and swaps the target when
 * the point is reached. Resume never picks a point itself, so it can run again without restarting
 * the path.
 */
#include "zNPCMovePointPatrol.h"

#include "xDebug.h"
#include "xMovePoint.h"
#include "zBase.h"
#include "zCompSteeringBasic.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"

namespace
{
constexpr f32 kBlend = 0.3f;
constexpr f32 kReach2 = 25.0f; // a patrol point this near (squared) is reached
} // namespace

zMovePointPatrol::zMovePointPatrol(const char* kindName_, const char* moveAnim_, zCompSteeringBasicParams* steering_,
                                   u32 (*firstMovePoint_)(const zNPCBase*))
    : kindName(kindName_), moveAnim(moveAnim_), steering(steering_), firstMovePoint(firstMovePoint_)
{
}

void zMovePointPatrol::Enter(zNPCBase* npc)
{
    const u32 first = firstMovePoint(npc);
    curPatrolPoint = nullptr;
    endReported = false;
    if (first == 0)
    {
        xFAIL("%s NPC %s has no movepoints attached to it. He will just wander.", kindName,
              npc ? zSceneGetName(npc) : "");
    }
    else if (xBase* b = zSceneFindObject(first); b && b->baseType == eBaseTypeMovePoint)
    {
        curPatrolPoint = static_cast<xMovePoint*>(b);
    }
    else
    {
        xFAIL("%s NPC %s: its first move point is not a move point.", kindName, npc ? zSceneGetName(npc) : "");
    }
    Resume(npc);
}

void zMovePointPatrol::Resume(zNPCBase* npc)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (ent)
    {
        ent->SetAnimState(moveAnim, kBlend);
    }
    zICompSteering* steer = npc ? npc->GetSteeringComponent() : nullptr;
    if (!steer)
    {
        return;
    }
    steer->SetParameters(steering);
    // With no usable point the steering still gets its record, but no target is set here.
    if (curPatrolPoint && curPatrolPoint->pos)
    {
        steer->SetAttractorV(curPatrolPoint->pos);
    }
}

void zMovePointPatrol::Update(zNPCBase* npc, f32 dt)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    zICompSteering* steer = npc ? npc->GetSteeringComponent() : nullptr;
    if (steer && ent)
    {
        steer->ApplySteering(ent, dt);
    }
    // Steering has already been applied by now, so an NPC without a point still moves; only the
    // path logic is skipped.
    if (!ent || !ent->GetFrame() || !curPatrolPoint || !curPatrolPoint->pos)
    {
        return;
    }
    if (curPatrolPoint->pos->Distance2(ent->GetPosition()) >= kReach2)
    {
        return;
    }
    xMovePoint* next = nullptr;
    xMovePointGetNext(curPatrolPoint, nullptr, &next, nullptr);
    if (!next || !next->pos)
    {
        // An NPC standing at its last point gets here every frame, so the flag holds the report
        // back until Enter clears it.
        if (!endReported)
        {
            endReported = true;
            xFAIL("nextPatrolPoint: %s NPC %s reached the end of its path.", kindName, zSceneGetName(npc));
        }
        return;
    }
    curPatrolPoint = next;
    if (steer)
    {
        steer->SetAttractorV(curPatrolPoint->pos);
    }
}
