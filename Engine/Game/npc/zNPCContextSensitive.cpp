/*
 * Runs an NPC that patrols, chases the first player and strikes the ground, as a state machine
 * whose switches are small static tests. The logic component records a home position when its
 * parts are attached, and the chase is judged by the player's distance from that point, while the
 * strike is judged by his distance from the NPC itself. States act through the NPC's entity
 * component for animation and its steering component for movement. A file-wide flag, raised at
 * scene exit and cleared on entry or attachment, keeps a strike that is cut short by teardown from
 * touching the player.
 */
#include "zNPCContextSensitive.h"

#include "xAnim.h"
#include "xDebug.h"
#include "xMovePoint.h"
#include "xPad.h"
#include "zBase.h"
#include "zCombat.h"
#include "zCompSteeringBasic.h"
#include "zComponentPool.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zICompNPCEntity.h"
#include "zNPCAssets.h"
#include "zPlayer.h"

// One record per state kind, not per NPC: NPCs of this kind steer by the same values, and
// constructing a state writes its record again.
zCompSteeringBasicParams gConSenPatrolSteeringParams;
zCompSteeringBasicParams gConSenChaseSteeringParams;

// Pairs each state number with the function that makes its state. States 3 and 4 share one class,
// as do 5 to 8; they differ only by the Setup calls in SetupStateTranstitionTests. The row with -1
// closes the table, so the size is the nine states plus one.
zCompStateMachineTable gContextSensitiveStateMachineTable[10] = {
    {eConSenState_Patrol, zCompState_New<zConSenPatrol>},
    {eConSenState_Chase, zCompState_New<zConSenChase>},
    {eConSenState_GroundAttack, zCompState_New<zConSenAttack1>},
    {eConSenState_Taunt, zCompState_New<zAnimWTimerState>},
    {eConSenState_AttackCycle, zCompState_New<zAnimWTimerState>},
    {eConSenState_AttackDone, zCompState_New<zAnimPlayState>},
    {eConSenState_PlayerOn, zCompState_New<zAnimPlayState>},
    {eConSenState_PlayerHit, zCompState_New<zAnimPlayState>},
    {eConSenState_PlayerDamage, zCompState_New<zAnimPlayState>},
    {-1, nullptr},
};

namespace
{
typedef zComponentPool<zCompLogicContextSensitive, zICompLogic, zNPCBase> LogicPool;
typedef zComponentPool<zICompNPCEntity, zICompNPCEntity, zNPCBase> EntityPool;
typedef zComponentPool<zCompSteeringBasic, zICompSteering, zNPCBase> SteeringPool;

constexpr f32 kBlend = 0.3f;
// Squares of 50 and 65, compared with squared distances to spare a root. The gap between them
// stops flicker: a player 60 units from home (3600) neither starts a chase nor ends one.
constexpr f32 kChase2 = 2500.0f;  // the player this near home (squared) is chased
constexpr f32 kGiveUp2 = 4225.0f; // this far from home (squared) he is let go
// Squares of 8 and 12. A player 10 units away (100) is too far for a strike to begin, yet still
// counts as hit if he is there when it ends.
constexpr f32 kAttack2 = 64.0f;   // this near the NPC (squared) it strikes
constexpr f32 kHit2 = 144.0f;     // this near when the strike ends: a hit
constexpr f32 kLastPart = 0.8f;   // the part of the player-on animation a second press must wait for
constexpr f32 kDamage = 10.0f;
constexpr f32 kKnockback = 10.0f;

bool sSceneExiting = false;

zCompLogicContextSensitive* LogicOf(zNPCBase* npc)
{
    return npc ? static_cast<zCompLogicContextSensitive*>(npc->GetLogicComponent()) : nullptr;
}

bool PlayerPos(xVec3& out)
{
    return zNPCFirstPlayerPos(&out);
}

// Squared distance from the NPC to the first player. On false, d2 is left untouched, so callers
// must test the result before reading it.
bool DistanceToPlayer2(zNPCBase* npc, f32& d2)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    xVec3 p;
    if (!ent || !ent->GetFrame() || !PlayerPos(p))
    {
        return false;
    }
    d2 = ent->GetDistance2(&p);
    return true;
}

// Measured from zoneCenter and not from the NPC, so how far the NPC has strayed has no effect on
// starting or ending a chase.
bool HomeToPlayer2(zNPCBase* npc, f32& d2)
{
    const zCompLogicContextSensitive* logic = LogicOf(npc);
    xVec3 p;
    if (!logic || !PlayerPos(p))
    {
        return false;
    }
    d2 = logic->zoneCenter.Distance2(p);
    return true;
}

bool BPressed()
{
    return (mPad[0].pressed & k_ZCONSEN_BUTTON_B) != 0;
}

void Anim(zNPCBase* npc, const char* name)
{
    if (zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr)
    {
        ent->SetAnimState(name, kBlend);
    }
}

u32 FirstMovePoint(const zNPCBase* npc)
{
    const zNPCAssetMIBS* a = npc ? npc->GetNPCAsset() : nullptr;
    // The kind's own data lies beyond the common record, so the size is checked before the cast.
    // An asset that is too short yields 0 as the move point.
    if (!a || npc->GetNPCAssetSize() < sizeof(zNPCAssetContextSensitive))
    {
        return 0;
    }
    return reinterpret_cast<const zNPCAssetContextSensitive*>(a)->kindData[0];
}

void Steer(zNPCBase* npc, f32 dt)
{
    zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    zICompSteering* steer = npc ? npc->GetSteeringComponent() : nullptr;
    if (ent && steer)
    {
        steer->ApplySteering(ent, dt);
    }
}
} // namespace

bool zNPCContextSensitive_SceneExiting()
{
    return sSceneExiting;
}

// ---- the NPC ---------------------------------------------------------------------------

bool zNPCContextSensitive::Activate()
{
    return ActivationDone(AttachLogicEntitySteering<LogicPool, EntityPool, SteeringPool>(nullptr));
}

void zNPCContextSensitive::Deactivate()
{
    DetachAllComponents();
}

void zNPCContextSensitive::Update(xScene* scene, f32 dt)
{
    UpdateLogicFrame(scene, dt);
}

void zNPCContextSensitive::Render()
{
    RenderEntityAndDebug();
}

void zNPCContextSensitive::SceneEnter()
{
    sSceneExiting = false;
}

void zNPCContextSensitive::SceneExit()
{
    // The pools are torn down after this, running each strike's exit on
    // the way, while the player goes too.
    sSceneExiting = true;
}

// ---- the logic -------------------------------------------------------------------------

xAnimTable* zCompLogicContextSensitive::CreateAnimTable(xAnimTable* table)
{
    struct Row
    {
        const char* name;
        u32 flags;
    };
    // The states ask for animations by these names, so a name changed here must change in the
    // Setup and Anim calls too.
    static const Row rows[] = {
        {"TEMP05_L_IDLE", 0x10},     {"TEMP05_L_MOVE", 0x10},        {"TEMP05_L_PLAYERDAM", 0},
        {"TEMP05_L_PLAYERHIT", 0},   {"TEMP05_L_PLAYERON", 0},       {"TEMP05_L_TAUNT", 0x10},
        {"TEMP05_L_ATTACKBEGIN", 0}, {"TEMP05_L_ATTACKCYCLE", 0x10}, {"TEMP05_L_ATTACKDONE", 0},
        {"TEMP05_L_ATTACKHIT", 0},
    };
    for (const Row& r : rows)
    {
        xAnimTableNewState(table, r.name, r.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr,
                           nullptr);
    }
    return zICompLogic::CreateAnimTable(table);
}

void zCompLogicContextSensitive::AddStaticTweaks()
{
    zConSenPatrol::AddStaticTweaks("NPC|Context Sensitive|Patrol");
}

void zCompLogicContextSensitive::AllAttached()
{
    const zICompNPCEntity* ent = owner ? owner->GetEntityComponent() : nullptr;
    if (ent && ent->GetFrame())
    {
        // Home is where the NPC stands at this moment and does not follow it later. It is set
        // before the state machine's own AllAttached, so a state started there already finds it.
        zoneCenter = ent->GetPosition();
    }
    sSceneExiting = false;
    zCompStateMachine::AllAttached();
}

// Wires the states together. Setup names the state to go to when the animation or timer is over;
// AddSwitchTest adds a way out that depends on a condition. The round is patrol, chase, strike,
// then taunt or attack cycle, and each branch after the strike leads back to chase.
void zCompLogicContextSensitive::SetupStateTranstitionTests()
{
    AddSwitchTest(eConSenState_Patrol, eConSenState_Chase, GoToChase, 0.0f);
    AddSwitchTest(eConSenState_Chase, eConSenState_Patrol, BackToPatrol, 0.0f);
    AddSwitchTest(eConSenState_Chase, eConSenState_GroundAttack, IsInAttackDistance, 0.0f);
    AddSwitchTest(eConSenState_GroundAttack, eConSenState_Taunt, GroundAttackHit, 0.0f);
    AddSwitchTest(eConSenState_GroundAttack, eConSenState_AttackCycle, GroundAttackMissed, 0.0f);
    if (auto* s = static_cast<zAnimWTimerState*>(GetState(eConSenState_Taunt)))
    {
        s->Setup(eConSenState_Chase, "TEMP05_L_TAUNT", 2.0f);
    }
    if (auto* s = static_cast<zAnimWTimerState*>(GetState(eConSenState_AttackCycle)))
    {
        s->Setup(eConSenState_AttackDone, "TEMP05_L_ATTACKCYCLE", 2.0f);
    }
    // A second way out of the attack cycle: B leads to the player-on state, while the timer set
    // above leads to the attack's end.
    AddSwitchTest(eConSenState_AttackCycle, eConSenState_PlayerOn, ButtonPressed, 0.0f);
    if (auto* s = static_cast<zAnimPlayState*>(GetState(eConSenState_AttackDone)))
    {
        s->Setup(eConSenState_Chase, "TEMP05_L_ATTACKDONE");
    }
    if (auto* s = static_cast<zAnimPlayState*>(GetState(eConSenState_PlayerOn)))
    {
        s->Setup(eConSenState_PlayerHit, "TEMP05_L_PLAYERON");
    }
    // A late press leaves for the damage state; without it the player-on animation runs out into
    // the hit state.
    AddSwitchTest(eConSenState_PlayerOn, eConSenState_PlayerDamage, ButtonPressLast, 0.0f);
    if (auto* s = static_cast<zAnimPlayState*>(GetState(eConSenState_PlayerHit)))
    {
        s->Setup(eConSenState_Chase, "TEMP05_L_PLAYERHIT");
    }
    if (auto* s = static_cast<zAnimPlayState*>(GetState(eConSenState_PlayerDamage)))
    {
        s->Setup(eConSenState_Chase, "TEMP05_L_PLAYERDAM");
    }
}

bool zCompLogicContextSensitive::GoToChase(zNPCBase* npc, zCompState*, zCompState*)
{
    // With no player or no logic this is false, and so is BackToPatrol, so the NPC stays in the
    // state it is in.
    f32 d2 = 0.0f;
    return HomeToPlayer2(npc, d2) && d2 < kChase2;
}

bool zCompLogicContextSensitive::BackToPatrol(zNPCBase* npc, zCompState*, zCompState*)
{
    f32 d2 = 0.0f;
    return HomeToPlayer2(npc, d2) && d2 > kGiveUp2;
}

bool zCompLogicContextSensitive::IsInAttackDistance(zNPCBase* npc, zCompState*, zCompState*)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    f32 d2 = 0.0f;
    // Waits until the blend into the move animation is over, so a strike cannot start in the
    // middle of it.
    return ent && ent->IsAnimationTranstitionFinished(0) && DistanceToPlayer2(npc, d2) && d2 < kAttack2;
}

bool zCompLogicContextSensitive::GroundAttackHit(zNPCBase* npc, zCompState*, zCompState*)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    f32 d2 = 0.0f;
    return ent && ent->IsAnimationStopped(0) && DistanceToPlayer2(npc, d2) && d2 < kHit2;
}

// The complement of GroundAttackHit: one uses < and the other >= on the same limit, so once the
// animation has stopped and the distance is known, exactly one is true. At 12 units precisely
// (144) it is a miss.
bool zCompLogicContextSensitive::GroundAttackMissed(zNPCBase* npc, zCompState*, zCompState*)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    f32 d2 = 0.0f;
    return ent && ent->IsAnimationStopped(0) && DistanceToPlayer2(npc, d2) && d2 >= kHit2;
}

bool zCompLogicContextSensitive::ButtonPressed(zNPCBase*, zCompState*, zCompState*)
{
    return BPressed();
}

bool zCompLogicContextSensitive::ButtonPressLast(zNPCBase* npc, zCompState*, zCompState*)
{
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    // In a 2 second animation the press counts from 1.6 seconds on. An earlier press is not
    // remembered, since only this frame's pad state is read.
    return ent && ent->GetAnimTime() >= kLastPart * ent->GetAnimDuration() && BPressed();
}

// ---- the states ------------------------------------------------------------------------

zConSenPatrol::zConSenPatrol()
    : zMovePointPatrol("Context sensitive", "TEMP05_L_MOVE", &gConSenPatrolSteeringParams, FirstMovePoint)
{
    // The base constructor has already run with this record's address, so it must not rely on the
    // values set here.
    zCompSteeringBasicParams& p = gConSenPatrolSteeringParams;
    p.maxSpeed = 4.0f;
    p.mass = 1.0f;
    p.seekMultiplier = 3.2f;
    p.fleeMultiplier = 0.0f;
    p.sphereAvoidenceMultiplier = 15.0f;
    p.sphereAvoidenceRange = 8.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.wanderMultiplier = 3.0f;
}

void zConSenPatrol::AddStaticTweaks(const char* prefix)
{
    gConSenPatrolSteeringParams.AddTweaks(prefix);
}

zConSenChase::zConSenChase()
{
    // Unlike the patrol's record, mass is not set here and keeps the value the record was made
    // with.
    zCompSteeringBasicParams& p = gConSenChaseSteeringParams;
    p.maxSpeed = 4.0f;
    p.seekMultiplier = 4.0f;
    p.fleeMultiplier = 0.0f;
    p.sphereAvoidenceMultiplier = 3.0f;
    p.sphereAvoidenceRange = 8.0f;
    p.sphereAvoidenceBreakRatio = 0.0f;
    p.wanderMultiplier = 3.0f;
}

void zConSenChase::Resume(zNPCBase* npc)
{
    Anim(npc, "TEMP05_L_MOVE");
    zICompSteering* steer = npc ? npc->GetSteeringComponent() : nullptr;
    if (!steer)
    {
        return;
    }
    // The steering component is shared between states, so the chase must put in its own values
    // each time it is resumed.
    steer->SetParameters(&gConSenChaseSteeringParams);
    zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
    if (p)
    {
        steer->SetAttractor(p);
    }
}

void zConSenChase::Update(zNPCBase* npc, f32 dt)
{
    // Only applies the steering; the target was given in Resume.
    Steer(npc, dt);
}

void zConSenAttack1::Resume(zNPCBase* npc)
{
    // GroundAttackHit and GroundAttackMissed wait for this animation to stop.
    Anim(npc, "TEMP05_L_ATTACKBEGIN");
}

// Runs whichever way the strike is left, so the blow lands before the next state begins and
// without a distance test of its own.
void zConSenAttack1::Exit(zNPCBase* npc)
{
    if (sSceneExiting)
    {
        return;
    }
    zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
    const zICompNPCEntity* ent = npc ? npc->GetEntityComponent() : nullptr;
    if (!p || !ent || !ent->GetFrame())
    {
        return;
    }
    const xVec3& h = ent->GetHeading();
    // Zeroes the fields that are not set below.
    zCombatDamageInfo info{};
    info.flags = 1;
    info.from = npc;
    info.damage = s32(kDamage);
    info.source = zHitSource(1);
    info.target = zHitTarget(0);
    // The push follows the NPC's heading, scaled by 10: a heading of (0, 0, 1) gives (0, 0, 10).
    // The direction stays zero, so only the knockback carries it.
    info.knockback = {h.x * kKnockback, h.y * kKnockback, h.z * kKnockback};
    info.direction = {0.0f, 0.0f, 0.0f};
    p->Damage(info);
}
