/*
 * Steers the members of a flock, which are the children of one parent NPC. The parent's
 * zCompSteeringFlockingBrain averages their positions and headings in PreUpdate, and each member's
 * CalculateForce reads these averages for cohesion and alignment. Separation looks at the siblings
 * directly. The wall, obstacle, wander, seek and flee forces come from the base class, as does the
 * force limit, so both classes must point to the same parameters.
 */
#include "zCompSteeringFlocking.h"

#include "xDebug.h"
#include "xDraw.h"
#include "xMath.h"
#include "zICompNPCEntity.h"
#include "zNPCBase.h"

zCompSteeringFlockingParams gDefaultFlockingParams;

namespace
{
// Separate from the switches of the basic component: its drawing sits in its own CalculateForce,
// which this class replaces, so those switches do not affect flocking NPCs.
struct RenderSwitches
{
    bool seperation, player, alignment, cohesion, wall, sphere, wander, seek, flee;
};
RenderSwitches sRender = {};

// Takes its argument by value, so the caller's vector keeps its height. The flock forces pass
// through here and act only in the ground plane.
xVec3 Flat(xVec3 v)
{
    v.y = 0.0f;
    return v;
}

void Draw(bool on, const zSteeringBasicDynamics& dyn, const xVec3& f, u8 r, u8 g, u8 b)
{
#ifdef X_DEBUG
    if (!on)
    {
        return;
    }
    const xVec3 start = {dyn.pos->x, dyn.pos->y + 0.2f, dyn.pos->z};
    const xVec3 end = {start.x + f.x, start.y + f.y, start.z + f.z};
    xDrawSetColor(r, g, b, 255);
    xDrawLine(&start, &end);
#else
    (void)on, (void)dyn, (void)f, (void)r, (void)g, (void)b;
#endif
}
} // namespace

// Resets the inherited fields too, so values changed earlier in either part are lost.
void zCompSteeringFlockingParams::SetDefaults()
{
    seperationMultiplier = 8.0f;
    seperationNeighbourRadius = 2.0f;
    playerAvoidenceMultiplier = 10.0f;
    playerAvoidenceRadius = 3.0f;
    playerAvoidenceForceLimit = 30.0f;
    alignmentMultiplier = 3.0f;
    cohesionMultiplier = 0.7f;
    zCompSteeringBasicParams::SetDefaults();
}

// Not virtual in the base class: called through a base pointer, it would register just the
// inherited entries.
void zCompSteeringFlockingParams::AddTweaks(const char* prefix)
{
    const char* g = "Steering";
    AddTweak(prefix, g, "Seperation Multiplier", &seperationMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "Seperation Detection Radius", &seperationNeighbourRadius, 0.0f, 1000.0f);
    AddTweak(prefix, g, "Player Avoidence Multiplier", &playerAvoidenceMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "Player Avoidence Radius", &playerAvoidenceRadius, 0.0f, 1000.0f);
    AddTweak(prefix, g, "Player Avoidence Force Limit", &playerAvoidenceForceLimit, 0.0f, 100.0f);
    AddTweak(prefix, g, "Alignment Multiplier", &alignmentMultiplier, 0.0f, 100.0f);
    AddTweak(prefix, g, "Cohesion Multiplier", &cohesionMultiplier, 0.0f, 100.0f);
    zCompSteeringBasicParams::AddTweaks(prefix);
}

void zCompSteeringFlocking::AddStaticTweaks()
{
    zCompParameters::AddTweaks("Components", "Steering Flocking",
                               {{"renderSeperationForce", &sRender.seperation},
                                {"renderPlayerAvoidenceForce", &sRender.player},
                                {"renderAlignmentForce", &sRender.alignment},
                                {"renderCohesionForce", &sRender.cohesion},
                                {"renderWallAvoidenceForce", &sRender.wall},
                                {"renderSphereAvoidenceForce", &sRender.sphere},
                                {"renderWanderForce", &sRender.wander},
                                {"renderSeekForce", &sRender.seek},
                                {"renderFleeForce", &sRender.flee}});
}

// The pointer is stored twice, once per class. If the two differed, the inherited forces and the
// force limit would follow other values than the flock forces. The cast is unchecked, so the
// object must be a zCompSteeringFlockingParams.
void zCompSteeringFlocking::SetParameters(const zCompParameters* p)
{
    flockingParameters = static_cast<const zCompSteeringFlockingParams*>(p);
    zCompSteeringBasic::SetParameters(p);
}

void zCompSteeringFlocking::Attached()
{
    // Must come before the base call, which would otherwise fill its own empty pointer with the
    // basic defaults. The force methods here dereference flockingParameters directly and rely on
    // this step.
    if (!flockingParameters)
    {
        flockingParameters = &gDefaultFlockingParams;
        zCompSteeringBasic::SetParameters(flockingParameters);
    }
    zCompSteeringBasic::Attached();
}

// Looks up the parent's brain once and keeps the pointer without owning it. Without a parent it
// stays null, and CalculateForce then leaves out alignment and cohesion.
void zCompSteeringFlocking::AllAttached()
{
    flockingBrain = nullptr;
    zNPCBase* parentNPC = owner ? owner->GetParent() : nullptr;
    xASSERTMSG(parentNPC, "NPCs that are using the flocking steering, needs a parent NPC that controls them. This "
                          "NPC has none.");
    if (!parentNPC)
    {
        return;
    }
    // The cast is unchecked: the parent's steering component has to be a
    // zCompSteeringFlockingBrain.
    flockingBrain = static_cast<zCompSteeringFlockingBrain*>(parentNPC->GetSteeringComponent());
    xASSERTMSG(flockingBrain, "NPCs that are using the flocking steering, needs a parent NPC that have a steering "
                              "brain component. This NPC has none.");
}

// Sums a push away from each neighbour within the radius, weighted by one over its distance: 2 at
// a distance of 0.5 and 1 at a distance of 1. It is not averaged, so a crowd pushes harder than
// one neighbour. first points to an array of count children that includes the owner.
xVec3 zCompSteeringFlocking::GetSeperationForce(const zSteeringBasicDynamics& dyn, zNPCBase* first, s32 count) const
{
    const zCompSteeringFlockingParams& p = *flockingParameters;
    const f32 r2 = p.seperationNeighbourRadius * p.seperationNeighbourRadius;
    xVec3 sum = {0.0f, 0.0f, 0.0f};
    for (s32 i = 0; i < count; i++)
    {
        zNPCBase* other = first + i;
        if (other == owner)
        {
            continue;
        }
        const zICompNPCEntity* e = other->GetEntityComponent();
        if (!e || !e->GetFrame())
        {
            continue;
        }
        const xVec3& op = e->GetPosition();
        xVec3 away = {dyn.pos->x - op.x, dyn.pos->y - op.y, dyn.pos->z - op.z};
        const f32 d2 = away.length2();
        // The lower limit skips neighbours at practically the same spot, which give no usable
        // direction and a huge weight.
        if (d2 >= r2 || d2 <= 0.00001f)
        {
            continue;
        }
        away.safe_normalize(g_Z3);
        const f32 inv = 1.0f / xsqrt(d2);
        sum.x += away.x * inv;
        sum.y += away.y * inv;
        sum.z += away.z * inv;
    }
    return sum;
}

xVec3 zCompSteeringFlocking::GetPlayerAvoidenceForce(const zSteeringBasicDynamics& dyn) const
{
    const zCompSteeringFlockingParams& p = *flockingParameters;
    xVec3 player;
    xVec3 f = {0.0f, 0.0f, 0.0f};
    if (!zNPCFirstPlayerPos(&player))
    {
        return f;
    }
    xVec3 away = {dyn.pos->x - player.x, dyn.pos->y - player.y, dyn.pos->z - player.z};
    const f32 d2 = away.length2();
    if (d2 >= p.playerAvoidenceRadius * p.playerAvoidenceRadius || d2 <= 0.00001f)
    {
        return f;
    }
    away.safe_normalize(g_Z3);
    // Grows as the player comes nearer, up to the limit: 10 at a distance of 2, but 30 instead of
    // 40 at 0.5. With the default multiplier of 10, a player on the same level within the radius
    // uses up the default maxForce of 20, so the behaviours after this one are skipped.
    f32 m = 20.0f / xsqrt(d2);
    if (m > p.playerAvoidenceForceLimit)
    {
        m = p.playerAvoidenceForceLimit;
    }
    return {away.x * m, away.y * m, away.z * m};
}

// The average heading is not normalised: members facing (1, 0, 0) and (0, 0, 1) give (0.5, 0,
// 0.5). The caller must have checked flockingBrain, here and in GetCohesionForce.
xVec3 zCompSteeringFlocking::GetAlignmentForce(const zSteeringBasicDynamics& dyn) const
{
    const xVec3& a = *flockingBrain->GetFlockingAlignment();
    return {a.x - dyn.heading->x, a.y - dyn.heading->y, a.z - dyn.heading->z};
}

xVec3 zCompSteeringFlocking::GetCohesionForce(const zSteeringBasicDynamics& dyn) const
{
    const xVec3& c = *flockingBrain->GetFlockingCenter();
    xVec3 desired = {c.x - dyn.pos->x, c.y - dyn.pos->y, c.z - dyn.pos->z};
    // A member on the centre has nowhere to go: it only brakes.
    desired.safe_normalize(g_O3);
    // Aims for full speed whatever the distance to the centre. Height takes part in the direction
    // and is then dropped, so a centre far above or below pulls less in the plane.
    desired *= flockingParameters->maxSpeed;
    return {desired.x - dyn.vel->x, 0.0f, desired.z - dyn.vel->z};
}

// Same scheme as the base version, with the flock forces placed between obstacle avoidance and
// wander. Arrive has no part here, and wander does not depend on the arriver.
void zCompSteeringFlocking::CalculateForce(xVec3& total, zSteeringBasicDynamics& dyn, f32 dt)
{
    const zCompSteeringFlockingParams& p = *flockingParameters;
    zNPCBase* first = nullptr;
    s32 count = 0;
    if (zNPCBase* parentNPC = owner ? owner->GetParent() : nullptr)
    {
        parentNPC->GetChildren(&first, &count);
    }
    // A single child has no neighbours, and the centre would be its own position.
    const bool group = count > 1 && first;
    total = {0.0f, 0.0f, 0.0f};
    xVec3 f;
    // Adds one behaviour's force: false once the budget is used up.
    auto add = [&](const xVec3& force, f32 mult, bool clamp, bool drawOn, u8 r, u8 g, u8 b) {
        // AccumulateForce scales its argument in place; the copy takes that change and is what
        // gets drawn.
        f = force;
        const bool more = AccumulateForce(total, f, mult, clamp);
        Draw(drawOn, dyn, f, r, g, b);
        return more;
    };
    if (p.wallAvoidenceOn &&
        !add(GetWallAvoidenceForce(dyn), p.wallAvoidenceMultiplier, false, sRender.wall, 255, 255, 255))
    {
        return;
    }
    if (p.sphereAvoidenceOn &&
        !add(GetSphereAvoidenceForce(dyn), p.sphereAvoidenceMultiplier, false, sRender.sphere, 255, 255, 0))
    {
        return;
    }
    if (group &&
        !add(Flat(GetSeperationForce(dyn, first, count)), p.seperationMultiplier, true, sRender.seperation, 0, 0, 255))
    {
        return;
    }
    // Has no switch of its own and also runs for an NPC without a group.
    if (!add(Flat(GetPlayerAvoidenceForce(dyn)), p.playerAvoidenceMultiplier, true, sRender.player, 0, 255, 0))
    {
        return;
    }
    if (group && flockingBrain)
    {
        if (!add(Flat(GetAlignmentForce(dyn)), p.alignmentMultiplier, true, sRender.alignment, 0, 0, 255))
        {
            return;
        }
        if (!add(Flat(GetCohesionForce(dyn)), p.cohesionMultiplier, true, sRender.cohesion, 0, 0, 255))
        {
            return;
        }
    }
    // The switch is tested first, so GetWanderForce, which moves the wander target, is not called
    // while wandering is off.
    if (p.wanderOn && !add(GetWanderForce(dyn, dt), p.wanderMultiplier, true, sRender.wander, 0, 255, 0))
    {
        return;
    }
    if (p.seekOn && !add(GetSeekForce(dyn), p.seekMultiplier, true, sRender.seek, 0, 0, 255))
    {
        return;
    }
    if (p.fleeOn)
    {
        add(GetFleeForce(dyn), p.fleeMultiplier, true, sRender.flee, 255, 0, 0);
    }
}

// Runs on the parent and stores the averages that the members read through flockingBrain. They
// stay unchanged until the next call.
void zCompSteeringFlockingBrain::PreUpdate(xScene*, f32)
{
    zNPCBase* first = nullptr;
    s32 count = 0;
    if (owner)
    {
        owner->GetChildren(&first, &count);
    }
    xVec3 centre = {0.0f, 0.0f, 0.0f};
    xVec3 heading = {0.0f, 0.0f, 0.0f};
    s32 n = 0;
    for (s32 i = 0; first && i < count; i++)
    {
        const zICompNPCEntity* e = first[i].GetEntityComponent();
        if (!e || !e->GetFrame())
        {
            continue;
        }
        centre += e->GetPosition();
        heading += e->GetHeading();
        // Counts just the members that have a frame. With three children, one of them without a
        // frame and the others at x = 0 and x = 4, the centre is at 2; dividing by count would
        // pull it towards the origin.
        n++;
    }
    // Without members there is nothing to average: the last centre and
    // heading stay.
    if (n == 0)
    {
        return;
    }
    const f32 inv = 1.0f / f32(n);
    flockingCenter = {centre.x * inv, centre.y * inv, centre.z * inv};
    flockingAlignment = {heading.x * inv, heading.y * inv, heading.z * inv};
}
