/*
 * Steers one NPC for one step: ApplySteering takes pointers to the motion values in the entity's
 * frame, sums the behaviour forces in CalculateForce, and has the entity turn that sum into
 * velocity and position, with a correction after each of the two. The behaviours run in order of
 * priority under one force limit, so a strong early force leaves the later ones out for that step.
 * What lasts between steps is the wander target, the three steering targets, the wall set and the
 * parameter pointer. Without parameters, the shared default set is used.
 */
#include "zCompSteeringBasic.h"
#include "zCompSteeringWalls.h"

#include "xBound.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xMath.h"
#include "xModel.h"
#include "xQuickCull.h"
#include "xRand.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"
#include "zNPCWalls.h"
#include "zScene.h"

#include <cmath>

// The constructor runs SetDefaults, so this set holds usable values without further setup. An edit
// to it reaches every component that was given no parameters of its own.
zCompSteeringBasicParams gDefaultSteeringBasicParams;

namespace
{
// Called only by the debug drawing in DrawForce. Without X_DEBUG nothing uses it, and the
// attribute keeps the compiler from warning about that.
[[maybe_unused]] xVec3 operator+(const xVec3& a, const xVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
xVec3 operator-(const xVec3& a, const xVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
xVec3 operator*(const xVec3& a, f32 s)
{
    return {a.x * s, a.y * s, a.z * s};
}

// The three wall feelers: ahead, ahead right, ahead left.
const xVec3 LocalFeeler[3] = {{0.0f, 0.0f, 1.0f}, {0.707106f, 0.0f, 0.707106f}, {-0.707106f, 0.0f, 0.707106f}};

// One set of switches shared by all components of this class, all off at the start.
zCompSteeringBasic_internal::RenderSwitches sRender = {};

// The position of the entity's frame; null for an entity without one.
xVec3* FramePos(xEnt* e)
{
    return (e && e->frame) ? &e->frame->mat.pos : nullptr;
}

// A null entity counts as not magnetic. Seek, flee and arrive ask this when their check-usage
// parameter is on, and give no force when the answer is false.
bool IsMagnetic(const xEnt* e)
{
    return e && (e->moreFlags & XENT_MORE_FLAGS_MAGNETIC) != 0;
}
} // namespace

zCompSteeringBasic_internal::RenderSwitches& zCompSteeringBasic_internal::Render()
{
    return sRender;
}

// Rotates about the vertical axis and passes y through. With h = (1, 0, 0), local forward (0, 0,
// 1) becomes (1, 0, 0) and local right (1, 0, 0) becomes (0, 0, -1). out may be the same vector as
// local.
void ConvertLocalVectorToWorldVector(xVec3& out, const xVec3& local, const xVec3& h)
{
    const xVec3 l = local;
    out = {h.z * l.x + h.x * l.z, l.y, h.z * l.z - h.x * l.x};
}

// The inverse of ConvertLocalVectorToWorldVector for the same h: with h = (1, 0, 0), world (1, 0,
// 0) comes back as (0, 0, 1), straight ahead. SphereAvoidenceOf goes into local space with this
// one and out again with the other, so the two must keep the same axes.
void ConvertWorldVectorToLocalVector(xVec3& out, const xVec3& world, const xVec3& h)
{
    const xVec3 w = world;
    out = {h.z * w.x - h.x * w.z, w.y, h.z * w.z + h.x * w.x};
}

// ---------------------------------------------------------------------------
// Parameters

void zCompSteeringBasicParams::SetDefaults()
{
    // A virtual call made in a base class constructor stays in the base class. A derived parameter
    // class therefore gets its own defaults only when its own code calls its SetDefaults.
    maxForce = 20.0f;
    maxSpeed = 8.0f;
    turnSpringK = 10.0f;
    mass = 1.0f;
    wallAvoidenceMultiplier = 1.0f;
    wallAvoidenceForceMax = 40.0f;
    wallFeelerLength = 2.0f;
    sphereAvoidenceMultiplier = 10.0f;
    sphereAvoidenceRange = 2.0f;
    sphereAvoidenceBreakRatio = 0.0f;
    wanderMultiplier = 1.0f;
    wanderJitterPerSec = 20.0f;
    wanderRadius = 2.2f;
    wanderDist = 3.0f;
    seekMultiplier = 1.0f;
    seekRadius = 500.0f;
    fleeMultiplier = 1.0f;
    fleeRadius = 500.0f;
    arriveMultiplier = 2.0f;
    arriveRadius = 500.0f;
    // Both look pointers are read anew in each step, so a moving target needs no new parameters. A
    // look flag without its pointer has no effect.
    lookPosition = nullptr;
    lookDirection = nullptr;
    frictionK = 1.0f;
    wallAvoidenceOn = true;
    sphereAvoidenceOn = true;
    wanderOn = true;
    seekOn = true;
    fleeOn = true;
    arriveOn = true;
    gravityOn = false;
    frictionOn = false;
    seekCheckObjectUsage = false;
    fleeCheckObjectUsage = false;
    arriveCheckObjectUsage = false;
    lookAtPosition = false;
    lookAtDirection = false;
}

// Passes the addresses of this object's own fields, so an edit acts on every component that points
// to this set. The seek and flee fields appear under the names Attractor and Repeller. Friction,
// the turn spring and the look settings have no entry here.
void zCompSteeringBasicParams::AddTweaks(const char* prefix)
{
    const char* g = "Steering";
    AddTweak(prefix, g, "__Max Force", &maxForce, 0.0f, 100.0f);
    AddTweak(prefix, g, "__Max Speed", &maxSpeed, 0.0f, 100.0f);
    // The range stops short of zero: a smaller mass gives a larger acceleration, but at zero
    // ApplySteering falls back to a mass of 1.
    AddTweak(prefix, g, "__Mass", &mass, 0.00001f, 1000.0f);
    AddTweak(prefix, g, "_WallAvoidence On", &wallAvoidenceOn);
    AddTweak(prefix, g, "_SphereAvoidence On", &sphereAvoidenceOn);
    AddTweak(prefix, g, "_Wander On", &wanderOn);
    AddTweak(prefix, g, "_Attractor On", &seekOn);
    AddTweak(prefix, g, "_Repeller On", &fleeOn);
    AddTweak(prefix, g, "_Arrive On", &arriveOn);
    AddTweak(prefix, g, "_Gravity On", &gravityOn);
    AddTweak(prefix, g, "WallAvoidence Multiplier", &wallAvoidenceMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "WallAvoidence Max Force", &wallAvoidenceForceMax, 0.0f, 100.0f);
    AddTweak(prefix, g, "WallAvoidence Feeler Length", &wallFeelerLength, 0.0f, 100.0f);
    AddTweak(prefix, g, "SphereAvoidence Multiplier", &sphereAvoidenceMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "SphereAvoidence Range", &sphereAvoidenceRange, 0.0f, 100.0f);
    AddTweak(prefix, g, "SphereAvoidence Break Ratio", &sphereAvoidenceBreakRatio, 0.0f, 10.0f);
    AddTweak(prefix, g, "Wander Multiplier", &wanderMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "Wander Jitter per Sec", &wanderJitterPerSec, 0.0f, 1000.0f);
    AddTweak(prefix, g, "Wander Jitter Circle Radius", &wanderRadius, 0.0f, 100.0f);
    AddTweak(prefix, g, "Wander Jitter Circle Dist.", &wanderDist, 0.0f, 100.0f);
    AddTweak(prefix, g, "Attractor Multiplier", &seekMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "Attractor Radius", &seekRadius, 0.0f, 1000.0f);
    AddTweak(prefix, g, "Attractor Check Object Usage", &seekCheckObjectUsage);
    AddTweak(prefix, g, "Repeller Multiplier", &fleeMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "Repeller Radius", &fleeRadius, 0.0f, 1000.0f);
    AddTweak(prefix, g, "Repeller Check Object Usage", &fleeCheckObjectUsage);
    AddTweak(prefix, g, "Arrive Multiplier", &arriveMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "Arrive Radius", &arriveRadius, 0.0f, 1000.0f);
    AddTweak(prefix, g, "Arrive Check Object Usage", &arriveCheckObjectUsage);
}

// Except for the radius, this stores addresses inside the entity's frame, not copies, so later
// reads see what the step has changed by then. The frame must exist; ApplySteering checks that
// first. The pointers are good only as long as the frame is, which is why the view is built anew
// in each step.
void zSteeringBasicDynamics::Initialize(zICompNPCEntity* npcEnt)
{
    const xEntFrame* f = npcEnt->GetFrame();
    oldPos = &f->oldmat.pos;
    pos = &f->mat.pos;
    oldVel = &f->oldvel;
    vel = &f->vel;
    heading = &f->mat.at;
    boundRadius = npcEnt->bound.sph.r;
}

// ---------------------------------------------------------------------------
// Component

void zCompSteeringBasic::AddStaticTweaks()
{
    zCompParameters::AddTweaks("Components", "Steering Basic",
                               {{"renderWallAvoidenceForce", &sRender.wall},
                                {"renderSphereAvoidenceForce", &sRender.sphere},
                                {"renderWanderForce", &sRender.wander},
                                {"renderSeekForce", &sRender.seek},
                                {"renderFleeForce", &sRender.flee},
                                {"renderArriveForce", &sRender.arrive}});
}

// Clears all targets, so attractor, repeller and arriver have to be set after this call.
// Parameters given earlier are kept.
void zCompSteeringBasic::Attached()
{
    if (!steeringParameters)
    {
        steeringParameters = &gDefaultSteeringBasicParams;
    }
    // Starts straight ahead on the wander circle. If parameters with another radius arrive later,
    // GetWanderForce rescales the target at its next call.
    m_vWanderTarget = {0.0f, 0.0f, steeringParameters->wanderRadius};
    Attractor = Repeller = Arriver = nullptr;
    AttractorV = RepellerV = ArriverV = nullptr;
    // May be null: the wall force and the position correction are then zero.
    npcWalls = zCompSteeringFindNPCWalls(owner);
}

// Keeps the pointer without taking ownership, so the set must outlive its use here. The cast is
// unchecked: the object has to be a zCompSteeringBasicParams or derived from it. Null is accepted
// and means the default set.
void zCompSteeringBasic::SetParameters(const zCompParameters* params)
{
    steeringParameters = static_cast<const zCompSteeringBasicParams*>(params);
}

bool zCompSteeringBasic::SystemEvent(xBase*, xBase*, u32 event, const f32*, xBase* widget, u32)
{
    return zCompSteeringSwitchNPCWalls(event, widget, npcWalls);
}

// Entity and point exclude each other. The point must be cleared because GetSeekForce stores the
// address of the entity's position in it; left alone, it would go on pointing into the former
// entity's frame. Passing null therefore ends seeking altogether.
void zCompSteeringBasic::SetAttractor(xEnt* e)
{
    Attractor = e;
    AttractorV = nullptr;
}
void zCompSteeringBasic::SetRepeller(xEnt* e)
{
    Repeller = e;
    RepellerV = nullptr;
}
void zCompSteeringBasic::SetArriver(xEnt* e)
{
    Arriver = e;
    ArriverV = nullptr;
}
// The vector is not copied but read in each step, so it must stay valid until it is replaced. The
// entity is cleared because it takes precedence and would overwrite the point at the next step.
void zCompSteeringBasic::SetAttractorV(xVec3* v)
{
    AttractorV = v;
    Attractor = nullptr;
}
void zCompSteeringBasic::SetRepellerV(xVec3* v)
{
    RepellerV = v;
    Repeller = nullptr;
}
void zCompSteeringBasic::SetArriverV(xVec3* v)
{
    ArriverV = v;
    Arriver = nullptr;
}

// The order matters: forces become velocity, velocity becomes position, and each correction needs
// the result of the stage before it. An entity without a frame is left untouched.
void zCompSteeringBasic::ApplySteering(zICompNPCEntity* npcEnt, f32 dt)
{
    xASSERTMSG(npcEnt, "npcEnt");
    if (!npcEnt || !npcEnt->GetFrame())
    {
        return;
    }
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    zSteeringBasicDynamics dyn;
    dyn.Initialize(npcEnt);
    xVec3 force = {0.0f, 0.0f, 0.0f};
    CalculateForce(force, dyn, dt);
    // A mass of zero or less counts as 1, which avoids the division by zero.
    const f32 invMass = p.mass > 0.0f ? 1.0f / p.mass : 1.0f;
    npcEnt->ApplyAcc(force * invMass);
    npcEnt->UpdateVelocity(p.maxSpeed, dt);
    xVec3 dv;
    // Gravity and friction enter here, after the forces, so neither the force limit nor the mass
    // applies to them.
    CalculateVelConstraints(dv, dyn, dt);
    npcEnt->ApplyVelConstraints(dv);
    npcEnt->UpdatePosition(dt);
    xVec3 dp;
    // Must follow UpdatePosition: the wall test compares the old position with the new one, both
    // read through dyn.
    CalculatePosConstraints(dp, dyn, dt);
    npcEnt->ApplyPosConstraints(dp);
    // A point wins over a direction. If a flag is on but its pointer is null, the next choice is
    // tried, down to facing the direction of motion.
    if (p.lookAtPosition && p.lookPosition)
    {
        const xVec3 d = *p.lookPosition - npcEnt->GetPosition();
        npcEnt->TurnToFaceXZ(&d, dt, p.turnSpringK);
    }
    else if (p.lookAtDirection && p.lookDirection)
    {
        npcEnt->TurnToFaceXZ(p.lookDirection, dt, p.turnSpringK);
    }
    else
    {
        npcEnt->TurnToVelocityXZ(dt, p.turnSpringK);
    }
}

// Returns false once the total is longer than maxForce; exactly maxForce still leaves room. With a
// limit of 20 and a total of length 25, clamp scales the total by 0.8 back to 20, keeping its
// direction. Without clamp it stays at 25.
bool zCompSteeringBasic::AccumulateForce(xVec3& total, xVec3& f, f32 multiplier, bool clamp) const
{
    const f32 maxForce = steeringParameters ? steeringParameters->maxForce : gDefaultSteeringBasicParams.maxForce;
    // Scales the caller's vector in place, so the force drawn afterwards includes its multiplier.
    f *= multiplier;
    total += f;
    const f32 l2 = total.length2();
    if (l2 > maxForce * maxForce)
    {
        if (clamp && l2 > 0.0f)
        {
            total *= maxForce / std::sqrt(l2);
        }
        return false;
    }
    return true;
}

void zCompSteeringBasic::DrawForce(bool on, const zSteeringBasicDynamics& dyn, const xVec3& f, u8 r, u8 g, u8 b) const
{
#ifdef X_DEBUG
    if (!on)
    {
        return;
    }
    const xVec3 start = {dyn.pos->x, dyn.pos->y + 0.2f, dyn.pos->z};
    const xVec3 end = start + f;
    xDrawSetColor(r, g, b, 255);
    xDrawLine(&start, &end);
#else
    (void)on, (void)dyn, (void)f, (void)r, (void)g, (void)b;
#endif
}

// Stops at the first behaviour that exceeds the limit. With maxForce 20, a wall force of 12 plus a
// wander force of 10 in the same direction gives 22, which is cut to 20, and seek, flee and arrive
// are skipped for this step. Moving a block changes which behaviour wins.
void zCompSteeringBasic::CalculateForce(xVec3& total, zSteeringBasicDynamics& dyn, f32 dt)
{
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    total = {0.0f, 0.0f, 0.0f};
    xVec3 f;
    if (p.wallAvoidenceOn)
    {
        f = GetWallAvoidenceForce(dyn);
        // Both avoidance forces are added without clamping, so they may exceed maxForce and reach
        // the entity at full strength.
        const bool more = AccumulateForce(total, f, p.wallAvoidenceMultiplier, false);
        DrawForce(sRender.wall, dyn, f, 255, 255, 255);
        if (!more)
        {
            return;
        }
    }
    if (p.sphereAvoidenceOn)
    {
        f = GetSphereAvoidenceForce(dyn);
        const bool more = AccumulateForce(total, f, p.sphereAvoidenceMultiplier, false);
        DrawForce(sRender.sphere, dyn, f, 255, 255, 0);
        if (!more)
        {
            return;
        }
    }
    // An NPC with somewhere to arrive does not wander. GetArriveForce clears the target on
    // arrival, so wandering resumes in the next step.
    if (p.wanderOn && !Arriver && !ArriverV)
    {
        f = GetWanderForce(dyn, dt);
        const bool more = AccumulateForce(total, f, p.wanderMultiplier, true);
        DrawForce(sRender.wander, dyn, f, 0, 255, 0);
        if (!more)
        {
            return;
        }
    }
    if (p.seekOn)
    {
        f = GetSeekForce(dyn);
        const bool more = AccumulateForce(total, f, p.seekMultiplier, true);
        DrawForce(sRender.seek, dyn, f, 0, 0, 255);
        if (!more)
        {
            return;
        }
    }
    if (p.fleeOn)
    {
        f = GetFleeForce(dyn);
        const bool more = AccumulateForce(total, f, p.fleeMultiplier, true);
        DrawForce(sRender.flee, dyn, f, 255, 0, 0);
        if (!more)
        {
            return;
        }
    }
    if (p.arriveOn)
    {
        f = GetArriveForce(dyn);
        // The result is ignored because no behaviour follows.
        AccumulateForce(total, f, p.arriveMultiplier, true);
        DrawForce(sRender.arrive, dyn, f, 255, 255, 0);
    }
}

// Averages the push of the feelers that hit, so touching a wall with two feelers does not double
// the force. Without walls or hits the result is zero.
xVec3 zCompSteeringBasic::GetWallAvoidenceForce(const zSteeringBasicDynamics& dyn)
{
    xVec3 sum = {0.0f, 0.0f, 0.0f};
    if (!npcWalls)
    {
        return sum;
    }
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    s32 hits = 0;
    for (const xVec3& local : LocalFeeler)
    {
        xVec3 feeler;
        ConvertLocalVectorToWorldVector(feeler, local, *dyn.heading);
        feeler *= p.wallFeelerLength;
        f32 t;
        xVec3 point, normal;
        if (npcWalls->Intersects(*dyn.pos, feeler, t, point, normal))
        {
            // t is the fraction of the feeler in front of the wall, so the push grows as the wall
            // comes nearer. With a maximum of 40, a hit at t = 0.25 pushes with 30 along the
            // normal, and one at t = 1 with nothing.
            sum += normal * ((1.0f - t) * p.wallAvoidenceForceMax);
            hits++;
        }
    }
    if (hits > 0)
    {
        sum *= 1.0f / f32(hits);
    }
    return sum;
}

// Works in the NPC's local space, where the sign of x tells the side and the sign of z tells ahead
// from behind. The push is sideways, away from the obstacle, and stronger the more the two overlap
// in x and the nearer the obstacle is in z.
void zCompSteeringBasic::SphereAvoidenceOf(const xEnt& e, const zSteeringBasicDynamics& dyn,
                                           const zCompSteeringBasicParams& p, xVec3& force)
{
    if (!(e.flags & 0x40) || !e.model || !e.model->Data)
    {
        return;
    }
    const xSphere* ms = xModelGetLocalSBound(e.model);
    f32 r = ms ? ms->r : 0.0f;
    if (e.frame)
    {
        // The model's sphere is in model space; the length of the frame's at axis supplies the
        // scale.
        r *= e.frame->mat.at.length();
    }
    // An obstacle without size is no obstacle (the push divides by it).
    if (!(r > 0.0f))
    {
        return;
    }
    xVec3 L;
    ConvertWorldVectorToLocalVector(L, e.bound.sph.center - *dyn.pos, *dyn.heading);
    const f32 reach = dyn.boundRadius + r;
    const f32 window = p.sphereAvoidenceRange + r;
    // Keeps obstacles from r behind the NPC to window ahead of it that lie within reach sideways
    // and in height. Past this test both factors below stay in their ranges.
    if (L.z < -r || L.z > window || std::fabs(L.y) > reach || std::fabs(L.x) > reach)
    {
        return;
    }
    xVec3 F;
    // The overlap, signed away from the obstacle. With a reach of 1.5, an obstacle 0.5 to the
    // right gives -1, a push to the left. One exactly in line also pushes left, by the full reach.
    F.x = L.x < 0.0f ? reach - std::fabs(L.x) : std::fabs(L.x) - reach;
    F.y = 0.0f;
    f32 k;
    if (L.z < 0.0f)
    {
        // Falls from 2 beside the NPC to 1 at r behind it. The branch for obstacles ahead also
        // gives 2 at z = 0, so the force does not jump as an obstacle is passed. Ahead, with a
        // window of 3 and z = 1.5, k is 1.5.
        k = 1.0f + (r + L.z) / r;
        F.z = p.sphereAvoidenceBreakRatio;
    }
    else
    {
        k = 1.0f + (window - L.z) / window;
        // Brakes before an obstacle; the other branch speeds the NPC up once it is past. The
        // default ratio of 0 leaves the push purely sideways.
        F.z = -p.sphereAvoidenceBreakRatio;
    }
    xVec3 w;
    ConvertLocalVectorToWorldVector(w, F * k, *dyn.heading);
    force += w;
}

xVec3 zCompSteeringBasic::GetSphereAvoidenceForce(const zSteeringBasicDynamics& dyn)
{
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    xVec3 force = {0.0f, 0.0f, 0.0f};
    xBound query{};
    query.type = k_XBOUNDTYPE_SPHERE;
    query.sph.center = *dyn.pos;
    query.sph.r = p.sphereAvoidenceRange;
    xQuickCullForSphere(&query.qcd, &query.sph);
    auto cb = [&](xEnt& e) {
        SphereAvoidenceOf(e, dyn, p, force);
        return true;
    };
    // Both grids add into the same force, which is a sum and not an average: several obstacles
    // push harder than one.
    xGridCheckBound(colls_grid, query, query.qcd, cb);
    xGridCheckBound(colls_oso_grid, query, query.qcd, cb);
    return force;
}

// Moves a point at random along a circle that lies ahead of the NPC and steers towards it. The
// point is kept between calls, so the direction drifts instead of jumping. Each call changes that
// state.
xVec3 zCompSteeringBasic::GetWanderForce(const zSteeringBasicDynamics& dyn, f32 dt)
{
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    // Scaled by dt, so the largest shift per axis follows the step length: 20 per second over 0.05
    // seconds gives at most 1.
    const f32 jitter = p.wanderJitterPerSec * dt;
    const f32 u1 = xrand_RandomFloatRange(-1.0f, 1.0f);
    const f32 u2 = xrand_RandomFloatRange(-1.0f, 1.0f);
    m_vWanderTarget.x += u1 * jitter;
    m_vWanderTarget.z += u2 * jitter;
    const f32 l = m_vWanderTarget.length();
    if (l > 0.0f)
    {
        // Puts the shifted point back on the circle. A point exactly at the centre has no
        // direction and restarts straight ahead.
        m_vWanderTarget *= p.wanderRadius / l;
    }
    else
    {
        m_vWanderTarget = {0.0f, 0.0f, p.wanderRadius};
    }
    // With the defaults the circle has radius 2.2 and its centre is 3 ahead, so local z stays
    // between 0.8 and 5.2 and wandering never steers backwards.
    const xVec3 local = {m_vWanderTarget.x, m_vWanderTarget.y, m_vWanderTarget.z + p.wanderDist};
    xVec3 f;
    ConvertLocalVectorToWorldVector(f, local, *dyn.heading);
    return f;
}

namespace
{
// The force towards (toward) or away from a target point within radius.
xVec3 SeekOrFlee(const zSteeringBasicDynamics& dyn, const zCompSteeringBasicParams& p, xEnt* ent, xVec3*& point,
                 bool checkUsage, f32 radius, bool toward)
{
    const xVec3 zero = {0.0f, 0.0f, 0.0f};
    if (ent)
    {
        if (checkUsage && !IsMagnetic(ent))
        {
            return zero;
        }
        xVec3* pos = FramePos(ent);
        if (!pos)
        {
            return zero;
        }
        // point refers to the component's own member, so this replaces AttractorV or RepellerV
        // with the address of the entity's position.
        point = pos;
    }
    if (!point)
    {
        return zero;
    }
    const xVec3 d = toward ? *point - *dyn.pos : *dyn.pos - *point;
    const f32 l2 = d.length2();
    // The distance includes height. A target at or beyond the radius gives no force, and neither
    // does one at the NPC's own position, where the division below would fail.
    if (l2 >= radius * radius || l2 <= 0.0f)
    {
        return zero;
    }
    // Desired velocity minus current velocity: with maxSpeed 8, a target straight ahead and a
    // speed of 3 towards it, the force is 5. At full speed on course it is zero.
    xVec3 f = d * (p.maxSpeed / std::sqrt(l2)) - *dyn.vel;
    f.y = 0.0f;
    return f;
}
} // namespace

xVec3 zCompSteeringBasic::GetSeekForce(const zSteeringBasicDynamics& dyn)
{
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    return SeekOrFlee(dyn, p, Attractor, AttractorV, p.seekCheckObjectUsage, p.seekRadius, true);
}

xVec3 zCompSteeringBasic::GetFleeForce(const zSteeringBasicDynamics& dyn)
{
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    return SeekOrFlee(dyn, p, Repeller, RepellerV, p.fleeCheckObjectUsage, p.fleeRadius, false);
}

// Unlike seek, the desired velocity is the remaining distance itself, so the NPC slows down as it
// gets closer. Distances are horizontal here.
xVec3 zCompSteeringBasic::GetArriveForce(const zSteeringBasicDynamics& dyn)
{
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    const xVec3 zero = {0.0f, 0.0f, 0.0f};
    if (Arriver)
    {
        if (p.arriveCheckObjectUsage && !IsMagnetic(Arriver))
        {
            return zero;
        }
        xVec3* pos = FramePos(Arriver);
        if (!pos)
        {
            return zero;
        }
        ArriverV = pos;
    }
    if (!ArriverV)
    {
        return zero;
    }
    xVec3 d = *ArriverV - *dyn.pos;
    d.y = 0.0f;
    const f32 l2 = d.length2();
    if (l2 >= p.arriveRadius * p.arriveRadius)
    {
        return zero;
    }
    // Within its own bound radius the NPC has arrived. Both members are cleared, so GetArriverEnt
    // and GetArriverV then return null and the target must be set again for another trip.
    if (l2 <= dyn.boundRadius * dyn.boundRadius)
    {
        Arriver = nullptr;
        ArriverV = nullptr;
        return zero;
    }
    // Six away at a speed of 2 gives a force of 4 forwards; one away at the same speed gives 1
    // backwards, which brakes.
    xVec3 f = d - *dyn.vel;
    f.y = 0.0f;
    return f;
}

void zCompSteeringBasic::CalculateVelConstraints(xVec3& dv, zSteeringBasicDynamics& dyn, f32 dt)
{
    const zCompSteeringBasicParams& p = steeringParameters ? *steeringParameters : gDefaultSteeringBasicParams;
    dv = {0.0f, 0.0f, 0.0f};
    if (p.gravityOn && globals.sceneCur && (globals.sceneCur->flags & 1))
    {
        dv.y -= 0.05f * dt;
    }
    if (p.frictionOn)
    {
        const xVec3 v = {dyn.oldVel->x, 0.0f, dyn.oldVel->z};
        const f32 l = v.length();
        if (l > 0.0f)
        {
            const f32 k = p.frictionK;
            // Friction would use up the whole speed within this step, so exactly that speed is
            // removed; the normal formula would push the NPC backwards. With frictionK 1 and dt
            // 0.02, a speed of 0.01 is cancelled, while a speed of 2 loses 0.02. Testing k first
            // avoids a division by zero.
            if (k > 0.0f && l / k < dt)
            {
                dv.x = -v.x;
                dv.z = -v.z;
            }
            else
            {
                dv += v * (-k * dt / l);
            }
        }
    }
}

// Tests the line from the old to the new position, without the bound radius, and returns the shift
// that takes back the part of the move beyond the wall.
xVec3 zCompSteeringBasic::GetSweptSphereCollDPos(const zSteeringBasicDynamics& dyn)
{
    xVec3 dp = {0.0f, 0.0f, 0.0f};
    if (!npcWalls)
    {
        return dp;
    }
    const xVec3 move = *dyn.pos - *dyn.oldPos;
    f32 t;
    xVec3 point, normal;
    // Moves that run along the wall's normal are let through, so an NPC can get away from a wall.
    if (npcWalls->Intersects(*dyn.oldPos, move, t, point, normal) && normal.x * move.x + normal.z * move.z <= 0.0f)
    {
        // Takes back a further fifth of the move to stop short of the wall. A hit at t = 0.5 takes
        // back 0.7 of the move; at t = 0.2 or less the limit of 1 returns the NPC to its old
        // position, never behind it.
        const f32 back = std::fmin(1.0f, (1.0f - t) + 0.2f);
        dp = move * -back;
    }
    return dp;
}

void zCompSteeringBasic::CalculatePosConstraints(xVec3& dp, zSteeringBasicDynamics& dyn, f32)
{
    dp = GetSweptSphereCollDPos(dyn);
}
