#ifndef ZCOMPSTEERINGBASIC_H
#define ZCOMPSTEERINGBASIC_H

// Force-based steering: the NPC moves like a point mass. Each step sums
// prioritised forces (wall avoidance, obstacle avoidance, wander, seek,
// flee, arrive) under a force budget, lets the entity component integrate
// them, adds gravity and friction, pulls back a move through an NPC wall
// and turns the NPC to its motion, a point or a direction.

#include "xVec3.h"
#include "zNPCComponent.h"

struct xEnt;
class zNPCWalls;
class zICompNPCEntity;

class zCompSteeringBasicParams : public zCompParameters
{
public:
    zCompSteeringBasicParams() { SetDefaults(); }
    virtual ~zCompSteeringBasicParams() = default;
    virtual void SetDefaults();
    // The tweaks under "prefix|Steering|".
    void AddTweaks(const char* prefix);

    f32 maxForce;
    f32 maxSpeed;
    f32 turnSpringK;
    f32 mass;
    f32 wallAvoidenceMultiplier;
    f32 wallAvoidenceForceMax;
    f32 wallFeelerLength;
    f32 sphereAvoidenceMultiplier;
    f32 sphereAvoidenceRange;
    f32 sphereAvoidenceBreakRatio;
    f32 wanderMultiplier;
    f32 wanderJitterPerSec;
    f32 wanderRadius;
    f32 wanderDist;
    f32 seekMultiplier;
    f32 seekRadius;
    f32 fleeMultiplier;
    f32 fleeRadius;
    f32 arriveMultiplier;
    f32 arriveRadius;
    xVec3* lookPosition;
    xVec3* lookDirection;
    f32 frictionK;
    bool wallAvoidenceOn;
    bool sphereAvoidenceOn;
    bool wanderOn;
    bool seekOn;
    bool fleeOn;
    bool arriveOn;
    bool gravityOn;
    bool frictionOn;
    bool seekCheckObjectUsage;
    bool fleeCheckObjectUsage;
    bool arriveCheckObjectUsage;
    bool lookAtPosition;
    bool lookAtDirection;
};

extern zCompSteeringBasicParams gDefaultSteeringBasicParams;

// One step's view of the NPC's motion.
struct zSteeringBasicDynamics
{
    const xVec3* oldPos;
    const xVec3* pos;
    const xVec3* oldVel;
    const xVec3* vel;
    const xVec3* heading;
    f32 boundRadius;

    void Initialize(zICompNPCEntity* npcEnt);
};

class zCompSteeringBasic : public zICompSteering
{
public:
    void Attached() override;
    void Detached() override {}
    void AllAttached() override {}
    void SetParameters(const zCompParameters* params) override;
    void Update(xScene*, f32) override {}
    bool SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetId) override;
    void ApplySteering(zICompNPCEntity* npcEnt, f32 dt) override;
    void SetAttractor(xEnt* e) override;
    void SetRepeller(xEnt* e) override;
    void SetArriver(xEnt* e) override;
    void SetAttractorV(xVec3* v) override;
    void SetRepellerV(xVec3* v) override;
    void SetArriverV(xVec3* v) override;

    virtual void CalculateForce(xVec3& force, zSteeringBasicDynamics& dyn, f32 dt);
    virtual void CalculateVelConstraints(xVec3& dv, zSteeringBasicDynamics& dyn, f32 dt);
    virtual void CalculatePosConstraints(xVec3& dp, zSteeringBasicDynamics& dyn, f32 dt);

    static void AddStaticTweaks();

    xEnt* GetRepellerEnt() const { return Repeller; }
    xEnt* GetArriverEnt() const { return Arriver; }
    const xVec3* GetArriverV() const { return ArriverV; }
    const zCompSteeringBasicParams* Params() const { return steeringParameters; }
    zNPCWalls* GetNPCWalls() const { return npcWalls; }
    void SetNPCWalls(zNPCWalls* w) { npcWalls = w; }
    const xVec3& GetWanderTarget() const { return m_vWanderTarget; }

    // The behaviours, each answering its force for this step.
    xVec3 GetWallAvoidenceForce(const zSteeringBasicDynamics& dyn);
    xVec3 GetSphereAvoidenceForce(const zSteeringBasicDynamics& dyn);
    xVec3 GetWanderForce(const zSteeringBasicDynamics& dyn, f32 dt);
    xVec3 GetSeekForce(const zSteeringBasicDynamics& dyn);
    xVec3 GetFleeForce(const zSteeringBasicDynamics& dyn);
    xVec3 GetArriveForce(const zSteeringBasicDynamics& dyn);
    xVec3 GetSweptSphereCollDPos(const zSteeringBasicDynamics& dyn);
    // The push away from one obstacle entity, added to `force`.
    static void SphereAvoidenceOf(const xEnt& e, const zSteeringBasicDynamics& dyn, const zCompSteeringBasicParams& p,
                                  xVec3& force);
    // Sums f x multiplier into total: false when the budget is used up.
    bool AccumulateForce(xVec3& total, xVec3& f, f32 multiplier, bool clamp) const;

private:
    void DrawForce(bool on, const zSteeringBasicDynamics& dyn, const xVec3& f, u8 r, u8 g, u8 b) const;

    const zCompSteeringBasicParams* steeringParameters = nullptr;
    xVec3 m_vWanderTarget = {0.0f, 0.0f, 0.0f};
    xEnt* Attractor = nullptr;
    xVec3* AttractorV = nullptr;
    xEnt* Repeller = nullptr;
    xVec3* RepellerV = nullptr;
    xEnt* Arriver = nullptr;
    xVec3* ArriverV = nullptr;
    zNPCWalls* npcWalls = nullptr;
};

// Between a local vector (x right, y up, z forward) and the world, for a
// unit horizontal heading h.
void ConvertLocalVectorToWorldVector(xVec3& out, const xVec3& local, const xVec3& h);
void ConvertWorldVectorToLocalVector(xVec3& out, const xVec3& world, const xVec3& h);

namespace zCompSteeringBasic_internal
{
// The development switches that draw each force.
struct RenderSwitches
{
    bool wall, sphere, wander, seek, flee, arrive;
};
RenderSwitches& Render();
} // namespace zCompSteeringBasic_internal

#endif
