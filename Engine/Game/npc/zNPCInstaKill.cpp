/*
 * Moves an NPC from one move point to the next along a path, using a single patrol state. Activate
 * attaches logic, entity, steering and perception components from their pools; the patrol state
 * hands the steering a destination and picks the next point once the NPC is near. The parameter
 * objects are globals shared by the kind, so CompParametersInit has to fill them before an NPC
 * attaches or resumes.
 */
#include "zNPCInstaKill.h"

// The branch build has its own instant-kill NPC.
#ifndef X_BRANCH

#include "xDebug.h"
#include "xMovePoint.h"
#include "zCompPerception.h"
#include "zCompSteeringGeneric.h"
#include "zBase.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zNPCAssets.h"

zICompNPCEntityParams gInstaKillEntParams;
zCompSteeringGenericParams gInstaKillPatrolSteeringParams;

// State id 0 matches what GetInitialStateEnum returns; the row with id -1 and no maker closes the
// table.
zCompStateMachineTable gInstaKillStateMachineTable[2] = {
    {0, zCompState_New<zInstaKillPatrol>},
    {-1, nullptr},
};

namespace
{
typedef zComponentPool<zCompLogicInstaKill, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringGeneric, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompPerception, zICompPerception, zNPCBase> PerceptionPool;

constexpr f32 kBlend = 0.3f;
const char* const kMoveAnim = "TEMP03_L_MOVE01";
// Kept for the whole run, not per scene, until ResetReports clears it.
bool sEndReported = false;

// The first move point named by the NPC's asset; 0 when none (or when the
// asset is too short to hold it).
u32 FirstMovePointID(const zNPCBase* npc)
{
    const zNPCAssetMIBS* a = npc ? npc->GetNPCAsset() : nullptr;
    if (!a || npc->GetNPCAssetSize() < sizeof(zNPCAssetInstaKill))
    {
        return 0;
    }
    return reinterpret_cast<const zNPCAssetInstaKill*>(a)->kindData[0];
}
} // namespace

void zNPCInstaKill_internal::ResetReports()
{
    sEndReported = false;
}

void zNPCInstaKill::CompParametersInit()
{
    // Defaults go in first, since a later SetDefaults would overwrite the values set here.
    gInstaKillEntParams.SetDefaults();
    gInstaKillEntParams.boundScale = 0.5f;
    gInstaKillPatrolSteeringParams.SetDefaults();
    gInstaKillPatrolSteeringParams.maxSpeed = 8.0f;
    gInstaKillPatrolSteeringParams.steeringType = eSteeringType_Seek;
}

bool zNPCInstaKill::Activate()
{
    const bool base = AttachLogicEntitySteering<LogicPool, EntityPool, SteeringPool>(&gInstaKillEntParams);
    // Perception is skipped when the other three fail to attach; the null pointer then makes
    // ActivationDone receive false.
    npcPerceptionComp = base ? PerceptionPool::AttachComponent(this, nullptr) : nullptr;
    return ActivationDone(npcPerceptionComp != nullptr);
}

void zNPCInstaKill::Deactivate()
{
    DetachAllComponents();
}

void zNPCInstaKill::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCInstaKill::Render()
{
    RenderEntityAndDebug();
}

void zCompLogicInstaKill::AllAttached()
{
    // zoneCenter records where the NPC stands when its components are attached, and keeps its
    // earlier value without an entity or frame. It is set before the base call so that whatever
    // that call starts can read it.
    zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    if (ent && ent->GetFrame())
    {
        zoneCenter = ent->GetPosition();
    }
    zCompStateMachine::AllAttached();
}

void zInstaKillPatrol::Enter(zNPCBase* npc)
{
    const u32 first = FirstMovePointID(npc);
    if (first == 0)
    {
        xFAIL("An instant-kill NPC has no first move point to patrol from.");
        curPatrolPoint = nullptr;
    }
    else
    {
        // The id may name another sort of object, so baseType is checked before the cast. Without
        // a valid point, Resume sets no destination.
        xBase* b = zSceneFindObject(first);
        curPatrolPoint = (b && b->baseType == eBaseTypeMovePoint) ? static_cast<xMovePoint*>(b) : nullptr;
        xASSERTMSG(curPatrolPoint, "The instant-kill NPC's first move point is not a move point.");
    }
    Resume(npc);
}

void zInstaKillPatrol::Resume(zNPCBase* npc)
{
    if (zICompNPCEntity* ent = npc->GetEntityComponent())
    {
        ent->SetAnimState(kMoveAnim, kBlend);
    }
    if (zICompSteering* s = npc->GetSteeringComponent())
    {
        s->SetParameters(&gInstaKillPatrolSteeringParams);
        if (curPatrolPoint && curPatrolPoint->pos)
        {
            s->SetDestination(curPatrolPoint->pos);
        }
    }
}

void zInstaKillPatrol::Update(zNPCBase* npc, f32 dt)
{
    zICompSteering* s = npc->GetSteeringComponent();
    zICompNPCEntity* ent = npc->GetEntityComponent();
    if (s && ent)
    {
        s->ApplySteering(ent, dt);
    }
    if (ent && ent->GetFrame() && curPatrolPoint && curPatrolPoint->pos && curPatrolPoint->asset)
    {
        // A zoneRadius of -1 means the NPC's own bounding sphere gives the arrival distance.
        // Height is ignored and squares are compared: with r = 2, offsets of 1 in x and 1.5 in z
        // give 3.25 < 4, so the point is reached.
        f32 r = curPatrolPoint->asset->zoneRadius;
        if (r == -1.0f)
        {
            r = ent->bound.sph.r;
        }
        const xVec3& at = ent->GetPosition();
        const f32 dx = curPatrolPoint->pos->x - at.x;
        const f32 dz = curPatrolPoint->pos->z - at.z;
        if (dx * dx + dz * dz < r * r)
        {
            xMovePoint* nextPatrolPoint = nullptr;
            xMovePointGetNext(curPatrolPoint, nullptr, &nextPatrolPoint, nullptr);
            if (!nextPatrolPoint)
            {
                // Reported once for every NPC of the kind; the NPC keeps
                // seeking its last point.
                if (!sEndReported)
                {
                    sEndReported = true;
                    xASSERTMSG(nextPatrolPoint, "An instant-kill NPC reached the end of its path.");
                }
                return;
            }
            curPatrolPoint = nextPatrolPoint;
            if (s && nextPatrolPoint->pos)
            {
                s->SetDestination(nextPatrolPoint->pos);
            }
        }
    }
    CheckTranstitions(npc);
}

#endif
