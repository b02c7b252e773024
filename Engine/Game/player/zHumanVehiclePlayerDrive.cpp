/*
 * Steers the vehicle player's body: turns the stick into a heading and a push, integrates a
 * velocity, collides five spheres with the world and the entities, and writes the result back to
 * the frame. Move runs each step and hands over to Physics, which predicts a target, has
 * SphereCollision fill the contact list, then lets CollisionRebounds bend the velocity and
 * Depenetrate and WorldPoppingGuard correct the target. The order matters, because the later
 * stages read the contacts and flags that SphereCollision and Classify leave in the shared arrays.
 * The animation transitions poll scalarVel, controllerInput and the hit-react flags set along the
 * way.
 */
#include "zHumanVehiclePlayerDrive.h"
#include "zCommonPlayerActionsLocal.h"

#include "xCollideEnv.h"
#include "zDriveContacts.h"
#include "xCollideRay.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xGrid.h"
#include "xMat.h"
#include "xModel.h"
#include "xScene.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zHumanVehiclePlayer.h"
#include "zINPC.h"
#include "zNPCBase.h"
#include "zNPCWaiter.h"
#include "zNPCTypes.h"
#include "zSurface.h"

#include <cmath>
#include <cstdio>
#include <numbers>

using namespace zCommonPlayerActionsLocal;
using namespace zHumanVehicle;

namespace zHumanVehicleDrive
{
// Serves twice: as the border between Idle01 and Walk01, and as the horizontal speed below which
// Physics stops an idling vehicle dead.
f32 IDLE_SPEED = 0.4f;
f32 WALK_SPEED = 3.0f;
// Velocity gained in one step at full throttle from a standstill; Physics adds it without
// multiplying by dt.
f32 MAX_ACCELERATION = 0.4f;
// Speed at which the forward push fades to nothing while the stick's sideways part is under 0.1;
// beyond that MAX_TURN_SPEED takes its place.
f32 MAX_NORMAL_SPEED = 6.5f;
f32 MAX_TURN_SPEED = 6.0f;
f32 MIN_SPEED = 0.0f;
// Radians per second the body may turn towards the stick's heading.
f32 TURN_SPEED = 14.0f;
// Share of the horizontal speed into a surface that is given back on a bounce. At 0 the vehicle
// loses that speed and slides along; at 0.7 it is thrown back with 70% of it.
f32 COLLISION_REFLECTION_HORIZONTAL = 0.0f;
f32 COLLISION_REFLECTION_HORIZONTAL_NPC = 0.7f;
f32 COLLISION_REFLECTION_HORIZONTAL_DST = 0.7f;
// Gates both hit-react transitions. The pending flags are still set while this is false, but no
// reaction plays.
bool HIT_REACT_ANIM = false;
// Indexed by eDriveSurface, in the same order as surfaceNames. pCurrentSurface points into this
// table, so a tweaked value acts on the surface being driven on at once.
driveSurfaceDescriptor surfaces[eDriveSurface_Count] = {
    {1.0f, 0.6f, 1.2f, 1.0f},
    {0.2f, 0.1f, 0.1f, 1.0f},
    {1.0f, 0.6f, 1.2f, 0.2f},
    {1.0f, 0.6f, 1.2f, 1.0f},
};
const char* const surfaceNames[eDriveSurface_Count] = {"Regular", "Slippery", "Sticky", "Hazard"};

// Pushes the NPC away from the player in the horizontal plane, by the horizontal length of n times
// KNOCKBACK_DIST. An NPC offset of (3, 0, 4) gives the direction (0.6, 0, 0.8).
xVec3 NPCKnockback(const xVec3& npcPos, const xVec3& playerPos, const xVec3& n)
{
    xVec3 d{npcPos.x - playerPos.x, 0.0f, npcPos.z - playerPos.z};
    const f32 len = std::sqrt(d.x * d.x + d.z * d.z);
    // With both at the same x and z there is no direction to take; d stays zero and so does the
    // push.
    if (len > 0.0f)
    {
        d.x /= len;
        d.z /= len;
    }
    const f32 h = std::sqrt(n.x * n.x + n.z * n.z) * KNOCKBACK_DIST;
    return xVec3{d.x * h, 0.0f, d.z * h};
}

void KnockNPC(xEnt* npcEnt, const xVec3& knockback)
{
    // Only the component NPCs have a logic to push; a behaviour NPC is left
    // as it is.
    if (npcEnt == nullptr || npcEnt->baseType != eBaseTypeNPCEntity)
    {
        return;
    }
    zNPCBase* npc = zINPC::GetNPCBase(npcEnt);
    // The type test must come before the cast below, which is only valid for a waiter's logic
    // component.
    if (npc == nullptr || npc->GetNPCType() != eNPCType_Waiter || npc->GetLogicComponent() == nullptr)
    {
        return;
    }
    // A local copy, since the call takes a pointer to a vector it could write to and the argument
    // is const.
    xVec3 push = knockback;
    static_cast<zCompLogicWaiter*>(npc->GetLogicComponent())->knockback(&push);
}
} // namespace zHumanVehicleDrive

using namespace zHumanVehicleDrive;

bool zHumanVehiclePlayerDrive::sCameraRestart = false;

void zHumanVehiclePlayerDrive::CameraRestartHack()
{
    // The flag is static, so it is shared by all drives: the next Move of whichever drive runs
    // first uses it up and restarts in Idle01.
    sCameraRestart = true;
}

namespace
{
f32 Dot(const xVec3& a, const xVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
f32 HLen(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.z * v.z);
}
// Brings an angle into -pi to pi, so that a difference of headings gives the shorter way round:
// 5.8 becomes about -0.48.
f32 WrapPi(f32 a)
{
    constexpr f32 pi = std::numbers::pi_v<f32>;
    while (a > pi)
    {
        a -= 2.0f * pi;
    }
    while (a < -pi)
    {
        a += 2.0f * pi;
    }
    return a;
}

u32 ID(const char* name)
{
    return xStrHash(name);
}

void State(zPlayerAction* a, xAnimTable* table, const char* name, u32 flags, u32 userFlags)
{
    a->NewState(table, name, flags, userFlags, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr);
}

// Binds one member test at compile time, which gives each transition a plain callback of its own
// without using the user pointer.
template <u32 (zHumanVehiclePlayerDrive::*M)(xAnimTransition*, xAnimSingle*)>
u32 Cond(xAnimTransition* tran, xAnimSingle* single, void*)
{
    return Asserting<zHumanVehiclePlayerDrive, M>(tran, single);
}

void Tran(xAnimTable* table, const char* from, const char* to, xAnimTransitionConditionalCallback cond, f32 blend)
{
    xAnimTableNewTransition(table, from, to, cond, nullptr, 0, 0, 0.0f, 0.0f, 1000, 0, blend, nullptr);
}

// The entity query of one sphere: appends the contacts of entities whose
// checked-by mask has the player bit, until the list is full.
struct EntityQuery
{
    zHumanVehiclePlayerDrive* drive;
    const xSphere* sphere;
    xEnt* self;
    bool base;

    bool operator()(xEnt& ent)
    {
        // Returning false here, rather than true as for a skipped entity, marks that the list has
        // no room left.
        if (drive->numCollisions >= k_HV_MAX_COLLISIONS)
        {
            return false;
        }
        if (&ent == self || ent.baseType == eBaseTypePlayer || (ent.chkby & 0x10) == 0)
        {
            return true;
        }
        xCollis c{};
        c.flags = k_HIT_CALC_MASK;
        // The bound is the cheap first test. For collision level 5 it only decides whether the
        // model itself is tested; for the others its contact is the one recorded.
        xSphereHitsBound(sphere, &ent.bound, &c);
        if (!(c.flags & k_HIT_IT))
        {
            return true;
        }
        if (ent.collLev == 5)
        {
            xModelInstance* m = ent.collModel != nullptr ? ent.collModel : ent.model;
            if (m == nullptr || xModelIsPreinstanced(m))
            {
                return true;
            }
            xCollis recs[k_HV_MAX_COLLISIONS]{};
            // Limits the model test to the slots still free, so the additions below cannot overrun
            // the list.
            const u8 room = u8(k_HV_MAX_COLLISIONS - drive->numCollisions);
            for (u8 i = 0; i < room; i++)
            {
                recs[i].flags = k_HIT_CALC_MASK;
            }
            const u8 got = xSphereHitsModel3(sphere, m, recs, room, 0.392699f);
            u8 lead = 0;
            // Counts the unbroken run of real hits at the front of the records; the first record
            // without the hit flag ends it.
            while (lead < got && lead < room && (recs[lead].flags & k_HIT_IT))
            {
                lead++;
            }
            for (u8 i = 0; i < lead; i++)
            {
                recs[i].oid = ent.id;
                recs[i].optr = &ent;
                recs[i].mptr = m;
                // Only the base sphere's contacts may change the vertical speed on a rebound;
                // those of the bone spheres act horizontally.
                drive->AddCollision(recs[i], base ? zCOLLISION_REFLECT_Y : 0);
            }
            return true;
        }
        c.oid = ent.id;
        c.optr = &ent;
        c.mptr = ent.collModel != nullptr ? ent.collModel : ent.model;
        drive->AddCollision(c, base ? zCOLLISION_REFLECT_Y : 0);
        return true;
    }
};
} // namespace

zHumanVehiclePlayer* zHumanVehiclePlayerDrive::Vehicle() const
{
    // Unchecked cast: this action may only be given to a zHumanVehiclePlayer. A null player stays
    // null, which Move tests for.
    return static_cast<zHumanVehiclePlayer*>(player);
}

u32 zHumanVehiclePlayerDrive::CurrentStateID() const
{
    const xAnimSingle* s = FirstSingle(player);
    // Returns 0 when nothing is playing, which the callers treat as matching none of the named
    // states.
    return s != nullptr && s->State != nullptr ? s->State->ID : 0;
}

void zHumanVehiclePlayerDrive::SetAnim(const char* name)
{
    xAnimSingle* s = FirstSingle(player);
    if (s == nullptr || player->atbl == nullptr)
    {
        return;
    }
    if (xAnimState* st = xAnimTableGetState(player->atbl, name))
    {
        // Switches at once with no blend, and resets the speed because Physics may have left a
        // speed-dependent rate on the single.
        xAnimPlaySetState(s, st, 0.0f);
        s->CurrentSpeed = 1.0f;
    }
}

// True once the named state is current and its time has reached the end of its data. States with
// any of the 0x70 flags never count as stopped, which rules out Idle01, Walk01 and Run01, all made
// with 0x10.
bool zHumanVehiclePlayerDrive::StateStopped(u32 id) const
{
    const xAnimSingle* s = FirstSingle(player);
    if (s == nullptr || s->State == nullptr || s->State->ID != id || (s->State->Flags & 0x70) != 0)
    {
        return false;
    }
    return s->State->Data != nullptr && s->Time >= s->State->Data->Duration;
}

// ---- animation table ------------------------------------------------------------------------------

u32 zHumanVehiclePlayerDrive::IdleToWalk(xAnimTransition*, xAnimSingle*)
{
    return scalarVel > IDLE_SPEED && CurrentStateID() == ID("Idle01");
}
u32 zHumanVehiclePlayerDrive::WalkToIdle(xAnimTransition*, xAnimSingle*)
{
    return scalarVel <= IDLE_SPEED && CurrentStateID() == ID("Walk01");
}
u32 zHumanVehiclePlayerDrive::WalkToRun(xAnimTransition*, xAnimSingle*)
{
    return scalarVel > WALK_SPEED && CurrentStateID() == ID("Walk01");
}
u32 zHumanVehiclePlayerDrive::RunToWalk(xAnimTransition*, xAnimSingle*)
{
    // Slowing down is not enough to leave Run01: the stick must be released too. A vehicle held
    // against a wall therefore keeps running, and Physics plays the run no slower than at
    // WALK_SPEED.
    return scalarVel <= WALK_SPEED && CurrentStateID() == ID("Run01") && !controllerInput;
}
u32 zHumanVehiclePlayerDrive::ToSmHitReact(xAnimTransition*, xAnimSingle*)
{
    const u32 id = CurrentStateID();
    // The pending flag lasts from one collision pass to the next, so the transition has to be
    // polled in between. A reaction already playing is not interrupted by another.
    return HIT_REACT_ANIM && id != ID("SmHitReact01") && id != ID("LgHitReact01") && smHitReactPending;
}
u32 zHumanVehiclePlayerDrive::ToLgHitReact(xAnimTransition*, xAnimSingle*)
{
    const u32 id = CurrentStateID();
    return HIT_REACT_ANIM && id != ID("SmHitReact01") && id != ID("LgHitReact01") && lgHitReactPending;
}
u32 zHumanVehiclePlayerDrive::ReactToWalk(xAnimTransition*, xAnimSingle*)
{
    // Waits for the reaction to finish, then splits on the same WALK_SPEED as ReactToRun, so
    // exactly one of the two exits is open.
    return (StateStopped(ID("SmHitReact01")) || StateStopped(ID("LgHitReact01"))) && scalarVel <= WALK_SPEED;
}
u32 zHumanVehiclePlayerDrive::ReactToRun(xAnimTransition*, xAnimSingle*)
{
    return (StateStopped(ID("SmHitReact01")) || StateStopped(ID("LgHitReact01"))) && scalarVel > WALK_SPEED;
}

void zHumanVehiclePlayerDrive::AddStates(xAnimTable* table)
{
    State(this, table, "Idle01", 0x10, 0);
    State(this, table, "Walk01", 0x10, 0);
    // Run01 is the only state here with user flag 0x10, the one Physics looks for before writing
    // the lean into a blend.
    State(this, table, "Run01", 0x10, 0x10);
    State(this, table, "SmHitReact01", 0, 0);
    State(this, table, "LgHitReact01", 0, 0);
}

void zHumanVehiclePlayerDrive::AddInternalTransitions(xAnimTable* table)
{
    using D = zHumanVehiclePlayerDrive;
    Tran(table, "Idle01", "Walk01", Cond<&D::IdleToWalk>, 0.15f);
    Tran(table, "Walk01", "Idle01", Cond<&D::WalkToIdle>, 0.30f);
    Tran(table, "Walk01", "Run01", Cond<&D::WalkToRun>, 0.15f);
    Tran(table, "Run01", "Walk01", Cond<&D::RunToWalk>, 0.15f);
    // The source string names two states, separated by a space, so one call covers both.
    Tran(table, "Walk01 Run01", "SmHitReact01", Cond<&D::ToSmHitReact>, 0.15f);
    Tran(table, "Walk01 Run01", "LgHitReact01", Cond<&D::ToLgHitReact>, 0.15f);
    Tran(table, "SmHitReact01 LgHitReact01", "Walk01", Cond<&D::ReactToWalk>, 0.15f);
    Tran(table, "SmHitReact01 LgHitReact01", "Run01", Cond<&D::ReactToRun>, 0.15f);
}

// Returns the drive to a standing start on the regular surface. The velocity belongs to the player
// and is not touched here.
void zHumanVehiclePlayerDrive::Reset()
{
    inGroundContact = 1;
    started = 0;
    smHitReactPending = 0;
    lgHitReactPending = 0;
    steeringPosition = 0.0f;
    pCurrentSurface = &surfaces[eDriveSurface_Regular];
    lastCollisionFX = -1;
    SetAnim("Idle01");
    manager->SetCurrentAction(this);
}

void zHumanVehiclePlayerDrive::AddTweaks()
{
    // Static storage keeps the names alive after the call returns, so the pointers handed to
    // xDebugAddTweak stay valid.
    static char names[eDriveSurface_Count][4][96];
    for (u32 k = 0; k < eDriveSurface_Count; k++)
    {
        const char c = char('A' + k);
        std::snprintf(names[k][0], 96, "Player|Human Vehicle|Surfaces|%c: %s Slide Threshold", c, surfaceNames[k]);
        std::snprintf(names[k][1], 96, "Player|Human Vehicle|Surfaces|%c: %s Traction Static", c, surfaceNames[k]);
        std::snprintf(names[k][2], 96, "Player|Human Vehicle|Surfaces|%c: %s Traction Sliding", c, surfaceNames[k]);
        std::snprintf(names[k][3], 96, "Player|Human Vehicle|Surfaces|%c: %s Top Speed Factor", c, surfaceNames[k]);
        xDebugAddTweak(names[k][0], &surfaces[k].slideThreshold, 0.0f, 50.0f, nullptr, nullptr, 0);
        xDebugAddTweak(names[k][1], &surfaces[k].staticTraction, 0.0f, 1.0f, nullptr, nullptr, 0);
        xDebugAddTweak(names[k][2], &surfaces[k].slidingTraction, 0.0f, 1.0f, nullptr, nullptr, 0);
        xDebugAddTweak(names[k][3], &surfaces[k].topSpeedFactor, 0.0f, 1.0f, nullptr, nullptr, 0);
    }
    static bool sliding = false;
    sliding = isSliding != 0;
    xDebugAddTweak("Player|Human Vehicle|Is Sliding", &sliding, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|Hit React Anim", &HIT_REACT_ANIM, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|scalarVel", &scalarVel, 0.0f, 0.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|IDLE_SPEED", &IDLE_SPEED, 0.01f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|MAX_NORMAL_SPEED", &MAX_NORMAL_SPEED, 0.01f, 25.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|MAX_TURN_SPEED", &MAX_TURN_SPEED, 0.01f, 25.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|MIN_SPEED", &MIN_SPEED, 0.0f, 100.0f, nullptr, nullptr, 0);
    // The three knockback tweaks set how strongly the vehicle itself rebounds in
    // CollisionRebounds. The push given to an NPC is scaled by KNOCKBACK_DIST instead.
    xDebugAddTweak("Player|Human Vehicle|Knockback", &COLLISION_REFLECTION_HORIZONTAL, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|Knockback NPC", &COLLISION_REFLECTION_HORIZONTAL_NPC, 0.0f, 1.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|Knockback Dest", &COLLISION_REFLECTION_HORIZONTAL_DST, 0.0f, 1.0f, nullptr,
                   nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|WALK_SPEED", &WALK_SPEED, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|TURN_SPEED", &TURN_SPEED, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|MAX_ACCELERATION", &MAX_ACCELERATION, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|Human Vehicle|Bound|boundYShift", &boundYShift, 0.01f, 5.0f, nullptr, nullptr, 0);
}

// ---- the update -----------------------------------------------------------------------------------

void zHumanVehiclePlayerDrive::Move(xScene* sc, f32 dt, xEntFrame* frame)
{
    zHumanVehiclePlayer* v = Vehicle();
    if (v == nullptr || frame == nullptr)
    {
        return;
    }
    // Both requests are cleared together, so a camera restart asked for twice before this step
    // still restarts the animation once.
    if (initCameraPending || sCameraRestart)
    {
        initCameraPending = 0;
        sCameraRestart = false;
        SetAnim("Idle01");
    }
    // While the fly cheat handles the frame, the step ends here: no physics, no collision and no
    // proximity effects.
    if (v->HandleFlyCheat(sc, dt, frame))
    {
        return;
    }
    // Used in Physics only to choose between the straight and the turning speed limit; the heading
    // is worked out there from the stick itself.
    f32 steer = 0.0f;
    if (v->IsControlOn() && v->isOn)
    {
        steer = v->GetPlayerInput().stick1.x;
    }
    Physics(sc, dt, frame, steer);
    v->contextManager.UpdateProximityFX(v, dt);
}

void zHumanVehiclePlayerDrive::Physics(xScene* sc, f32 dt, xEntFrame* frame, f32 steer)
{
    zHumanVehiclePlayer* veh = Vehicle();
    if (pCurrentSurface == nullptr)
    {
        pCurrentSurface = &surfaces[eDriveSurface_Regular];
    }
    xMat4x3& m = frame->mat;
    xVec3 v = veh->velocity;
    // Speed, forward and sideways parts are taken from the last step's velocity against the axes
    // before this step's turn. m is a reference to the frame, so later uses of m.at and m.right
    // see the turned axes.
    const f32 speed = std::sqrt(Dot(v, v));
    const f32 fwd = Dot(m.at, v);
    const f32 lat = Dot(m.right, v);

    // Losing control stops the vehicle completely, gravity included: the frame is left where it is
    // and no contacts are gathered.
    if (!veh->IsControlOn())
    {
        veh->velocity = xVec3{};
        scalarVel = 0.0f;
        if (CurrentStateID() != ID("Idle01"))
        {
            SetAnim("Idle01");
        }
        return;
    }

    const f32 ratio = speed / (std::fabs(steer) < 0.1f ? MAX_NORMAL_SPEED : MAX_TURN_SPEED);
    // How far along its top speed the vehicle is, with 1 as the limit. A surface factor below 1
    // lowers the limit: half speed on a factor of 0.2 gives 0.5 / 0.2 = 2.5, well into braking.
    f32 over = pCurrentSurface->topSpeedFactor > 0.0f ? ratio / pCurrentSurface->topSpeedFactor : 0.0f;
    over = over < 0.0f ? 0.0f : over;

    // The stick: a heading relative to the camera and a throttle. A vehicle
    // switched off takes none.
    f32 x = veh->GetPlayerInput().stick1.x;
    f32 y = veh->GetPlayerInput().stick1.y;
    if (!veh->isOn)
    {
        x = y = 0.0f;
    }
    // The larger of the two axes, not the stick's length, so a diagonal does not push harder than
    // its stronger axis.
    const f32 throttle = std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y);
    f32 turn = 0.0f;
    if (throttle > 0.001f)
    {
        // Measured from stick forward: (0, 1) gives 0 and (1, 0) gives a quarter turn. The
        // camera's yaw is then taken off to make it a world heading; without a camera matrix the
        // yaw counts as 0.
        const f32 angle = std::atan2(x, y);
        f32 camYaw = 0.0f;
        if (const xMat4x3* cam = zCamGetMatrix())
        {
            camYaw = std::atan2(cam->right.z, cam->right.x);
        }
        f32 heading = std::fmod(angle - camYaw, 2.0f * std::numbers::pi_v<f32>);
        if (heading < 0.0f)
        {
            heading += 2.0f * std::numbers::pi_v<f32>;
        }
        const f32 delta = WrapPi(heading - veh->modelYaw);
        // The turn is capped per step: at a dt of 1/60 it is at most 14 / 60, or about 0.23
        // radians.
        const f32 limit = TURN_SPEED * dt;
        turn = delta > limit ? limit : (delta < -limit ? -limit : delta);
        veh->modelYaw += turn;
        xMat3x3Euler(&m, veh->modelYaw, 0.0f, 0.0f);
        controllerInput = 1;
    }
    else
    {
        controllerInput = 0;
    }
    veh->modelYaw = WrapPi(veh->modelYaw);
    lastTurn = turn;
    lastThrottle = throttle;

    isSliding = std::fabs(lat) > pCurrentSurface->slideThreshold;

    f32 a = 0.0f;
    if (throttle > 0.0f)
    {
        started = 1;
        // The push fades as the limit nears: on a surface factor of 1, 3.25 of 6.5 at full
        // throttle gives 1 * (1 - 0.5) * 0.4 = 0.2. Past the limit the factor (1 - over) turns
        // negative and the push becomes a brake, whatever the throttle.
        a = over <= 1.0f ? throttle * (1.0f - over) * MAX_ACCELERATION : (1.0f - over) * ENGINE_BRAKING_DECELERATION;
    }
    else if (HLen(v) <= MIN_SPEED && started)
    {
        a = (1.0f - over) * MAX_ACCELERATION;
    }
    xVec3 acc{m.at.x * a, m.at.y * a, m.at.z * a};
    // With the stick released, part of the forward speed is taken off each step so that the
    // vehicle rolls out.
    if (throttle <= 0.0f)
    {
        acc = xVec3{acc.x - m.at.x * fwd * FORWARD_ROLL_RETARDING, acc.y - m.at.y * fwd * FORWARD_ROLL_RETARDING,
                    acc.z - m.at.z * fwd * FORWARD_ROLL_RETARDING};
    }
    // Removes a share of the sideways speed each step, with the traction depending on whether the
    // slide threshold is passed: a sideways speed of 2 and a traction of 0.5 take off 0.1.
    const f32 grip = lat * 0.1f * (isSliding ? pCurrentSurface->slidingTraction : pCurrentSurface->staticTraction);
    acc = xVec3{acc.x - m.right.x * grip, acc.y - m.right.y * grip, acc.z - m.right.z * grip};
    acc.y -= GRAVITY;
    xVec3 n{v.x + acc.x, v.y + acc.y, v.z + acc.z};

    // Stops the last creeping motion, which would otherwise drag an idling vehicle along. The
    // vertical part is kept, so it still falls and settles.
    if (!veh->isOn || (HLen(n) < IDLE_SPEED && throttle <= 0.0f && CurrentStateID() == ID("Idle01")))
    {
        n.x = n.z = 0.0f;
    }

    xVec3 centre{};
    veh->GetCenter(&centre);
    // The move is predicted for the lifted sphere centre, not for the frame position; boundYShift
    // comes off again when m.pos is written.
    xVec3 target{centre.x + n.x * dt, centre.y + n.y * dt, centre.z + n.z * dt};

    // Contacts are classified against n before any bounce, so this must precede CollisionRebounds.
    // The rebound alters n but not target: this step's position is only corrected by the two calls
    // further down, and the bounce shows in the next step.
    inGroundContact = SphereCollision(sc, target, n) ? 1 : 0;
    CollisionRebounds(n);

    // Taken after the rebounds, so the animation follows the speed that is left and not the one
    // wanted.
    scalarVel = HLen(n);
    if (xAnimSingle* s = FirstSingle(veh); s != nullptr && s->State != nullptr)
    {
        const u32 id = s->State->ID;
        if (id == ID("Idle01") || id == ID("SmHitReact01") || id == ID("LgHitReact01"))
        {
            s->CurrentSpeed = 1.0f;
        }
        else if (id == ID("Walk01"))
        {
            veh->HVCalcAnimSpeed(scalarVel, veh->animWalk);
        }
        else if (id == ID("Run01"))
        {
            veh->HVCalcAnimSpeed(scalarVel > WALK_SPEED ? scalarVel : WALK_SPEED, veh->animRun);
        }
        else
        {
            s->CurrentSpeed = scalarVel;
        }
    }

    Depenetrate(target);
    // Comes after Depenetrate so that it judges the final target. It may still change both target
    // and n, hence the velocity is stored afterwards.
    WorldPoppingGuard(sc != nullptr ? sc->env : nullptr, centre, target, n);
    if (veh->debugDrawDebugLines)
    {
#ifdef X_DEBUG
        xDrawLine(centre.x, centre.y + 3.0f, centre.z, target.x, target.y + 3.0f, target.z);
#endif
    }
    veh->velocity = n;

    xMat3x3Euler(&m, veh->modelYaw, 0.0f, 0.0f);
    // The inverse of GetCenter. It needs the matrix rebuilt on the line above, since it lowers the
    // centre along that up axis.
    m.pos = xVec3{target.x - m.up.x * boundYShift, target.y - m.up.y * boundYShift, target.z - m.up.z * boundYShift};

    // Scaling by the throttle makes a light touch of the stick lean less than a full one for the
    // same turn.
    veh->LeanUpdate(turn * throttle, dt);

    if (veh->model != nullptr && veh->model->Anim != nullptr)
    {
        xAnimSingle* s = veh->model->Anim->Single;
        // Writes the lean only to states that carry the user flag, both in the playing single and
        // in the one blending with it, so the lean does not jump during a change of state.
        if (s != nullptr && s->State != nullptr && (s->State->UserFlags & 0x10) != 0)
        {
            s->BilinearLerp[0] = veh->leanLerp;
        }
        if (s != nullptr && s->Blend != nullptr && s->Blend->State != nullptr &&
            (s->Blend->State->UserFlags & 0x10) != 0)
        {
            s->Blend->BilinearLerp[0] = veh->leanLerp;
        }
    }
}

bool zHumanVehiclePlayerDrive::AddCollision(const xCollis& c, u32 flags)
{
    if (numCollisions >= k_HV_MAX_COLLISIONS)
    {
        return false;
    }
    collisions[numCollisions] = c;
    collisionUserFlags[numCollisions] = flags;
    numCollisions++;
    return true;
}

// Collects the contacts at target, reports hits to what was touched, sets the current surface and
// classifies each contact. Returns whether the base sphere touched the world; entity contacts do
// not count towards that.
bool zHumanVehiclePlayerDrive::SphereCollision(xScene* sc, const xVec3& target, const xVec3& n)
{
    zHumanVehiclePlayer* veh = Vehicle();
    for (u8& t : collisionTypes)
    {
        t = 0;
    }
    xSphere spheres[k_HV_SPHERES];
    spheres[0].center = target;
    spheres[0].r = PLSBOUND_RADIUS;
    static const u32 k_BONES[4] = {3, 9, 21, 36};
    for (s32 i = 0; i < 4; i++)
    {
        const xModelInstance* mi = veh->model;
        xVec3 p = target;
        if (mi != nullptr && mi->Mat != nullptr)
        {
            // A model with too few bones falls back to its root matrix, and a missing model to
            // target, so there are always five usable spheres.
            if (k_BONES[i] <= mi->BoneCount)
            {
                xModelGetBoneLocationScaled(p, *mi, k_BONES[i]);
            }
            else
            {
                p = mi->Mat[0].pos;
            }
        }
        spheres[i + 1].center = p;
        spheres[i + 1].r = i == 0 ? PLSBOUND_MIDRADIUS : PLSBOUND_RADIUS;
    }
#ifdef X_DEBUG
    if (veh->debugDrawDebugLines)
    {
        xDrawSetColor(0, 255, 255, 255);
        for (const xSphere& s : spheres)
        {
            xDrawSphere(&s, 0);
        }
    }
#endif

    // Clears the whole list, flags included, as Classify and the switch below only add bits.
    for (s32 i = 0; i < k_HV_MAX_COLLISIONS; i++)
    {
        collisions[i] = xCollis{};
        collisions[i].flags = k_HIT_CALC_MASK;
        collisionUserFlags[i] = 0;
    }
    numCollisions = 0;

    // World: at most six contacts a sphere, and never past the list's end.
    s32 e0 = 0;
    const xEnv* env = sc != nullptr ? sc->env : nullptr;
    for (s32 s = 0; s < k_HV_SPHERES && env != nullptr; s++)
    {
        const s32 room = k_HV_MAX_COLLISIONS - numCollisions;
        if (room <= 0)
        {
            break;
        }
        xCollis recs[6]{};
        for (xCollis& r : recs)
        {
            r.flags = k_HIT_CALC_MASK;
        }
        const u8 got = xSphereHitsEnv3(&spheres[s], env, recs, u8(room < 6 ? room : 6), 0.0f);
        for (u8 k = 0; k < got && k < 6; k++)
        {
            if (!(recs[k].flags & k_HIT_IT))
            {
                continue;
            }
            // Null pointers mark a world contact, which makes the entity switch below skip it.
            recs[k].optr = nullptr;
            recs[k].mptr = nullptr;
            AddCollision(recs[k], s == 0 ? zCOLLISION_REFLECT_Y : 0);
        }
        if (s == 0)
        {
            // The base sphere goes first, so its world contacts are exactly the entries before e0.
            // The surface lookup and the return value rely on this order.
            e0 = numCollisions;
        }
    }

    // Entities: the static-collision, large-object and NPC grids.
    for (s32 s = 0; s < k_HV_SPHERES && numCollisions < k_HV_MAX_COLLISIONS; s++)
    {
        currBound = s;
        xBoundFromSphere(bound[s], spheres[s]);
        // Each sphere queries separately, so an entity touched by two spheres is in the list twice
        // and is handled once per entry.
        EntityQuery q{this, &spheres[s], veh, s == 0};
        xGridCheckBound(colls_grid, bound[s], bound[s].qcd, q);
        xGridCheckBound(colls_oso_grid, bound[s], bound[s].qcd, q);
        xGridCheckBound(npcs_grid, bound[s], bound[s].qcd, q);
    }

    // Cleared just before CollisionRebounds may set them again, so a reaction not picked up by
    // then is dropped.
    smHitReactPending = 0;
    lgHitReactPending = 0;
    xVec3 groundSum{};
    xBase* first = globals.players.size() > 0 ? globals.players[0] : veh;
    for (s32 i = 0; i < numCollisions; i++)
    {
        xCollis& c = collisions[i];
        xASSERTMSG(c.flags & k_HIT_IT, "collisions[i].flags & k_HIT_IT");
        if (i < e0)
        {
            xSurface* surf = c.optr != nullptr && c.mptr != nullptr
                                 ? zSurfaceGetSurface(c.oid, c.optr, c.mptr)
                                 : (c.optr == nullptr ? zSurfaceGetSurface(c.oid) : nullptr);
            if (surf != nullptr)
            {
                const zSurfaceProps* props = surf->moprops;
                if (props == nullptr || props->asset == nullptr)
                {
                    xFAIL("pSurfaceProps && pSurfaceProps->asset");
                }
                else
                {
                    eDriveSurface kind = eDriveSurface_Regular;
                    // The order decides for a surface that fits more than one kind: a slippery or
                    // sticky type wins over the hazard damage type.
                    if (props->asset->surf_type == 16)
                    {
                        kind = eDriveSurface_Slippery;
                    }
                    else if (props->asset->surf_type == 19)
                    {
                        kind = eDriveSurface_Sticky;
                    }
                    else if (props->asset->game_damage_type == 6)
                    {
                        kind = eDriveSurface_Hazard;
                    }
                    // The last contact with a surface wins, while collisionTypes keeps every kind
                    // touched. Without such a contact, as in the air, the former surface stays in
                    // force.
                    pCurrentSurface = &surfaces[kind];
                    collisionTypes[kind] = 1;
                }
            }
        }
        if (xBase* obj = static_cast<xBase*>(c.optr))
        {
            static const f32 k_HIT[4] = {1.0f, 1.0f, 0.0f, 0.0f};
            switch (obj->baseType)
            {
            case eBaseTypeNPC:
            case eBaseTypeNPCEntity:
            {
                xEnt* npc = static_cast<xEnt*>(obj);
                const xVec3 npcPos = npc->frame != nullptr ? npc->frame->mat.pos : npc->bound.box.center;
                const zPlayer* p0 = globals.players.size() > 0 ? globals.players[0] : veh;
                const xVec3 p0Pos = p0->frame != nullptr ? p0->frame->mat.pos : target;
                KnockNPC(npc, NPCKnockback(npcPos, p0Pos, n));
                collisionUserFlags[i] |= zCOLLISION_NPC;
                break;
            }
            case eBaseTypeStatic:
            case eBaseTypeCarryableObject:
                // Only destructible ones get the hit event and the stronger rebound; other statics
                // and carryables act like plain walls.
                if (zDestructibleGetFromEntity(static_cast<xEnt*>(obj)) != nullptr)
                {
                    zEntEvent(first, obj, eEventHit, k_HIT);
                    collisionUserFlags[i] |= zCOLLISION_DST;
                }
                break;
            case eBaseTypePlatform:
                // Unlike a static, a platform is told of the hit even if it is not destructible.
                zEntEvent(first, obj, eEventHit, k_HIT);
                if (zDestructibleGetFromEntity(static_cast<xEnt*>(obj)) != nullptr)
                {
                    collisionUserFlags[i] |= zCOLLISION_DST;
                }
                break;
            default:
                xFAIL("*always*: Unknown entity type in vehicle collision");
                break;
            }
        }
        Classify(i, n, groundSum);
    }
    // The floor normal is the normalised sum of the ground normals. With no world contact under
    // the base sphere, or a zero sum, the previous normal is kept.
    if (e0 > 0)
    {
        const f32 len = std::sqrt(Dot(groundSum, groundSum));
        if (len > 0.0f)
        {
            veh->floor_normal = xVec3{groundSum.x / len, groundSum.y / len, groundSum.z / len};
        }
    }
    return e0 > 0;
}

// Sorts one contact into wall, resting ground or bump, and flags how it is to be pushed out and
// whether it bounces.
void zHumanVehiclePlayerDrive::Classify(s32 i, const xVec3& n, xVec3& groundSum)
{
    const xCollis& c = collisions[i];
    const xMat4x3& m = player->frame->mat;
    const xVec3 down{-m.up.x, -m.up.y, -m.up.z};
    const f32 depth = Dot(down, c.tohit);
    // Ground is a contact nearly straight below whose depth is within BIG_EPSILON of boundYShift,
    // which is the height of the frame position itself.
    const bool ground = Dot(down, c.hdng) > boundYShift / PLSBOUND_RADIUS && depth > boundYShift - BIG_EPSILON;
    f32 ny = c.norm.y;
    // The clamp keeps acos in its domain and turns a downward-facing normal into a slope of 90
    // degrees, so ceilings are handled as walls.
    ny = ny < 0.0f ? 0.0f : (ny > 1.0f ? 1.0f : ny);
    const f32 slope = std::acos(ny);
    u32& f = collisionUserFlags[i];
    // Steeper than 45 degrees: a normal with y = 0.5 is a 60 degree slope and counts as a wall. It
    // only bounces if the vehicle moves into it.
    if (slope > std::numbers::pi_v<f32> / 4.0f)
    {
        f |= zCOLLISION_NEEDS_DEPEN_OUTER_BOUND;
        if (Dot(c.norm, n) < 0.0f)
        {
            f |= zCOLLISION_NEEDS_REFLECTION;
        }
    }
    else if (ground && depth - boundYShift < 0.0f)
    {
        // Resting on the floor is pushed out but not reflected; otherwise gravity would make the
        // vehicle bounce at every step.
        groundSum = xVec3{groundSum.x + c.norm.x, groundSum.y + c.norm.y, groundSum.z + c.norm.z};
        f |= zCOLLISION_NEEDS_DEPEN_INNER_BOUND;
    }
    else
    {
        f |= zCOLLISION_NEEDS_REFLECTION | zCOLLISION_NEEDS_DEPEN_INNER_BOUND;
    }
}

// Applies the contacts one after another, each to the velocity the earlier ones left. Two contacts
// on the same wall therefore do not bounce twice, as after the first the vehicle already moves
// away.
void zHumanVehiclePlayerDrive::CollisionRebounds(xVec3& n)
{
    const xMat4x3& m = player->frame->mat;
    const f32 headOnCos = std::cos(std::numbers::pi_v<f32> - 35.0f * std::numbers::pi_v<f32> / 180.0f);
    for (s32 i = 0; i < numCollisions; i++)
    {
        const u32 f = collisionUserFlags[i];
        if (!(f & zCOLLISION_NEEDS_REFLECTION))
        {
            continue;
        }
        const xVec3& nrm = collisions[i].norm;
        // The NPC flag is tested before the destructible one and decides if both are set.
        const f32 e = (f & zCOLLISION_NPC)   ? COLLISION_REFLECTION_HORIZONTAL_NPC
                      : (f & zCOLLISION_DST) ? COLLISION_REFLECTION_HORIZONTAL_DST
                                             : COLLISION_REFLECTION_HORIZONTAL;
        const f32 d = Dot(nrm, n);
        if (d >= 0.0f)
        {
            continue;
        }
        const xVec3 old = n;
        if (f & zCOLLISION_REFLECT_Y)
        {
            n.y -= nrm.y * d * (1.0f + COLLISION_REFLECTION_VERTICAL);
        }
        // With n.x = -5 against a normal of (1, 0, 0), d is -5: a share of 0 leaves n.x at 0, and
        // 0.7 turns it into -5 + 5 * 1.7 = 3.5.
        n.x -= nrm.x * d * (1.0f + e);
        n.z -= nrm.z * d * (1.0f + e);

        // Head on: the forward axis and the normal more than 145 degrees apart.
        const f32 nlen = std::sqrt(Dot(nrm, nrm));
        // A zero normal gets a cosine of 1, which sends it to the side-knock branch instead of
        // dividing by zero.
        const f32 cosAngle = nlen > 0.0f ? Dot(m.at, nrm) / nlen : 1.0f;
        if (cosAngle < headOnCos)
        {
            const f32 along = Dot(m.at, old);
            // The forward speed before the bounce, projected onto the normal. Driving straight
            // into a wall at 5 gives 5, so effects and reaction; at 3 there is only the reaction.
            // Reversing gives a negative value and neither.
            const f32 impact = -(nrm.x * m.at.x * along + nrm.y * m.at.y * along + nrm.z * m.at.z * along);
            if (impact > 4.0f)
            {
                CollisionFX(eCollisionTypeHeadOn);
            }
            if (impact > 2.0f)
            {
                ((f & zCOLLISION_NPC) ? lgHitReactPending : smHitReactPending) = 1;
            }
        }
        else
        {
            const xVec3 dv{n.x - old.x, n.y - old.y, n.z - old.z};
            // A side knock is judged by how much the bounce changed the velocity, and only on
            // steep surfaces, so a hard landing does not count.
            if (std::sqrt(Dot(dv, dv)) > 10.0f && std::fabs(nrm.y) < 0.4f)
            {
                CollisionFX(eCollisionTypeSideKnock);
                ((f & zCOLLISION_NPC) ? lgHitReactPending : smHitReactPending) = 1;
            }
        }
    }
}

void zHumanVehiclePlayerDrive::CollisionFX(eCollisionType type)
{
    zHumanVehiclePlayer* veh = Vehicle();
    lastCollisionFX = s32(type);
    switch (type)
    {
    case eCollisionTypeHeadOn:
        veh->Rumble(1);
        break;
    case eCollisionTypeSideKnock:
        veh->Rumble(0);
        break;
    case eCollisionTypeDamage:
        veh->Rumble(2);
        break;
    default:
        xFAIL("*always*");
        break;
    }
    // The same sound goes with every kind of collision; only the rumble differs.
    xSndMgrPlay(veh->soundAsset[1]);
}

void zHumanVehiclePlayerDrive::Depenetrate(xVec3& target) const
{
    // The last argument is how far the base sphere reaches below the frame position, since its
    // centre sits boundYShift above it.
    zDriveDepenetrate(target, collisions, collisionUserFlags, numCollisions, PLSBOUND_RADIUS - boundYShift);
}

bool zHumanVehiclePlayerDrive::WorldPoppingGuard(const xEnv* env, const xVec3& from, xVec3& to, xVec3& n)
{
    // Passes the plain horizontal reflection, not the NPC or destructible one.
    return zDriveWorldPoppingGuard(env, from, to, n, COLLISION_REFLECTION_VERTICAL, COLLISION_REFLECTION_HORIZONTAL);
}
