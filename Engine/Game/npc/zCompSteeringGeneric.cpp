/*
 * Turns steering parameters and a borrowed destination pointer into NPC motion. Without X_BRANCH,
 * ApplySteering runs the whole step: CalculateAcc gathers the seek and then the wander through
 * AccumulateVec, and the result passes through the entity's velocity, position and facing updates
 * in a fixed order. The wander direction is carried from step to step, so GetWanderAcc changes the
 * component as well as returning a value. A destination has to be set after Attached, which clears
 * it, and before the first seek.
 */
#include "zCompSteeringGeneric.h"
#include "zCompSteeringWalls.h"

#include "xDebug.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xRand.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCWalls.h"

#include <cfloat>
#include <cmath>

zCompSteeringGenericParams gDefaultSteeringGenericParams;

namespace
{
xVec3 operator*(const xVec3& a, f32 s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// Debug drawing switches. AddStaticTweaks hands out their addresses, so they need static storage
// and must outlive the tweak menu.
struct RenderSwitches
{
    bool wall, sphere, wander, dest, total;
};
RenderSwitches sRender = {};

// Draws the acceleration as a line at its true length, so one of size 5 shows as 5 world units.
// The start is raised 0.2 above the NPC's position. Without X_DEBUG the body only discards its
// arguments.
[[maybe_unused]] void DrawAcc(bool on, const zSteeringGenericDynamics& dyn, const xVec3& a, u8 r, u8 g, u8 b)
{
#ifdef X_DEBUG
    if (!on)
    {
        return;
    }
    const xVec3 start = {dyn.pos->x, dyn.pos->y + 0.2f, dyn.pos->z};
    const xVec3 end = {start.x + a.x, start.y + a.y, start.z + a.z};
    xDrawSetColor(r, g, b, 255);
    xDrawLine(&start, &end);
#else
    (void)on, (void)dyn, (void)a, (void)r, (void)g, (void)b;
#endif
}
} // namespace

void zCompSteeringGenericParams::SetDefaults()
{
    maxAcc = 10.0f;
    maxSpeed = 8.0f;
    turnSpringK = 10.0f;
    wallAvoidenceRatio = 1.0f;
    sphereAvoidenceRatio = 1.0f;
    wanderRatio = 0.5f;
    wanderFOV = 0.5f;
    wanderJitterPerSec = 10.0f;
    // The CalculateAcc in this file drives eSteeringType_Seek alone, so parameters must select
    // Seek before an NPC heads for its destination.
    steeringType = eSteeringType_Straight;
    wallAvoidenceOn = true;
    sphereAvoidenceOn = true;
    wanderOn = true;
    gravityOn = false;
#ifdef X_BRANCH
    gravity = 9.8f;
    avoidenceTime = 1.0f;
    frictionK = 10.0f;
    frictionOn = false;
#else
    wallFeelerLength = 2.0f;
    sphereAvoidenceRange = 2.0f;
    sphereAvoidenceBreakRatio = 0.0f;
#endif
}

void zCompSteeringGeneric::AddStaticTweaks()
{
    zCompParameters::AddTweaks("Components", "Steering Generic",
                               {{"renderWallAvoidenceForce", &sRender.wall},
                                {"renderSphereAvoidenceForce", &sRender.sphere},
                                {"renderWanderForce", &sRender.wander},
                                {"renderDestForce", &sRender.dest},
                                {"renderTotalForce", &sRender.total}});
}

void zCompSteeringGeneric::Attached()
{
    // Parameters set earlier are kept; the shared defaults only fill a null pointer.
    if (!steeringParameters)
    {
        steeringParameters = &gDefaultSteeringGenericParams;
    }
    // Pooled components are reused, so the wander direction, the walls and the destination are
    // reset here rather than carried over from an earlier owner.
    prevWanderDir = prevRandomizerDir = {0.0f, 0.0f, 1.0f};
    npcWalls = zCompSteeringFindNPCWalls(owner);
#ifdef X_BRANCH
    destination = facingPos = nullptr;
    swCircle.PrepareXZ(xVec3{0.0f, 0.0f, 0.0f}, 0.0f, xVec3{1.0f, 0.0f, 0.0f}, 0.0f);
    wallID = -1;
#else
    destination = facing = nullptr;
#endif
}

bool zCompSteeringGeneric::SystemEvent(xBase*, xBase*, u32 event, const f32*, xBase* widget, u32)
{
    return zCompSteeringSwitchNPCWalls(event, widget, npcWalls);
}

#ifndef X_BRANCH
// Both constraint steps are virtual and run straight after the update they correct: velocity is
// constrained before it moves the NPC, and position after the move. Swapping them would let an
// uncorrected velocity reach UpdatePosition.
void zCompSteeringGeneric::ApplySteering(zICompNPCEntity* npcEnt, f32 dt)
{
    xASSERTMSG(npcEnt, "npcEnt");
    if (!npcEnt || !npcEnt->GetFrame())
    {
        return;
    }
    // SetParameters stores whatever pointer it is given, null included, hence the fallback at each
    // use.
    const zCompSteeringGenericParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringGenericParams;
    zSteeringGenericDynamics dyn;
    dyn.Initialize(npcEnt);
    xVec3 acc = {0.0f, 0.0f, 0.0f};
    CalculateAcc(acc, dyn, dt);
    npcEnt->ApplyAcc(acc);
    npcEnt->UpdateVelocity(p.maxSpeed, dt);
    xVec3 dv;
    CalculateVelConstraints(dv, dyn, dt);
    npcEnt->ApplyVelConstraints(dv);
    npcEnt->UpdatePosition(dt);
    xVec3 dp;
    CalculatePosConstraints(dp, dyn, dt);
    npcEnt->ApplyPosConstraints(dp);
    xVec3 face;
    CalculateFacing(face, dyn, dt);
    npcEnt->TurnToFaceXZ(&face, dt, p.turnSpringK);
    DrawAcc(sRender.total, dyn, acc, 255, 255, 255);
}

// An override must write dv in full, because ApplySteering passes a vector it has not set and
// applies the result unconditionally. The same holds for dp and face below.
void zCompSteeringGeneric::CalculateVelConstraints(xVec3& dv, zSteeringGenericDynamics&, f32)
{
    dv = {0.0f, 0.0f, 0.0f};
}

void zCompSteeringGeneric::CalculatePosConstraints(xVec3& dp, zSteeringGenericDynamics&, f32)
{
    dp = {0.0f, 0.0f, 0.0f};
}

void zCompSteeringGeneric::CalculateFacing(xVec3& face, zSteeringGenericDynamics& dyn, f32)
{
    face = *dyn.vel;
}
#endif

// Takes v whole while it fits and scales the one that overflows. With budget 10, used 6 and w 8, v
// is scaled by (10 - 6) / 8 = 0.5 and used becomes 10. Earlier calls therefore have priority. A
// weight that fills the budget exactly returns false, and the next call reports it full.
bool zCompSteeringGeneric::AccumulateVec(xVec3& acc, f32& used, f32 budget, const xVec3& v, f32 w)
{
    if (used + 0.00001f > budget)
    {
        return true;
    }
    // A negligible weight adds nothing, which also keeps the division below away from zero.
    if (w < 0.00001f)
    {
        return false;
    }
    if (used + w > budget)
    {
        acc += v * ((budget - used) / w);
        used = budget;
        return true;
    }
    acc += v;
    used += w;
    return false;
}

f32 zCompSteeringGeneric::CorrectionAcc(f32 error, f32 dt, f32 maxAcc)
{
    // A step of almost no length would divide by zero; FLT_MAX is then cut to maxAcc. With maxAcc
    // 10 and dt 0.1, an error of 0.5 gives 5, while an error of 2 gives 20 and is cut to 10.
    f32 a = dt < 0.00001f ? FLT_MAX : error / dt;
    if (a > maxAcc)
    {
        a = maxAcc;
    }
    return a;
}

#ifndef X_BRANCH
void zCompSteeringGeneric::CalculateAcc(xVec3& acc, zSteeringGenericDynamics& dyn, f32 dt)
{
    const zCompSteeringGenericParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringGenericParams;
    acc = {0.0f, 0.0f, 0.0f};
    f32 used = 0.0f;
    xVec3 seek = {0.0f, 0.0f, 0.0f};
    f32 w = 0.0f;
    if (p.steeringType == eSteeringType_Seek)
    {
        w = GetSeekAcc(seek, dyn, dt);
    }
    else
    {
        xFAIL("This steering type is not implemented yet!");
    }
    DrawAcc(sRender.dest, dyn, seek, 0, 0, 255);
    // Seek goes first, so when it uses up the budget the wander is not even computed and
    // prevWanderDir stays as it was.
    if (AccumulateVec(acc, used, p.maxAcc, seek, w))
    {
        return;
    }
    if (p.wanderOn)
    {
        xVec3 wander;
        const f32 w2 = GetWanderAcc(wander, dyn, dt);
        DrawAcc(sRender.wander, dyn, wander, 0, 255, 0);
        AccumulateVec(acc, used, p.maxAcc, wander, w2);
    }
}

f32 zCompSteeringGeneric::GetSeekAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt)
{
    const zCompSteeringGenericParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringGenericParams;
    acc = {0.0f, 0.0f, 0.0f};
    xVec3 desired = {0.0f, 0.0f, 0.0f};
    if (!SeekVelocity(desired, dyn, p.maxSpeed))
    {
        return 0.0f;
    }
    // Only the horizontal error is corrected; vertical speed is left alone.
    xVec3 dv = {desired.x - dyn.vel->x, 0.0f, desired.z - dyn.vel->z};
    const f32 L = dv.length();
    // Already at the wanted velocity: leaving here avoids dividing by a zero L.
    if (L < 0.00001f)
    {
        return 0.0f;
    }
    const f32 a = CorrectionAcc(L, dt, p.maxAcc);
    acc = dv * (a / L);
    return L;
}
#endif

bool zCompSteeringGeneric::SeekVelocity(xVec3& desired, const zSteeringGenericDynamics& dyn, f32 speed) const
{
    xASSERTMSG(destination, "destination");
    if (!destination)
    {
        return false;
    }
    // The direction is normalized in three dimensions, so height takes its share of the speed: an
    // offset of (3, 4, 0) at speed 8 gives (4.8, 6.4, 0).
    desired = {destination->x - dyn.pos->x, destination->y - dyn.pos->y, destination->z - dyn.pos->z};
    // On the destination there is no direction to seek: the wanted
    // velocity is zero rather than a full-speed step forward.
    desired.safe_normalize(g_O3);
    desired *= speed;
    return true;
}

f32 zCompSteeringGeneric::GetWanderAcc(xVec3& acc, const zSteeringGenericDynamics& dyn, f32 dt)
{
    const zCompSteeringGenericParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringGenericParams;
    const f32 jitter = p.wanderJitterPerSec * dt;
    const f32 u1 = xrand_RandomFloatRange(-1.0f, 1.0f);
    const f32 u2 = xrand_RandomFloatRange(-1.0f, 1.0f);
    prevWanderDir.x += u1 * jitter;
    prevWanderDir.z += u2 * jitter;
    prevWanderDir.safe_normalize(g_Z3);
    const f32 m = p.maxAcc * p.wanderRatio;
    xVec3 local = prevWanderDir * (m * p.wanderFOV);
    local.z += m;
    zNPCHelper::RotateLocalToWorld(acc, local, *dyn.heading);
    return acc.length();
}
