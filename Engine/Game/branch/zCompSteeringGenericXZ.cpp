// The branch build's acceleration steering: a wall-avoidance term from the
// last look-ahead, seek and wander under a budget, gravity and ground
// friction as velocity constraints, and a swept circle that stops the NPC at
// the first wall within its look-ahead.

#ifdef X_BRANCH

#include "zCompSteeringGeneric.h"

#include "xDebug.h"
#include "xScene.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCWalls.h"
#include "zScene.h"

#include <cmath>

// Hands over the address of the live field, so the parameter block must stay where it is while the
// tweaks are in use. The steering type and the friction settings are not offered here.
void zCompSteeringGenericParams::AddTweaks(const char* prefix, const char* name)
{
    AddTweak(prefix, name, "__MaxAcc", &maxAcc, 0.0f, 100.0f);
    AddTweak(prefix, name, "__Max Speed", &maxSpeed, 0.0f, 100.0f);
    AddTweak(prefix, name, "__Turn Spring K", &turnSpringK, 0.0f, 100.0f);
    AddTweak(prefix, name, "_WallAvoidence On", &wallAvoidenceOn);
    AddTweak(prefix, name, "_SphereAvoidence On", &sphereAvoidenceOn);
    AddTweak(prefix, name, "_Wander On", &wanderOn);
    AddTweak(prefix, name, "_Gravity On", &gravityOn);
    AddTweak(prefix, name, "Avoidence Time", &avoidenceTime, 0.0f, 10.0f);
    AddTweak(prefix, name, "AvoidenceWall Ratio", &wallAvoidenceRatio, 0.0f, 10.0f);
    AddTweak(prefix, name, "AvoidenceSphere Ratio", &sphereAvoidenceRatio, 0.0f, 10.0f);
    AddTweak(prefix, name, "Wander Ratio", &wanderRatio, 0.0f, 10.0f);
    AddTweak(prefix, name, "Wander FOV", &wanderFOV, 0.0f, 1.0f);
    AddTweak(prefix, name, "Wander Jitter per Sec", &wanderJitterPerSec, 0.0f, 1000.0f);
}

namespace
{
// Lets a component with no parameter block of its own steer by the shared defaults. Read the
// parameters through this, since the pointer may be null.
const zCompSteeringGenericParams& ParamsOrDefault(const zCompSteeringGenericParams* p)
{
    return p ? *p : gDefaultSteeringGenericParams;
}
} // namespace

// Runs one frame of steering, and the order matters. Acceleration becomes velocity, velocity
// constraints correct it, and the position is moved before the wall test, which measures the step
// just taken from the old position to the new one. Facing comes last, so that it works from the
// frame's final movement. Without an entity or its frame nothing happens.
void zCompSteeringGeneric::ApplySteering(zICompNPCEntity* npcEnt, f32 dt)
{
    xASSERTMSG(npcEnt, "npcEnt");
    if (!npcEnt || !npcEnt->GetFrame())
    {
        return;
    }
    const zCompSteeringGenericParams& p = ParamsOrDefault(steeringParameters);
    zSteeringGenericDynamics dyn;
    dyn.Initialize(npcEnt);
    xVec3 acc = {0.0f, 0.0f, 0.0f};
    // The wall term in here reads the sweep left by the previous frame, because this frame's sweep
    // is made further down, after the move.
    CalculateAcc(acc, dyn, dt);
    npcEnt->ApplyAcc(acc);
    npcEnt->UpdateVelocity(p.maxSpeed, dt);
    xVec3 dv;
    if (CalculateVelConstraints(dv, dyn, dt))
    {
        npcEnt->ApplyVelConstraints(dv);
    }
    npcEnt->UpdatePosition(dt);
    xVec3 dp;
    f32 ratio = 1.0f;
    if (CalculatePosConstraints(dp, ratio, dyn, dt))
    {
        npcEnt->ApplyPosConstraints(dp, ratio);
    }
    xVec3 face;
    CalculateFacing(face, dyn, dt);
    npcEnt->TurnToFaceXZ(&face, dt, p.turnSpringK);
}

// Spends the maxAcc budget in order of importance: walls, then the main steering, then wander.
// When AccumulateVec returns true the remaining terms are skipped, so wander cannot take
// acceleration needed to keep off a wall.
void zCompSteeringGeneric::CalculateAcc(xVec3& acc, zSteeringGenericDynamics& dyn, f32 dt)
{
    const zCompSteeringGenericParams& p = ParamsOrDefault(steeringParameters);
    acc = {0.0f, 0.0f, 0.0f};
    f32 used = 0.0f;
    if (p.wallAvoidenceOn)
    {
        xVec3 wall;
        const f32 w = GetWallAvoidenceAcc(wall, dyn, dt);
        if (AccumulateVec(acc, used, p.maxAcc, wall, w))
        {
            return;
        }
    }
    xVec3 main = {0.0f, 0.0f, 0.0f};
    f32 w = 0.0f;
    if (p.steeringType == eSteeringType_Seek)
    {
        w = GetSeekAcc(main, dyn, dt);
    }
    else if (p.steeringType != eSteeringType_Turn)
    {
        // Turn adds no acceleration and is accepted silently. Other types are reported, then go on
        // with a zero term.
        xFAIL("This steering type is not implemented yet!");
    }
    if (AccumulateVec(acc, used, p.maxAcc, main, w))
    {
        return;
    }
    if (p.wanderOn)
    {
        xVec3 wander;
        const f32 w2 = GetWanderAcc(wander, dyn, dt);
        AccumulateVec(acc, used, p.maxAcc, wander, w2);
    }
}

f32 zCompSteeringGeneric::GetWallAvoidenceAcc(xVec3& acc, const zSteeringGenericDynamics&, f32)
{
    acc = {0.0f, 0.0f, 0.0f};
    // The distance test is written so that zero and NaN both fail it, which protects the division
    // below.
    if (!swCircle.hitSomething || !npcWalls || wallID < 0 || !(swCircle.dist > 0.0f))
    {
        return 0.0f;
    }
    const zCompSteeringGenericParams& p = ParamsOrDefault(steeringParameters);
    // The push grows as the wall nears. With maxAcc 30, a look-ahead of 10 and a wall at 2.5, it
    // is (1 - 0.25) * 30 = 22.5; at the full 10 it is zero.
    const f32 w = (1.0f - swCircle.curDist / swCircle.dist) * p.maxAcc;
    const xVec2& n = npcWalls->GetWallNormal(wallID);
    // Walls are flat on the ground plane, so the normal's second component goes into z.
    acc = {n.x * w, 0.0f, n.y * w};
    return w;
}

f32 zCompSteeringGeneric::GetSeekAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt)
{
    const zCompSteeringGenericParams& p = ParamsOrDefault(steeringParameters);
    acc = {0.0f, 0.0f, 0.0f};
    xVec3 desired = {0.0f, 0.0f, 0.0f};
    if (!SeekVelocity(desired, dyn, p.maxSpeed))
    {
        return 0.0f;
    }
    return GetVelCorrectionAcc(acc, desired, dyn, dt);
}

// Finds the acceleration that brings the present velocity to the desired one. Height is left out,
// so steering does not work against falling. The return value is the size of the velocity error,
// while acc carries the acceleration itself.
f32 zCompSteeringGeneric::GetVelCorrectionAcc(xVec3& acc, const xVec3& desired, const zSteeringGenericDynamics& dyn,
                                              f32 dt)
{
    const zCompSteeringGenericParams& p = ParamsOrDefault(steeringParameters);
    acc = {0.0f, 0.0f, 0.0f};
    const xVec3 d = {desired.x - dyn.vel->x, 0.0f, desired.z - dyn.vel->z};
    const f32 len = d.length();
    // Below this the direction is meaningless and the division by len would blow up.
    if (len < 0.00001f)
    {
        return 0.0f;
    }
    const f32 a = CorrectionAcc(len, dt, p.maxAcc);
    acc = {d.x / len * a, 0.0f, d.z / len * a};
    return len;
}

// Builds a change to add to the velocity, not a new velocity. False means there is nothing to
// apply.
bool zCompSteeringGeneric::CalculateVelConstraints(xVec3& v, zSteeringGenericDynamics& dyn, f32 dt)
{
    const zCompSteeringGenericParams& p = ParamsOrDefault(steeringParameters);
    v = {0.0f, 0.0f, 0.0f};
    bool changed = false;
    // Gravity needs both the NPC's own switch and the scene's flag.
    if (p.gravityOn && globals.sceneCur && (zSceneGetBase(globals.sceneCur)->flags & k_XSCENE_GRAVITY))
    {
        v.y = -0.05f * dt;
        changed = true;
    }
    if (p.frictionOn)
    {
        const f32 hx = dyn.oldVel->x;
        const f32 hz = dyn.oldVel->z;
        const f32 s = std::sqrt(hx * hx + hz * hz);
        if (s > 0.0f)
        {
            // A friction that is zero, negative or NaN stops the NPC outright and keeps the
            // division from being reached. Otherwise s / frictionK is the time to stand still: at
            // speed 2 with friction 10 that is 0.2 seconds. A shorter frame takes off 10 * dt, and
            // a longer one cancels the whole speed, so friction cannot push it backwards.
            if (!(p.frictionK > 0.0f) || dt > s / p.frictionK)
            {
                // It would stop within this frame.
                v.x = -hx;
                v.z = -hz;
            }
            else
            {
                v.x = -(hx / s) * p.frictionK * dt;
                v.z = -(hz / s) * p.frictionK * dt;
            }
            changed = true;
        }
    }
    return changed;
}

bool zCompSteeringGeneric::CalculatePosConstraints(xVec3& dPos, f32& ratio, zSteeringGenericDynamics& dyn, f32 dt)
{
    return GetSweptCircleCollDPos(dPos, ratio, dyn, dt);
}

// Sweeps the NPC's circle from its old position along its move. One sweep serves two ends: it cuts
// short a move that went through a wall, and it leaves swCircle and wallID for the next frame's
// wall avoidance.
bool zCompSteeringGeneric::GetSweptCircleCollDPos(xVec3& dPos, f32& ratio, const zSteeringGenericDynamics& dyn, f32 dt)
{
    const zCompSteeringGenericParams& p = ParamsOrDefault(steeringParameters);
    dPos = {0.0f, 0.0f, 0.0f};
    ratio = 1.0f;
    const xVec3 m = {dyn.pos->x - dyn.oldPos->x, dyn.pos->y - dyn.oldPos->y, dyn.pos->z - dyn.oldPos->z};
    const f32 L = m.length();
    // An NPC that has not moved has no direction of travel, so its heading is swept instead.
    const xVec3 dir = L < 0.00001f ? *dyn.heading : xVec3{m.x / L, m.y / L, m.z / L};
    // The look-ahead must outreach the frame's own move, or a wall could be crossed beyond the end
    // of the sweep. At speed 8 and a time of 0.5 it covers 4 units, against about 0.13 in a
    // sixtieth of a second.
    xASSERTMSG(dt < p.avoidenceTime, "dt<Params()->avoidenceTime");
    swCircle.PrepareXZ(*dyn.oldPos, dyn.boundRadius, dir, dyn.vel->length() * p.avoidenceTime);
    if (npcWalls)
    {
        npcWalls->IntersectsSweptCircle(swCircle, wallID);
    }
    else
    {
        // Clears an index from an earlier sweep, so that GetWallAvoidenceAcc does not look it up.
        wallID = -1;
    }
    // A hit beyond the step moves nothing now but still feeds avoidance. For a step of 0.4 with
    // the wall at 0.1, the NPC is put back by 0.3 and ratio is 0.25, the part of the step it
    // keeps.
    if (swCircle.hitSomething && swCircle.curDist < L)
    {
        const f32 back = -(L - swCircle.curDist);
        dPos = {dir.x * back, dir.y * back, dir.z * back};
        ratio = swCircle.curDist / L;
        return true;
    }
    return false;
}

// A facing target wins over the direction of travel, which lets an NPC turn on the spot. It is
// read through a pointer every frame, so a moving target is followed.
void zCompSteeringGeneric::CalculateFacing(xVec3& face, zSteeringGenericDynamics& dyn, f32)
{
    if (facingPos)
    {
        face = {facingPos->x - dyn.pos->x, 0.0f, facingPos->z - dyn.pos->z};
        return;
    }
    face = *dyn.vel;
}

#endif
