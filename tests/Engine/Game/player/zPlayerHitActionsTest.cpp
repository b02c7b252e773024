// What damage, dashing, dodging and ledges do to the main character:
// traces of (action, state) through the hit, launch, defeat, fall to death,
// dash, dodge and ledge actions, and what each leaves on the player
// (velocity, hit type, collision, gravity, hit points, the lose script).

#include "PlayerActionsFixture.h"
#include "xEvent.h"
#include "zCommonPlayerDash.h"
#include "zPlayerDodgeLedge.h"
#include "zPlayerHitActions.h"
#include "zSceneReset.h"

namespace
{
// Both counters sit at file level because the event callbacks are plain functions with no access
// to the fixture. SetUp zeroes them for each test.
s32 sLoseScriptRuns = 0;
s32 sFirstLedgeGrabs = 0;

s32 CountLoseScript(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    // Other events are accepted but not counted, so the total is the number of times the script
    // was told to run.
    if (event == eEventRun)
    {
        sLoseScriptRuns++;
    }
    return 1;
}

// Counts the first-grab events and hands every event on to the player.
s32 CountingPlayerCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    if (event == eEventFirstLedgeGrab)
    {
        sFirstLedgeGrabs++;
    }
    return zPlayer::zPlayerEventCB(from, to, event, params, widget, widgetID);
}

// Restores a global tunable when the test ends.
template <class T>
struct Keep
{
    T& ref;
    T saved;
    // Takes its copy on construction, so it must be created before the test changes the value. The
    // destructor restores it even when a failed ASSERT leaves the test early.
    explicit Keep(T& r) : ref(r), saved(r) {}
    ~Keep() { ref = saved; }
};

struct HitActions : CommonActions
{
    xBase loseScript{};
    s32 savedTakeDamage = 0;

    void SetUp() override
    {
        // The base fixture goes first, because the lines below already use the player it provides.
        CommonActions::SetUp();
        zSceneObjHashtableInit(64);
        loseScript.id = k_ZSCENE_BLASTDOORS_CLOSE_SCRIPT;
        loseScript.baseFlags = k_XBASE_ENABLED;
        loseScript.eventFunc = CountLoseScript;
        // Registered under this id, the counting object is what the defeat and the fall to death
        // find when they look up the lose script. The table must have been created before this
        // call.
        zSceneObjHashtableAdd(loseScript.id, &loseScript);
        sLoseScriptRuns = 0;
        sFirstLedgeGrabs = 0;
        p->baseFlags |= k_XBASE_ENABLED;
        p->eventFunc = CountingPlayerCB;
        // Actions that turn collision back on find the bound sphere.
        p->SetFlag(k_ZPLAYER_USE_BASE_SPHERE, true);
        p->bound.type = k_XBOUNDTYPE_SPHERE;
        p->bound.sph.r = 0.5f;
        // The old setting is kept and damage switched on, so the results do not depend on what ran
        // before.
        savedTakeDamage = globals.settings.TakeDamage;
        globals.settings.TakeDamage = 1;
    }
    void TearDown() override
    {
        globals.settings.TakeDamage = savedTakeDamage;
        // Emptied before the fixture goes away, since the table was given the address of a member.
        zSceneObjHashtableExit();
        CommonActions::TearDown();
    }

    // Into the fall: airborne long enough for the fall action.
    void Airborne()
    {
        // A failed ASSERT in a helper returns from the helper only, so the calling test would
        // still go on.
        Run(kAir, 0.4f);
        ASSERT_EQ(Action(), s32(ePlayerAction_Fall)) << Show(trace);
    }
    // Hanging from a ledge the detection reported.
    void Grab()
    {
        Airborne();
        // Writes the result of the ledge detection by hand. The grab point lies
        // LEDGE_GRAB_OFFSET_UP above the player, so the hang matches the place where the player
        // already is.
        p->ledge.state = LedgeState_Grab;
        p->ledge.grab_position = frame.mat.pos;
        p->ledge.grab_position.y += LEDGE_GRAB_OFFSET_UP;
        Step(kAir);
        ASSERT_EQ(Action(), s32(ePlayerAction_Ledge)) << Show(trace);
    }
    // A time, not a fraction: the ledge test's limits of 0.84 and 0.88 enclose 85 percent because
    // the climb is taken to last one second.
    f32 Played() const { return inst.Anim->Single[0].Time; }
};
} // namespace

TEST_F(HitActions, GroundHitPlaysHitThenIdleAndADeadPlayerIsDefeatedInstead)
{
    struct Case
    {
        HitType hit;
        s16 hitPoints;
        // The full list of (action, state) changes, so an extra state in between fails the case
        // too. With no hit points left the list ends in the defeat, with no return to idle.
        Trace expected;
    };
    const Case cases[] = {
        {eHitType_FrontGround, 100, {{0, "Idle01"}, {12, "HitFront01"}, {0, "Idle01"}}},
        {eHitType_BackGround, 100, {{0, "Idle01"}, {12, "HitBack01"}, {0, "Idle01"}}},
        {eHitType_FrontGround, 0, {{0, "Idle01"}, {14, "DefeatedBeginStand01"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hitPoints);
        // Full hit points before the reset: the case must open in idle, and a leftover 0 would
        // lead straight to the defeat.
        combat.currentHitPoints = 100;
        p->Set_defeated(false);
        p->actionManager.Reset();
        trace.clear();
        Run(kStill, 0.1f);
        // Lowered only after the short idle run, which is why each expected trace begins with the
        // idle.
        combat.currentHitPoints = c.hitPoints;
        p->currentHitType = c.hit;
        p->hitTimer = 0.0f;
        Run(kStill, 1.5f);
        EXPECT_EQ(trace, c.expected) << Show(trace);
        if (c.hitPoints > 0)
        {
            EXPECT_EQ(p->currentHitType, eHitType_None);
        }
    }
}

TEST_F(HitActions, AHitOfTheOtherSideSwitchesTheReactionWithoutLeavingIt)
{
    p->currentHitType = eHitType_FrontGround;
    Run(kStill, 0.3f);
    ASSERT_EQ(State(), "HitFront01");
    p->currentHitType = eHitType_BackGround;
    // The reaction is still playing when the other side is hit, so the new animation has to
    // replace it within the same action.
    Run(kStill, 0.1f);
    EXPECT_EQ(Action(), s32(ePlayerAction_Hit));
    EXPECT_EQ(State(), "HitBack01");
}

TEST_F(HitActions, AirHitLoopsSwitchesSidesAndLandsWithTheVelocityCleared)
{
    p->currentHitType = eHitType_FrontAir;
    // A launch that rises and drifts; the hit type is set by hand, so the velocity is too.
    frame.vel = {2.0f, 6.0f, 1.0f};
    Run(kAir, 0.5f);
    EXPECT_EQ(Action(), s32(ePlayerAction_Launch));
    EXPECT_EQ(State(), "LaunchFront01");
    // The loop outlasts its animation while in the air.
    Run(kAir, 1.5f);
    EXPECT_EQ(State(), "LaunchFront01");
    p->currentHitType = eHitType_BackAir;
    Run(kAir, 0.1f);
    EXPECT_EQ(State(), "LaunchBack01");
    // Just two entries, both of action 13: changing sides replaces the animation without passing
    // through another action.
    const Trace inAir{{13, "LaunchFront01"}, {13, "LaunchBack01"}};
    EXPECT_EQ(trace, inAir) << Show(trace);

    // Nonzero on every axis, so the zeros after the landing come from the landing itself.
    frame.vel = {3.0f, -2.0f, 1.0f};
    Step(kStill);
    // The landing follows the side of the latest hit, not the one that started the launch.
    EXPECT_EQ(State(), "LaunchLandBack01");
    EXPECT_EQ(frame.vel.x, 0.0f);
    EXPECT_EQ(frame.vel.y, 0.0f);
    EXPECT_EQ(frame.vel.z, 0.0f);
    Run(kStill, 1.2f);
    EXPECT_EQ(Action(), s32(ePlayerAction_Idle)) << Show(trace);
    EXPECT_EQ(p->currentHitType, eHitType_None);
}

TEST_F(HitActions, ADeadPlayerLandsFromALaunchIntoTheDefeat)
{
    p->currentHitType = eHitType_BackAir;
    Run(kAir, 0.3f);
    ASSERT_EQ(State(), "LaunchBack01");
    // Set in mid-air. The defeat is checked on the landing frame, where it takes the pose for
    // landing on the back instead of the standing one.
    combat.currentHitPoints = 0;
    Step(kStill);
    EXPECT_EQ(Action(), s32(ePlayerAction_Defeated));
    EXPECT_EQ(State(), "DefeatedBeginLandBack01");
}

TEST_F(HitActions, DefeatRunsTheLoseScriptEveryFrameOnceItsAnimationHasPlayed)
{
    combat.currentHitPoints = 0;
    Step(kStill);
    ASSERT_EQ(State(), "DefeatedBeginStand01");
    EXPECT_TRUE(p->Get_defeated());
    EXPECT_EQ(p->playStats.timesDefeated, 1);
    // Nothing at 0.9 seconds and runs by 1.1, so the first run falls at about one second, at the
    // end of the animation.
    Run(kStill, 0.9f);
    EXPECT_EQ(sLoseScriptRuns, 0);
    Run(kStill, 0.2f);
    // The exact start frame is left open; only the growth from here on is checked.
    const s32 after = sLoseScriptRuns;
    EXPECT_GT(after, 0);
    Run(kStill, 0.5f);
    // Half a second is 30 frames at 60 per second, so the script runs once in every frame and not
    // just once per defeat.
    EXPECT_EQ(sLoseScriptRuns, after + 30);
    EXPECT_EQ(State(), "DefeatedBeginStand01");
}

TEST_F(HitActions, ADrop100BelowTheLastFloorStartsTheFallToDeathWithTheRemainingHitPoints)
{
    struct Case
    {
        f32 below;
        bool dies;
    };
    // The limit itself is deadly. With the floor at 5, a drop of 100 puts the player at -95, a
    // difference that floats hold exactly, while 99.9 stops just short.
    const Case cases[] = {{99.9f, false}, {100.0f, true}, {150.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.below);
        combat.currentHitPoints = 37;
        combat.lastHitDamage = 0;
        p->Set_defeated(false);
        p->playStats.timesDefeated = 0;
        p->actionManager.Reset();
        frame.mat.pos = {};
        p->floor_pos = {0.0f, 5.0f, 0.0f};
        Airborne();
        // Moved only after the fall has begun, so a single step sees the whole drop.
        frame.mat.pos.y = p->floor_pos.y - c.below;
        Step(kAir);
        if (!c.dies)
        {
            EXPECT_EQ(Action(), s32(ePlayerAction_Fall));
            EXPECT_EQ(combat.currentHitPoints, 37);
            continue;
        }
        EXPECT_EQ(Action(), s32(ePlayerAction_FallToDeath));
        EXPECT_EQ(State(), "FallToDeathFall01");
        EXPECT_EQ(combat.currentHitPoints, 0);
        // The hit is recorded with the 37 hit points that were left, not with a fixed amount.
        EXPECT_EQ(combat.lastHitDamage, 37);
        EXPECT_EQ(combat.lastHitSource, zHS_INFINITE_FALL);
        EXPECT_EQ(p->playStats.timesDefeated, 1);
        EXPECT_TRUE(p->Get_defeated());
    }
}

TEST_F(HitActions, FallToDeathRunsTheLoseScriptAfterItsTimerAndImpactsOnLanding)
{
    Airborne();
    // The hit type alone starts this action, without the long drop.
    p->currentHitType = eHitType_InfiniteFall;
    Step(kAir);
    ASSERT_EQ(Action(), s32(ePlayerAction_FallToDeath));
    Run(kAir, 0.45f);
    EXPECT_EQ(sLoseScriptRuns, 0);
    // No run after 0.45 seconds and at least one by 0.55, so the timer is about half a second.
    Run(kAir, 0.1f);
    EXPECT_GT(sLoseScriptRuns, 0);
    Step(kStill);
    EXPECT_EQ(State(), "FallToDeathImpact01");
    // The impact is a second state of the same action, not a change to another one.
    EXPECT_EQ(Action(), s32(ePlayerAction_FallToDeath));
}

TEST_F(HitActions, DashRunsWhileTheButtonIsHeldAndEndsIntoTheUsualExits)
{
    Keep<s32> keep(DASH_USE_FILLRATE);
    // With the energy model off, holding the button costs nothing: the amount is still 1 after
    // three seconds.
    DASH_USE_FILLRATE = 0;
    Run(kWalk, 0.6f);
    Run(kRun, 0.3f);
    ASSERT_EQ(Action(), s32(ePlayerAction_Run));
    Input dash = kRun;
    dash.other = true;
    Run(dash, 3.0f);
    auto* d = Get<zCommonPlayerDash>(ePlayerAction_Dash);
    EXPECT_EQ(Action(), s32(ePlayerAction_Dash));
    EXPECT_EQ(State(), "DashCycle01");
    EXPECT_EQ(d->dashAmount, 1.0f);
    // Cleared while dashing, so the trace holds only the way out.
    trace.clear();
    Run(kRun, 1.5f);
    // The stick is still pushed after the button is released, so the end animation leads into the
    // run and not into idle.
    const Trace expected{{32, "DashEnd01"}, {3, "Run01"}};
    EXPECT_EQ(trace, expected) << Show(trace);
}

TEST_F(HitActions, WithTheEnergyModelAFullDashLastsTwoSecondsAndTheNextStartsHalfASecondAfter)
{
    Keep<s32> keep(DASH_USE_FILLRATE);
    DASH_USE_FILLRATE = 1;
    auto* d = Get<zCommonPlayerDash>(ePlayerAction_Dash);
    Run(kWalk, 0.6f);
    Run(kRun, 0.3f);
    ASSERT_EQ(Action(), s32(ePlayerAction_Run));
    Input dash = kRun;
    dash.other = true;
    // The button stays held: the dash runs until the amount is gone.
    s32 dashing = 0;
    // The cap of 600 steps, ten seconds, turns a dash that never ends into a failed check and not
    // a hang.
    for (s32 i = 0; i < 600 && State() != "DashEnd01"; i++)
    {
        Step(dash);
        // Counts by action, so the step that enters the end animation, still part of the dash, is
        // counted as well.
        dashing += Action() == s32(ePlayerAction_Dash) ? 1 : 0;
        ASSERT_GE(d->dashAmount, 0.0f);
    }
    // Two seconds are 120 steps. The tolerance of two and a half frames allows for the steps at
    // either end.
    EXPECT_NEAR(dashing * kDt, 2.0f, 2.5f * kDt);
    EXPECT_EQ(d->dashAmount, 0.0f);
    // Out of the end animation, the amount refills; still held, the next
    // dash starts once it is back at the threshold.
    for (s32 i = 0; i < 600 && Action() == s32(ePlayerAction_Dash); i++)
    {
        Step(dash);
    }
    s32 waiting = 0;
    for (s32 i = 0; i < 600 && Action() != s32(ePlayerAction_Dash); i++)
    {
        Step(dash);
        waiting++;
    }
    // Half a second is 30 steps of refilling with the button held throughout, so the dash restarts
    // without a new press.
    EXPECT_NEAR(waiting * kDt, 0.5f, 2.5f * kDt) << Show(trace);
    EXPECT_LE(d->dashAmount, 1.0f);
}

TEST_F(HitActions, LedgeClimbRestoresCollisionAndGravityAt85PercentWhateverTheExit)
{
    struct Case
    {
        const char* name;
        f32 climbBeforeLaunch; // < 0: climb to the end
    };
    const Case cases[] = {{"climb", -1.0f}, {"launched at half the climb", 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the actions, the position and the trace are set back
        // before each grab.
        p->actionManager.Reset();
        frame.mat.pos = {};
        trace.clear();
        Grab();
        // While hanging, the player neither collides nor falls; both must come back later on
        // whichever path leaves the ledge.
        EXPECT_FALSE(p->Get_collisionOn());
        EXPECT_EQ(frame.vel.y, 0.0f);
        Run(kAir, 1.0f);
        ASSERT_EQ(State(), "LedgeUp01") << Show(trace);
        EXPECT_EQ(p->ledge.state, LedgeState_None);
        // Letting go of the ledge starts a delay. The next test sets it to 0 before it grabs
        // again.
        EXPECT_GT(p->ledge.delay, 0.9f);
        if (c.climbBeforeLaunch >= 0.0f)
        {
            Run(kAir, c.climbBeforeLaunch);
            // Half a second in, the 85 percent mark has not been reached, so the launch itself has
            // to restore collision and gravity when it cuts the climb short.
            EXPECT_FALSE(p->Get_collisionOn());
            p->currentHitType = eHitType_FrontAir;
            Step(kAir);
            EXPECT_EQ(Action(), s32(ePlayerAction_Launch));
            EXPECT_TRUE(p->Get_collisionOn());
            EXPECT_FALSE(p->GetFlag(k_ZPLAYER_GRAVITY_DISABLED));
            p->Clear_collisionOn();
            continue;
        }
        // Steps up to just before the mark and checks each frame, so an early return of collision
        // is caught where it happens.
        while (Played() < 0.84f)
        {
            Step(kAir);
            ASSERT_EQ(State(), "LedgeUp01");
            EXPECT_FALSE(p->Get_collisionOn()) << Played();
        }
        // Runs a little past the mark but stays inside the climb animation, which shows that
        // collision returns before the climb ends.
        while (Played() < 0.88f)
        {
            Step(kAir);
        }
        EXPECT_EQ(State(), "LedgeUp01");
        EXPECT_TRUE(p->Get_collisionOn());
        EXPECT_FALSE(p->GetFlag(k_ZPLAYER_GRAVITY_DISABLED));
        p->Clear_collisionOn(); // the script keeps saying where the floor is
        Run(kStill, 1.3f);
        EXPECT_TRUE(Saw(ePlayerAction_Ledge, "LedgeLand01")) << Show(trace);
        EXPECT_EQ(Action(), s32(ePlayerAction_Idle)) << Show(trace);
    }
}

TEST_F(HitActions, TheFirstLedgeGrabIsAnnouncedOnce)
{
    Grab();
    EXPECT_EQ(sFirstLedgeGrabs, 1);
    // This flag stays on the ledge record after the climb, and it is what keeps the second grab
    // silent.
    EXPECT_NE(p->ledge.flags & k_LEDGE_HAS_GRABBED, 0);
    // Long enough for the hang, the climb and the landing to finish, so the second grab starts
    // from idle.
    Run(kStill, 3.0f);
    ASSERT_EQ(Action(), s32(ePlayerAction_Idle)) << Show(trace);
    p->ledge.delay = 0.0f;
    Grab();
    EXPECT_EQ(sFirstLedgeGrabs, 1);
}

TEST_F(HitActions, DodgeRollsTheRequestedWayAndJumpsOnlyAfterItsDelay)
{
    auto* dodge = Get<zPlayerDodge>(ePlayerAction_Dodge);
    // The request is written straight into the action, so the test does not depend on how input is
    // turned into a dodge.
    dodge->dodgeState = DODGE_START;
    dodge->dodgeDir = DODGE_LEFT;
    dodge->dodgeDRot = 0.5f;
    Step(kStill);
    EXPECT_EQ(Action(), s32(ePlayerAction_Dodge));
    EXPECT_EQ(State(), "DodgeLeft01");
    // The request moves on one stage per step: start, execute, none. The turn is checked after the
    // second step, once the execute stage has run.
    EXPECT_EQ(dodge->dodgeState, DODGE_EXECUTE);
    Step(kStill);
    EXPECT_EQ(dodge->dodgeState, DODGE_NONE);
    EXPECT_FLOAT_EQ(frame.drot.angle, 0.5f);
    EXPECT_NE(frame.mode & 0x20u, 0u);
    // A press before the delay is lost; one after it jumps.
    Run(kJump, kDt);
    Run(kStill, 0.2f);
    EXPECT_EQ(Action(), s32(ePlayerAction_Dodge));
    Run(kStill, 0.2f);
    // About 0.4 seconds in, the delay is over and a fresh press takes effect in the same step.
    Step(kJump);
    EXPECT_EQ(Action(), s32(ePlayerAction_Jump)) << Show(trace);
}

// A player's table comes with its model info, so the entity's own table is
// often unset: a reset of the actions still puts the idle state back (a
// player reset after a fall to death would otherwise keep the impact pose
// under the idle action).
TEST_F(HitActions, ResetPlaysTheIdleEvenWithoutTheEntitysOwnTable)
{
    Airborne();
    p->currentHitType = eHitType_InfiniteFall;
    Step(kAir);
    ASSERT_EQ(State(), "FallToDeathFall01");
    p->atbl = nullptr;
    // The animation state still has its table, so the reset can find the idle there once the
    // entity's own pointer is null.
    ASSERT_EQ(inst.Anim->Table, table);
    p->currentHitType = eHitType_None;
    p->actionManager.Reset();
    EXPECT_EQ(Action(), s32(ePlayerAction_Idle));
    // The action alone is not enough: it could read idle while the falling pose went on playing.
    EXPECT_EQ(State(), "Idle01");
}
