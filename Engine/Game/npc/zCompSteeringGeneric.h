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

#ifdef X_BRANCH
#include "zSweptCircle.h"

enum eSteeringType
{
    eSteeringType_Straight = 0,
    eSteeringType_Turn = 1,
    eSteeringType_Stop = 2,
    eSteeringType_Wander = 3,
    eSteeringType_Seek = 4,
    eSteeringType_Flee = 5,
    eSteeringType_Arrive = 6,
    eSteeringType_Pursuit = 7,
    eSteeringType_Evade = 8,
    eSteeringType_Jump = 9
};

class zCompSteeringGenericParams : public zCompParameters
{
public:
    zCompSteeringGenericParams() { SetDefaults(); }
    virtual ~zCompSteeringGenericParams() = default;
    virtual void SetDefaults();
    // The tweaks under "prefix|name|".
    void AddTweaks(const char* prefix, const char* name);

    f32 maxAcc;
    f32 maxSpeed;
    f32 turnSpringK;
    f32 gravity;       // kept with the record; the gravity constraint has its own pull
    f32 avoidenceTime; // look-ahead of the swept circle, seconds
    f32 wallAvoidenceRatio;
    f32 sphereAvoidenceRatio;
    f32 wanderRatio;
    f32 wanderFOV;
    f32 wanderJitterPerSec;
    f32 frictionK; // speed lost a second on the ground
    eSteeringType steeringType;
    bool wallAvoidenceOn;
    bool sphereAvoidenceOn;
    bool wanderOn;
    bool frictionOn;
    bool gravityOn;
};
#else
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
#endif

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
#ifdef X_BRANCH
    void SetFacing(xVec3* p) override
    {
        facingPos = p;
    }

    virtual void CalculateAcc(xVec3& acc, zSteeringGenericDynamics& dyn, f32 dt);
    // True when the velocity changes by v.
    virtual bool CalculateVelConstraints(xVec3& v, zSteeringGenericDynamics& dyn, f32 dt);
    // True when the position moves by dPos and the velocity scales by ratio.
    virtual bool CalculatePosConstraints(xVec3& dPos, f32& ratio, zSteeringGenericDynamics& dyn, f32 dt);
    virtual void CalculateFacing(xVec3& facing, zSteeringGenericDynamics& dyn, f32 dt);

    // The push out along the normal of the wall the last look-ahead met:
    // the nearer the contact, the harder.
    f32 GetWallAvoidenceAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt);
    // The acceleration towards a wanted velocity; the weight is the size of
    // the velocity error.
    f32 GetVelCorrectionAcc(xVec3& acc, const xVec3& desired, const zSteeringGenericDynamics& dyn, f32 dt);
    bool GetSweptCircleCollDPos(xVec3& dPos, f32& ratio, const zSteeringGenericDynamics& dyn, f32 dt);
    const zSweptCircle& GetSweptCircle() const
    {
        return swCircle;
    }
    s32 GetWallID() const
    {
        return wallID;
    }
    void SetNPCWalls(zNPCWalls* w)
    {
        npcWalls = w;
    }
    const xVec3* GetFacing() const
    {
        return facingPos;
    }
#else
    void SetFacing(xVec3* p) override
    {
        facing = p;
    }

    virtual void CalculateAcc(xVec3& acc, zSteeringGenericDynamics& dyn, f32 dt);
    virtual void CalculateVelConstraints(xVec3& dv, zSteeringGenericDynamics& dyn, f32 dt);
    virtual void CalculatePosConstraints(xVec3& dp, zSteeringGenericDynamics& dyn, f32 dt);
    virtual void CalculateFacing(xVec3& facing, zSteeringGenericDynamics& dyn, f32 dt);
#endif

    static void AddStaticTweaks();

    // Adds v (of weight w) to acc within the budget: true once it is full.
    static bool AccumulateVec(xVec3& acc, f32& used, f32 budget, const xVec3& v, f32 w);
    // The acceleration that takes out a velocity error of size `error` this
    // step, at most `maxAcc`.
    static f32 CorrectionAcc(f32 error, f32 dt, f32 maxAcc);
    f32 GetSeekAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt);
    // The velocity of `speed` towards the destination (zero on it); false
    // without a destination.
    bool SeekVelocity(xVec3& desired, const zSteeringGenericDynamics& dyn, f32 speed) const;
    f32 GetWanderAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt);

    const zCompSteeringGenericParams* Params() const
    {
        return steeringParameters;
    }
    const xVec3* GetDestination() const
    {
        return destination;
    }
    zNPCWalls* GetNPCWalls() const
    {
        return npcWalls;
    }

private:
#ifdef X_BRANCH
    xVec3* destination = nullptr;
    xVec3* facingPos = nullptr;
    const zCompSteeringGenericParams* steeringParameters = nullptr;
    xVec3 prevWanderDir = {0.0f, 0.0f, 1.0f};
    xVec3 prevRandomizerDir = {0.0f, 0.0f, 1.0f};
    zSweptCircle swCircle = {};
    s32 wallID = -1;
    zNPCWalls* npcWalls = nullptr;
#else
    xVec3* destination = nullptr;
    xVec3* facing = nullptr;
    const zCompSteeringGenericParams* steeringParameters = nullptr;
    xVec3 prevWanderDir = {0.0f, 0.0f, 1.0f};
    xVec3 prevRandomizerDir = {0.0f, 0.0f, 1.0f};
    zNPCWalls* npcWalls = nullptr;
#endif
};

#endif
