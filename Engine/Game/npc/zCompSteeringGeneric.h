#ifndef ZCOMPSTEERINGGENERIC_H
#define ZCOMPSTEERINGGENERIC_H

// Acceleration steering under a budget: a seek towards a destination point
// and a forward-biased wander share at most maxAcc a step; the entity
// component integrates the motion and the NPC turns to face its velocity.

#include "xVec3.h"
#include "zCompSteeringBasic.h"
#include "zNPCComponent.h"

class zNPCWalls;
class zICompNPCEntity;

enum eSteeringType
{
    eSteeringType_Straight = 0,
    eSteeringType_Seek = 4
};

class zCompSteeringGenericParams : public zCompParameters
{
public:
    zCompSteeringGenericParams() { SetDefaults(); }
    virtual ~zCompSteeringGenericParams() = default;
    virtual void SetDefaults();

    f32 maxAcc;
    f32 maxSpeed;
    f32 turnSpringK;
    f32 wallAvoidenceRatio;
    f32 wallFeelerLength;
    f32 sphereAvoidenceRatio;
    f32 sphereAvoidenceRange;
    f32 sphereAvoidenceBreakRatio;
    f32 wanderRatio;
    f32 wanderFOV;
    f32 wanderJitterPerSec;
    eSteeringType steeringType;
    bool wallAvoidenceOn;
    bool sphereAvoidenceOn;
    bool wanderOn;
    bool gravityOn;
};

extern zCompSteeringGenericParams gDefaultSteeringGenericParams;

typedef zSteeringBasicDynamics zSteeringGenericDynamics;

class zCompSteeringGeneric : public zICompSteering
{
public:
    void Attached() override;
    void Detached() override {}
    void AllAttached() override {}
    void SetParameters(const zCompParameters* p) override
    {
        steeringParameters = static_cast<const zCompSteeringGenericParams*>(p);
    }
    void Update(xScene*, f32) override {}
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    void ApplySteering(zICompNPCEntity* npcEnt, f32 dt) override;
    void SetDestination(xVec3* p) override { destination = p; }
    void SetFacing(xVec3* p) override { facing = p; }

    virtual void CalculateAcc(xVec3& acc, zSteeringGenericDynamics& dyn, f32 dt);
    virtual void CalculateVelConstraints(xVec3& dv, zSteeringGenericDynamics& dyn, f32 dt);
    virtual void CalculatePosConstraints(xVec3& dp, zSteeringGenericDynamics& dyn, f32 dt);
    virtual void CalculateFacing(xVec3& facing, zSteeringGenericDynamics& dyn, f32 dt);

    static void AddStaticTweaks();

    // Adds v (of weight w) to acc within the budget: true once it is full.
    static bool AccumulateVec(xVec3& acc, f32& used, f32 budget, const xVec3& v, f32 w);
    f32 GetSeekAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt);
    f32 GetWanderAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt);

    const zCompSteeringGenericParams* Params() const { return steeringParameters; }
    const xVec3* GetDestination() const { return destination; }
    zNPCWalls* GetNPCWalls() const { return npcWalls; }

private:
    xVec3* destination = nullptr;
    xVec3* facing = nullptr;
    const zCompSteeringGenericParams* steeringParameters = nullptr;
    xVec3 prevWanderDir = {0.0f, 0.0f, 1.0f};
    xVec3 prevRandomizerDir = {0.0f, 0.0f, 1.0f};
    zNPCWalls* npcWalls = nullptr;
};

#endif
