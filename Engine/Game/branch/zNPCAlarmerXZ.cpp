// The branch build's alarmer: four components, its records, and an update
// that leaves its place alone.

#ifdef X_BRANCH

#include "zNPCAlarmer.h"

#include "zComponentPool.h"

zICompNPCEntityParams zNPCAlarmer::sEntParams;
zCompPerceptionParams zNPCAlarmer::sPerceptionParams;
zCompSteeringGenericParams zNPCAlarmer::sSteeringPatrolParams;

namespace
{
typedef zComponentPool<zCompLogicAlarmer, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringGeneric, zICompSteering, zNPCBase> SteeringPool;
typedef zComponentPool<zCompPerception, zICompPerception, zNPCBase> PerceptionPool;
} // namespace

void zNPCAlarmer::CompParametersInit()
{
    sEntParams.SetDefaults();
    sEntParams.boundScale = 0.5f;
    sPerceptionParams.SetDefaults();
    sPerceptionParams.detectedUpdateFrequency = 0.0f;
    sPerceptionParams.lostUpdateFrequency = 0.0f;
    sPerceptionParams.flags |= 4;
    sPerceptionParams.cylinderR = 20.0f;
    sPerceptionParams.cylinderHUp = 10.0f;
    sPerceptionParams.cylinderHDown = 10.0f;
    sPerceptionParams.cylinderRatio = 1.25f;
    sSteeringPatrolParams.SetDefaults();
    sSteeringPatrolParams.maxSpeed = 8.0f;
    sSteeringPatrolParams.steeringType = eSteeringType_Seek;
}

bool zNPCAlarmer::Activate()
{
    npcLogicComp = LogicPool::AttachComponent(this, nullptr);
    npcEntityComp = EntityPool::AttachComponent(this, &sEntParams);
    npcSteeringComp = SteeringPool::AttachComponent(this, nullptr);
    npcPerceptionComp = PerceptionPool::AttachComponent(this, &sPerceptionParams);
    return ActivationDone(npcLogicComp && npcEntityComp && npcSteeringComp && npcPerceptionComp);
}

void zNPCAlarmer::Update(xScene* scene, f32 dt)
{
    // The entity's own update (its physics) is not run: the alarmer keeps
    // its place, its model still animated by the post-update.
    UpdateLogicFrame(scene, dt, false);
}

#endif
