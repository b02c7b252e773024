#ifndef ZCOMPSTEERINGFLOCKING_H
#define ZCOMPSTEERINGFLOCKING_H

// Flocking: the members of a swarm steer as a group. Each member's basic
// steering adds separation from its neighbours, avoidance of the player,
// alignment with the group's heading and cohesion towards the group's
// centre; the centre and heading are worked out once a frame by the brain
// in the swarm parent's steering slot.

#include "xVec3.h"
#include "zCompSteeringBasic.h"

class zCompSteeringFlockingBrain;

class zCompSteeringFlockingParams : public zCompSteeringBasicParams
{
public:
    zCompSteeringFlockingParams() { SetDefaults(); }
    void SetDefaults() override;
    // The tweaks under "prefix|Steering|", then the basic ones.
    void AddTweaks(const char* prefix);

    f32 seperationMultiplier;
    f32 seperationNeighbourRadius;
    f32 playerAvoidenceMultiplier;
    f32 playerAvoidenceRadius;
    f32 playerAvoidenceForceLimit;
    f32 alignmentMultiplier;
    f32 cohesionMultiplier;
};

extern zCompSteeringFlockingParams gDefaultFlockingParams;

class zCompSteeringFlocking : public zCompSteeringBasic
{
public:
    void Attached() override;
    void AllAttached() override;
    void SetParameters(const zCompParameters* p) override;
    void CalculateForce(xVec3& force, zSteeringBasicDynamics& dyn, f32 dt) override;

    static void AddStaticTweaks();

    xVec3 GetSeperationForce(const zSteeringBasicDynamics& dyn, zNPCBase* first, s32 count) const;
    xVec3 GetPlayerAvoidenceForce(const zSteeringBasicDynamics& dyn) const;
    xVec3 GetAlignmentForce(const zSteeringBasicDynamics& dyn) const;
    xVec3 GetCohesionForce(const zSteeringBasicDynamics& dyn) const;

    const zCompSteeringFlockingParams* FlockingParams() const { return flockingParameters; }
    zCompSteeringFlockingBrain* GetBrain() const { return flockingBrain; }

private:
    const zCompSteeringFlockingParams* flockingParameters = nullptr;
    zCompSteeringFlockingBrain* flockingBrain = nullptr;
};

class zCompSteeringFlockingBrain : public zICompSteering
{
public:
    void Attached() override {}
    void Detached() override {}
    void AllAttached() override {}
    void Update(xScene*, f32) override {}
    void PreUpdate(xScene* scene, f32 dt) override;
    void ApplySteering(zICompNPCEntity*, f32) override {}
    void SetAttractor(xEnt*) override {}
    void SetRepeller(xEnt*) override {}
    void SetArriver(xEnt*) override {}
    void SetAttractorV(xVec3*) override {}
    void SetRepellerV(xVec3*) override {}
    void SetArriverV(xVec3*) override {}
    static void AddStaticTweaks() {}

    const xVec3* GetFlockingCenter() const { return &flockingCenter; }
    const xVec3* GetFlockingAlignment() const { return &flockingAlignment; }

    xVec3 flockingCenter = {0.0f, 0.0f, 0.0f};
    xVec3 flockingAlignment = {0.0f, 0.0f, 0.0f};
};

#endif
