/*
 * Drives the cooking games' characters through a shared shell that attaches a logic and an entity
 * component, adds steering where asked, and hands each frame to the logic. The stirring player
 * keeps four pot temperatures: every pot heats by itself, the stirred one cools, and the results
 * colour and raise the liquid surfaces. The companion stacks its run and push states on an idle
 * one: events set shared flags, transition tests read them, and the states clear them when they
 * start. Its waypoints and indices are globals filled on attaching, and move requests are ignored
 * until some are found. The drink logic looks up its glasses on the first update and then
 * recomputes a tilted matrix from the stick.
 */
#include "zCMGNPCs.h"

#include "OSReport.h"
#include "RpClump.h"
#include "RpGeometry.h"
#include "xAnim.h"
#include "zBase.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "xMovePoint.h"
#include "xPad.h"
#include "xString.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zICompNPCEntity.h"
#include "zMiniME.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

// The shell ---------------------------------------------------------------------

template <class Logic, bool Steering>
bool zCMGNPC<Logic, Steering>::Activate()
{
    typedef zComponentPool<Logic, zICompLogic, zNPCBase> LogicPool;
    typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
    typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;
    npcLogicComp = LogicPool::AttachComponent(this, nullptr);
    npcEntityComp = EntityPool::AttachComponent(this, nullptr);
    if (Steering)
    {
        npcSteeringComp = SteeringPool::AttachComponent(this, nullptr);
    }
    // Steering counts as missing only for kinds that ask for it. On failure Deactivate detaches
    // whatever did attach, so a failed activation leaves no half-built character.
    if (!npcLogicComp || !npcEntityComp || (Steering && !npcSteeringComp))
    {
        Deactivate();
        return false;
    }
    return true;
}

// The logic runs between the pre and post passes. For kinds without steering the entity is updated
// after the logic, so it sees the animation and position the logic has just set.
template <class Logic, bool Steering>
void zCMGNPC<Logic, Steering>::Update(xScene* scene, f32 dt)
{
    PreUpdateAllComponents(scene, dt);
    if (npcLogicComp)
    {
        npcLogicComp->Update(scene, dt);
    }
    // The companion's steering moves its entity.
    if (!Steering && npcEntityComp)
    {
        npcEntityComp->Update(scene, dt);
    }
    PostUpdateAllComponents(scene, dt);
}

template <class Logic, bool Steering>
void zCMGNPC<Logic, Steering>::Render()
{
    RenderEntityAndDebug();
}

// The member templates are defined in this source file, so each logic needs its instantiation
// here; a new kind without one would fail to link.
template class zCMGNPC<zCompLogicStirringPlayer, false>;
template class zCMGNPC<zCompLogicStirringNilo, true>;
template class zCMGNPC<zCompLogicLeftArm, false>;
template class zCMGNPC<zCompLogicRightArm, false>;
template class zCMGNPC<zCompLogicPourNSwirl, false>;

namespace
{
constexpr f32 kBlend = 0.3f;

zICompNPCEntity* EntityOf(zNPCBase* npc)
{
    return npc ? npc->GetEntityComponent() : nullptr;
}

void Play(zNPCBase* npc, const char* name)
{
    if (zICompNPCEntity* e = EntityOf(npc))
    {
        e->SetAnimState(name, kBlend);
    }
}

void NewState(xAnimTable* table, const char* name, u32 flags, xAnimStateBeforeAnimMatricesCallback before = nullptr)
{
    xAnimTableNewState(table, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, before);
}

// True once the animation time has reached the duration. Without an entity or a model it stays
// false, so a state that waits for it goes on waiting.
bool AnimationDone(zNPCBase* npc)
{
    const zICompNPCEntity* e = EntityOf(npc);
    return e && e->GetModel() && e->GetAnimTime() >= e->GetAnimDuration();
}

void Tweak(const char* name, f32* v, f32 lo, f32 hi)
{
    xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, 2);
}

// A scene without the named camera keeps its current view, as the lookup result is tested first.
void SwitchCamera(const char* name)
{
    if (xBase* cam = zSceneFindObject(xStrHash(name)))
    {
        zEntEvent(cam, eEventSwitch);
    }
}
} // namespace

// Stirring player -----------------------------------------------------------------

f32 sPotBoilStart = 0.65f;
f32 sPotBoilHeight = 0.3f;
u32 gStirringPlayerReplyToID = 0;

const xVec3 potPositions[4] = {
    {-1.72f, 1.636f, -0.32f}, {-1.72f, 1.636f, 0.354f}, {-2.286f, 1.636f, 0.354f}, {-2.286f, 1.636f, -0.32f}};

namespace
{
// The liquid surfaces: the hashes of "BOIL1" to "BOIL4".
const u32 kPotSurfaceIDs[4] = {0x9132385D, 0x9132385E, 0x9132385F, 0x91323860};
const char* const kStirAnim = "STIRRINGPLAYER_L_MOVE01";
// The two limits lie 100 apart, and ShowPot and Step divide by a literal 100 to get a fraction
// from 0 to 1. Changing either limit means changing those divisors too.
constexpr f32 kCold = 112.0f;
constexpr f32 kBoil = 212.0f;

// Green, through yellow, to red as a pot heats.
const f32 kPotColours[] = {0.0f,  64.0f,  255.0f, 64.0f,  255.0f, 0.7f,  255.0f, 255.0f,
                           64.0f, 255.0f, 1.0f,   255.0f, 64.0f,  64.0f, 255.0f};
// Setup loads it with three rows of five floats: a position from 0 to 1, then four channels, of
// which ShowPot uses the first three.
xResponseCurve sPotCurve = {};

// Clamps before the cast, because converting a float outside the range of u8 is undefined in C++.
u8 Channel(f32 v)
{
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : u8(v);
}

// Takes a pot index from 0 to 3. A surface that is absent, is no entity or has no model is
// skipped, so the simulation in Step runs on without it.
void ShowPot(u32 i, f32 temp, f32 height)
{
    xBase* b = zSceneFindObject(kPotSurfaceIDs[i]);
    xEnt* ent = b && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
    xModelInstance* m = ent ? ent->model : nullptr;
    if (!m)
    {
        return;
    }
    f32 c[4] = {255.0f, 255.0f, 255.0f, 255.0f};
    if (sPotCurve.valid())
    {
        // A pot at 112 reads the curve at 0 (green), one at 182 at 0.7 (yellow) and one at 212 at
        // 1 (red).
        sPotCurve.eval_linear((temp - kCold) / 100.0f, c);
    }
    if (RpGeometry* g = m->Data ? RpAtomicGetGeometry(m->Data) : nullptr)
    {
        if (RpGeometryGetNumMaterials(g) > 0)
        {
            // The material belongs to the geometry, so every model drawn from the same geometry
            // takes this colour too.
            RpMaterial* mat = RpGeometryGetMaterial(g, 0);
            mat->color.red = Channel(c[0]);
            mat->color.green = Channel(c[1]);
            mat->color.blue = Channel(c[2]);
            // RenderWare ignores the material colour unless the geometry has this flag.
            g->flags |= rpGEOMETRYMODULATEMATERIALCOLOR;
        }
    }
    if (m->Mat)
    {
        m->Mat[0].pos.y = height;
    }
}
} // namespace

// Step reads both values afresh for each pot, so a tweak shows on the next frame.
void zCompLogicStirringPlayer::AddStaticTweaks()
{
    Tweak("Cooking Minigames|StirringPlayer|sPotBoilStart", &sPotBoilStart, 0.0f, 10.0f);
    Tweak("Cooking Minigames|StirringPlayer|sPotBoilHeight", &sPotBoilHeight, 0.0f, 10.0f);
}

xAnimTable* zCompLogicStirringPlayer::CreateAnimTable(xAnimTable* table)
{
    NewState(table, kStirAnim, 0x10);
    return zICompLogic::CreateAnimTable(table);
}

// Only clears the flag. Activate attaches the logic before the entity, and Setup needs the entity
// to place the character, so Setup waits for the first Update.
void zCompLogicStirringPlayer::Attached()
{
    setUp = false;
}

void zCompLogicStirringPlayer::Setup()
{
    setUp = true;
    Play(owner, kStirAnim);
    whichPot = targetPot = 1;
    for (s32 i = 0; i < 4; i++)
    {
        potTemp[i] = kCold;
        potPos[i] = sPotBoilStart;
        // A later eEventReset replaces these rates; rates that arrive before the first Update are
        // overwritten here.
        potRate[i] = 20.0f;
    }
    if (zICompNPCEntity* e = EntityOf(owner); e && e->GetFrame())
    {
        e->GetFrameMat()->pos = potPositions[0];
    }
    SwitchCamera("CAM1");
    sPotCurve.reset(4, kPotColours, 3);
}

// Pots 1 and 2 form one row and 4 and 3 the other: x moves along a row, y between rows. From pot 1
// with both axes positive, x picks 2 and y then overrides it with 4. From pot 4 the same stick
// gives 3, as positive y leads nowhere from there. There is no dead zone here; Step checks the
// magnitude first.
u32 zCompLogicStirringPlayer::NextPot(u32 from, const xVec2& stick)
{
    u32 to = from;
    if (stick.x > 0.0f)
    {
        to = from == 1 ? 2 : from == 4 ? 3 : to;
    }
    else if (stick.x < 0.0f)
    {
        to = from == 2 ? 1 : from == 3 ? 4 : to;
    }
    // The vertical wins when both apply.
    if (stick.y > 0.0f)
    {
        to = from == 1 ? 4 : from == 2 ? 3 : to;
    }
    else if (stick.y < 0.0f)
    {
        to = from == 4 ? 1 : from == 3 ? 2 : to;
    }
    return to;
}

void zCompLogicStirringPlayer::Update(xScene*, f32 dt)
{
    if (!setUp)
    {
        Setup();
    }
    Step(dt);
}

void zCompLogicStirringPlayer::Step(f32 dt)
{
    zICompNPCEntity* ent = EntityOf(owner);
    const analog_data& right = mPad[0].analog[1];
    // A target is chosen only while standing at a pot, so a move under way cannot be redirected.
    if (whichPot == targetPot && right.mag > 0.5f)
    {
        targetPot = NextPot(whichPot, right.dir);
    }
    // Tested again because the stick may just have set a new target; in that case the character
    // starts moving in this same step instead of stirring.
    if (whichPot == targetPot)
    {
        f32 f = 0.0f, duration = 0.0f;
        zMiniME* me = zMiniME::GetMgr();
        if (me && me->history.IsStirring(f, duration))
        {
            f32& t = potTemp[whichPot - 1];
            // Pots count from 1, the arrays from 0. Cooling is 2 * f degrees a second. At the
            // starting rate of 20 every pot gains 0.8 a second below, so f = 0.4 holds the
            // temperature and f = 1 lowers it by 1.2 a second.
            t -= 10.0f * f * dt / 5.0f;
            t = t < kCold ? kCold : t;
            if (ent)
            {
                // Only the animation speed is limited to 0 to 5; the cooling above uses f as it
                // comes.
                ent->SetAnimSpeed(f < 0.0f ? 0.0f : f > 5.0f ? 5.0f : f);
            }
        }
        else if (ent)
        {
            ent->SetAnimSpeed(0.05f);
        }
    }
    else if (ent && ent->GetFrame())
    {
        // A reference into the entity's frame matrix, so the additions below move the character
        // directly.
        xVec3& pos = ent->GetFrameMat()->pos;
        xVec3 d = potPositions[targetPot - 1];
        d -= pos;
        const f32 len2 = d.length2();
        xprintf("moving:  diff len == %6.3f\n", double(len2));
        // Compared with the squared length, so arrival means within about 0.032 units.
        if (len2 < 0.001f)
        {
            whichPot = targetPot;
        }
        // Moves by a share of the remaining distance, so the character slows as it nears the pot.
        // At 60 frames a second the share is 1/15: of the 0.674 from pot 1 to pot 2, the first
        // step covers about 0.045.
        pos.x += d.x * 4.0f * dt;
        pos.y += d.y * 4.0f * dt;
        pos.z += d.z * 4.0f * dt;
        ent->SetAnimSpeed(0.0f);
    }
    for (u32 i = 0; i < 4; i++)
    {
        potTemp[i] += 0.04f * potRate[i] * dt;
        // With the default tweaks the surface stands at 0.65 when cold, 0.8 at 162 degrees and
        // 0.95 at 212.
        potPos[i] = sPotBoilStart + sPotBoilHeight * (potTemp[i] - kCold) / 100.0f;
        if (potTemp[i] > kBoil)
        {
            // Held at the limit, a pot that keeps heating passes it again on the next step, so the
            // listener gets the event on every step until stirring or a lower rate stops it.
            potTemp[i] = kBoil;
            if (gStirringPlayerReplyToID != 0)
            {
                zEntEvent(gStirringPlayerReplyToID, eEventDispatcher_SLRetry);
            }
        }
        ShowPot(i, potTemp[i], potPos[i]);
    }
}

// For eEventReset, params must hold four floats, the heating rates of pots 1 to 4. The listener
// for boil-overs is the widgetId of the last eEventAttachTo.
bool zCompLogicStirringPlayer::SystemEvent(xBase*, xBase*, u32 event, const f32* params, xBase*, u32 widgetId)
{
    if (event == eEventAttachTo)
    {
        gStirringPlayerReplyToID = widgetId;
    }
    else if (event == eEventReset && params)
    {
        for (s32 i = 0; i < 4; i++)
        {
            potRate[i] = params[i];
        }
    }
    return false;
}

// Stirring companion ----------------------------------------------------------------

zCompStateMachineTable gStirringNiloStateMachineTable[4] = {
    {eStirringNiloState_Idle, zCompState_New<zStirringNiloIdle>},
    {eStirringNiloState_Run, zCompState_New<zStirringNiloRun>},
    {eStirringNiloState_Push, zCompState_New<zStirringNiloPush>},
    {-1, nullptr},
};

namespace zStirringNilo
{
xMovePoint* mp[k_MAX_POINTS] = {};
s32 mp_count = 0;
// The waypoint the companion stands at or is running to; runIdx is the goal. Both index mp, not
// the numbers in the waypoints' names.
s32 curIdx = 4;
s32 runIdx = 0;
// SystemEvent sets gotRun and gotPush, and the state each one starts clears it in Resume. Run sets
// arrived and Idle clears it.
bool gotRun = false;
bool gotPush = false;
bool arrived = false;
u32 replyToID = 0;
f32 sNiloSpeed = 3.0f;
f32 sNiloWeight = 0.05f;
f32 sNiloAnimSpeed = 3.0f;
// A plain distance despite the name: the run squares it before comparing, so 0.15 becomes 0.0225.
f32 sArriveDistance2 = 0.15f;

// One object shared by the run state, the steering and the tweaks. As a function static it is
// built on first use, so it is ready whichever caller comes first.
zCompSteeringBasicParams& SteeringParams()
{
    static zCompSteeringBasicParams params;
    return params;
}

void ScanWaypoints()
{
    mp_count = 0;
    for (s32 i = 0; i < k_MAX_POINTS; i++)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "NILO MP %d", i);
        xBase* b = zSceneFindObject(xStrHash(name));
        if (!b || b->baseType != eBaseTypeMovePoint)
        {
            // Gaps in the numbering close up: with only points 0, 2 and 5 in the scene, index 2
            // means "NILO MP 5".
            continue;
        }
        xprintf("Found Nilo MP %d\n", i);
        xASSERTMSG(mp_count < k_MAX_POINTS, "mp_count < 100");
        if (mp_count < k_MAX_POINTS)
        {
            mp[mp_count++] = static_cast<xMovePoint*>(b);
        }
    }
    xprintf("Movepoint list:  %d points\n", mp_count);
    // The index stays within what was found (it starts at 4, which a stove
    // with fewer than five waypoints does not have).
    if (curIdx >= mp_count)
    {
        // With three waypoints found, the starting 4 becomes 2, the last one.
        curIdx = mp_count > 0 ? mp_count - 1 : 0;
    }
    if (runIdx >= mp_count)
    {
        runIdx = mp_count > 0 ? mp_count - 1 : 0;
    }
}

// The waypoints belong to the scene, so the pointers are dropped, not freed. Speeds and steering
// parameters keep their values.
void ResetShared()
{
    for (xMovePoint*& p : mp)
    {
        p = nullptr;
    }
    mp_count = 0;
    curIdx = 4;
    runIdx = 0;
    gotRun = gotPush = arrived = false;
    replyToID = 0;
}
} // namespace zStirringNilo

namespace
{
namespace SN = zStirringNilo;

xMovePoint* Waypoint(s32 i)
{
    return i >= 0 && i < SN::mp_count ? SN::mp[i] : nullptr;
}

// If the steering, the waypoint or its position is missing, nothing is set and the previous target
// stays.
void Aim(zNPCBase* npc, xMovePoint* p)
{
    zICompSteering* s = npc ? npc->GetSteeringComponent() : nullptr;
    if (s && p && p->pos)
    {
        s->SetParameters(&SN::SteeringParams());
        s->SetAttractorV(p->pos);
    }
}
} // namespace

void zStirringNiloIdle::Resume(zNPCBase* npc)
{
    Play(npc, "IDLE01");
    // This flag ends a run through AreWeThereYet; left set, it would end the next run early.
    SN::arrived = false;
}

void zStirringNiloIdle::Update(zNPCBase* npc, f32)
{
    if (zICompNPCEntity* e = EntityOf(npc); e && e->GetFrame())
    {
        // Cleared every frame so that speed left over from steering does not carry into standing
        // still.
        e->GetFrame()->vel = {0.0f, 0.0f, 0.0f};
    }
}

zStirringNiloRun::zStirringNiloRun()
{
    zCompSteeringBasicParams& p = SN::SteeringParams();
    // Copied when the state is built, so a later tweak of sNiloSpeed does not reach steering that
    // is already set up.
    p.maxSpeed = SN::sNiloSpeed;
    p.wallAvoidenceMultiplier = 0.0f;
    p.seekMultiplier = 1.0f;
    p.fleeMultiplier = 0.0f;
    p.sphereAvoidenceMultiplier = 0.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.sphereAvoidenceRange = 0.0f;
    p.wanderMultiplier = 0.0f;
    p.wanderRadius = 0.0f;
    // Pure seeking: the other behaviours are off as well as weightless (an
    // avoidance range of 0 gives no usable force near another NPC).
    p.wallAvoidenceOn = false;
    p.sphereAvoidenceOn = false;
    p.wanderOn = false;
    p.fleeOn = false;
    p.seekOn = true;
}

void zStirringNiloRun::Enter(zNPCBase* npc)
{
    xASSERTMSG(SN::mp_count > 0, "mp_count > 0");
    // The run starts from the current waypoint, not the goal; Update then works along the list. It
    // must be set before Resume, which aims at it.
    curPatrolPoint = Waypoint(SN::curIdx);
    Resume(npc);
}

void zStirringNiloRun::Resume(zNPCBase* npc)
{
    Play(npc, "RUN01");
    if (zICompNPCEntity* e = EntityOf(npc))
    {
        e->SetAnimSpeed(SN::sNiloAnimSpeed);
    }
    Aim(npc, curPatrolPoint);
    SN::gotRun = false;
}

// Visits each waypoint between the current one and the goal in turn: from 4 to 1 it heads for 4,
// 3, 2 and 1. The goal is read again at each waypoint, so a new move request during a run changes
// its direction.
void zStirringNiloRun::Update(zNPCBase* npc, f32 dt)
{
    zICompNPCEntity* e = EntityOf(npc);
    zICompSteering* s = npc ? npc->GetSteeringComponent() : nullptr;
    if (s && e)
    {
        // This call moves the entity, as the shell leaves out the entity update for kinds with
        // steering. It comes before the distance test, so arrival is judged on the new position.
        s->ApplySteering(e, dt);
    }
    if (!curPatrolPoint || !curPatrolPoint->pos || !e || !e->GetFrame())
    {
        // Nowhere to run to: the run is over.
        SN::arrived = true;
        return;
    }
    // The waypoint's own zone, or the shared distance for one without (-1,
    // or none at all: a zone of 0 could never be reached).
    const f32 zone = curPatrolPoint->asset ? curPatrolPoint->asset->zoneRadius : -1.0f;
    const f32 r = zone > 0.0f ? zone : SN::sArriveDistance2;
    // On the ground plane: the entity stands above the point it runs to.
    xVec3 d = e->GetPosition();
    d -= *curPatrolPoint->pos;
    d.y = 0.0f;
    if (d.length2() < r * r)
    {
        // Only the final waypoint ends the run and notifies the listener; those on the way just
        // pass on to the next.
        if (SN::curIdx == SN::runIdx)
        {
            Play(npc, "IDLE01");
            SN::arrived = true;
            if (SN::replyToID != 0)
            {
                zEntEvent(SN::replyToID, eEventUIMotionFinished);
            }
            return;
        }
        SN::curIdx += SN::runIdx > SN::curIdx ? 1 : -1;
        curPatrolPoint = Waypoint(SN::curIdx);
        Aim(npc, curPatrolPoint);
    }
}

void zStirringNiloPush::Resume(zNPCBase* npc)
{
    Play(npc, "PUSH01");
    SN::gotPush = false;
}

void zCompLogicStirringNilo::Attached()
{
    zCompStateMachine::Attached();
    // Has to run for each scene's companion, because it both collects the waypoints and pulls the
    // shared indices into range.
    SN::ScanWaypoints();
}

// Run and Push start only from Idle and return to it when popped. A hit during a run therefore
// stays flagged until Idle is back.
void zCompLogicStirringNilo::SetupStateTranstitionTests()
{
    AddPushTest(eStirringNiloState_Idle, eStirringNiloState_Run, GotRunEvent, 0.0f);
    AddPushTest(eStirringNiloState_Idle, eStirringNiloState_Push, GotPushEvent, 0.0f);
    AddPopTest(eStirringNiloState_Run, AreWeThereYet, 0.1f);
    AddPopTest(eStirringNiloState_Push, IsAnimationStopped, 0.5f);
}

bool zCompLogicStirringNilo::GotRunEvent(zNPCBase*, zCompState*, zCompState*)
{
    return SN::gotRun;
}

bool zCompLogicStirringNilo::GotPushEvent(zNPCBase*, zCompState*, zCompState*)
{
    return SN::gotPush;
}

bool zCompLogicStirringNilo::AreWeThereYet(zNPCBase*, zCompState*, zCompState*)
{
    return SN::arrived;
}

bool zCompLogicStirringNilo::IsAnimationStopped(zNPCBase* npc, zCompState*, zCompState*)
{
    return AnimationDone(npc);
}

bool zCompLogicStirringNilo::SystemEvent(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget,
                                         u32 widgetId)
{
    switch (event)
    {
    case eEventNPCMoveTo:
    {
        // Without waypoints there is nowhere to send it.
        if (SN::mp_count == 0)
        {
            return false;
        }
        s32 i = params ? s32(params[0]) : 0;
        // Clamped to the list: with three waypoints a request for 7 goes to index 2, and a
        // negative one to 0. An event without params also means 0.
        i = i < 0 ? 0 : i >= SN::mp_count ? SN::mp_count - 1 : i;
        SN::runIdx = i;
        // Asking an idle companion for the waypoint it already stands at starts no run, so no
        // eEventUIMotionFinished follows.
        if (SN::runIdx != SN::curIdx)
        {
            xprintf("Event:  NPC Move To %d (curIdx = %d)\n", SN::runIdx, SN::curIdx);
            SN::gotRun = true;
        }
        return false;
    }
    case eEventHit:
        SN::gotPush = true;
        return false;
    case eEventAttachTo:
        SN::replyToID = widgetId;
        return false;
    // Only events not handled above reach the base state machine.
    default:
        zCompStateMachine::SystemEvent(from, to, event, params, widget, widgetId);
        return false;
    }
}

void zCompLogicStirringNilo::AddStaticTweaks()
{
    const char* p = "Cooking Minigames|StirringNilo|";
    char name[96];
    auto add = [&](const char* n, f32* v, f32 hi) {
        std::snprintf(name, sizeof(name), "%s%s", p, n);
        Tweak(name, v, 0.0f, hi);
    };
    zCompSteeringBasicParams& s = SN::SteeringParams();
    add("sNiloSpeed", &SN::sNiloSpeed, 10.0f);
    add("sNiloWeight", &SN::sNiloWeight, 10.0f);
    add("sNiloAnimSpeed", &SN::sNiloAnimSpeed, 10.0f);
    add("sArriveDistance2", &SN::sArriveDistance2, 10.0f);
    add("sSteeringParams.seekMultiplier", &s.seekMultiplier, 10.0f);
    add("sSteeringParams.seekRadius", &s.seekRadius, 100.0f);
    add("sSteeringParams.fleeMultiplier", &s.fleeMultiplier, 10.0f);
    add("sSteeringParams.sphereAvoidenceMultiplier", &s.sphereAvoidenceMultiplier, 10.0f);
    add("sSteeringParams.sphereAvoidenceBreakRatio", &s.sphereAvoidenceBreakRatio, 10.0f);
    add("sSteeringParams.sphereAvoidenceRange", &s.sphereAvoidenceRange, 10.0f);
    add("sSteeringParams.wanderMultiplier", &s.wanderMultiplier, 10.0f);
    add("sSteeringParams.wanderRadius", &s.wanderRadius, 10.0f);
}

// The states pass these same names to Play, so a renamed animation has to change in both places.
xAnimTable* zCompLogicStirringNilo::CreateAnimTable(xAnimTable* table)
{
    NewState(table, "IDLE01", 0x10);
    NewState(table, "RUN01", 0x10);
    NewState(table, "PUSH01", 0);
    return zICompLogic::CreateAnimTable(table);
}

// Pour and swirl ------------------------------------------------------------------------

namespace zPourNSwirl
{
xEnt* small_glass = nullptr;
xEnt* large_glass = nullptr;
xMat4x3 small_glass_mat = {};
xMat4x3 large_glass_mat = {};
xMat4x3 large_glass_tilted = {};
} // namespace zPourNSwirl

namespace
{
// The matrix is saved only when a glass with a model matrix is found, so a non-null result also
// means that saved is valid.
xEnt* FindGlass(const char* name, xMat4x3& saved)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    xEnt* e = b && (b->baseFlags & k_XBASE_IS_ENTITY) ? static_cast<xEnt*>(b) : nullptr;
    if (e && e->model && e->model->Mat)
    {
        saved = e->model->Mat[0];
        return e;
    }
    return nullptr;
}
} // namespace

xAnimTable* zCompLogicPourNSwirl::CreateAnimTable(xAnimTable* table)
{
    return table;
}

void zCompLogicPourNSwirl::Attached()
{
    setUp = false;
}

void zCompLogicPourNSwirl::Update(xScene*, f32)
{
    namespace PN = zPourNSwirl;
    if (!setUp)
    {
        setUp = true;
        // Both pointers are assigned on every activation, null included, so none survives from an
        // earlier scene.
        PN::small_glass = FindGlass("BEVERAGE_GLASS_SMALL_01", PN::small_glass_mat);
        PN::large_glass = FindGlass("BEVERAGE_GLASS_01", PN::large_glass_mat);
        SwitchCamera("POUR_CAM");
    }
    if (PN::large_glass)
    {
        // A tilted copy with the stick pushed up; the glass itself stays.
        const s32 raw = mPad[0].analog1.y;
        // Only positive stick values tilt: 64 gives an angle of 45, and zero or below gives none.
        const f32 y = raw > 0 ? f32(raw) : 0.0f;
        xMat4x3& m = PN::large_glass_tilted;
        // Starts from the saved matrix each frame, so the tilt follows the stick and does not add
        // up.
        m = PN::large_glass_mat;
        xMat3x3Euler(&m, 0.0f, 90.0f * y / 128.0f, 0.0f);
        // The Euler call rewrites the three axes at unit length, so the scale of 0.1 has to come
        // after it.
        for (xVec3* row : {&m.right, &m.up, &m.at})
        {
            row->x *= 0.1f;
            row->y *= 0.1f;
            row->z *= 0.1f;
        }
        m.pos = PN::large_glass_mat.pos;
    }
}
