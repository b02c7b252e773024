// The ground and air actions of the main character: traces of (action,
// state) under a scripted stick and jump button, the guards that decide
// jumps, landings, double jumps, idles and slips, the jump curve and the
// idle and landing variant choosers.

#include "PlayerActionsFixture.h"
#include "xEvent.h"
#include "xString.h"
#include "zEntTrigger.h"
#include "zIcon.h"
#include "zLaunch.h"
#include "zSwitchLever.h"
#include "xRand.h"
#include "zCamera.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

TEST_F(CommonActions, WalkRunAndStopFollowTheGuards)
{
    // Each case replays the same stick script on the same player, and a trace entry pairs the
    // action number with the animation state it shows.
    struct Case
    {
        f32 minimumRunTime;
        Trace expected;
    };
    // The two expected traces differ only in the skid: with 0.5 the one-second run ends through
    // action 1, with -1 it goes from action 3 straight back to the idle.
    const Case cases[] = {
        {0.5f, {{0, "Idle01"}, {33, "StartWalk01"}, {2, "Walk01"}, {3, "Run01"}, {1, "SkidStop01"}, {0, "Idle01"}}},
        {-1.0f, {{0, "Idle01"}, {33, "StartWalk01"}, {2, "Walk01"}, {3, "Run01"}, {0, "Idle01"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minimumRunTime);
        p->minimumRunTime = c.minimumRunTime;
        // Reset comes before the clear, so nothing the reset itself causes can stay in the trace.
        // Both expected lists therefore begin with the idle entry of the first still frame.
        p->actionManager.Reset();
        trace.clear();
        Run(kStill, 0.2f);
        Run(kWalk, 1.0f);
        Run(kRun, 1.0f);
        Run(kStill, 1.0f);
        EXPECT_EQ(trace, c.expected) << Show(trace);
    }
}

TEST_F(CommonActions, SlowingFromARunPlaysWalkWhileRunStaysCurrent)
{
    Run(kWalk, 1.0f);
    Run(kRun, 0.5f);
    ASSERT_EQ(Action(), 3);
    trace.clear();
    Step(kWalk);
    // Action and state are separate here: the run stays the current action while its animation
    // changes to the walk. Code that needs to know what is on screen has to ask for the state, not
    // the action number.
    EXPECT_EQ(Action(), 3);
    EXPECT_EQ(State(), "Walk01");
    // Running again goes back through the run's own entry.
    Run(kRun, 0.1f);
    EXPECT_EQ(Action(), 3);
    EXPECT_EQ(State(), "Run01");
}

TEST_F(CommonActions, AJumpRisesFallsAndLands)
{
    Run(kStill, 0.1f);
    trace.clear();
    Step(kJump);
    // 0.6 s in the air is longer than the 0.3 s ascent, so the trace has time to reach the fall
    // before the floor comes back. The double jump, action 6, must not appear because the button
    // is not pressed again.
    Run(kAir, 0.6f);
    Run(kStill, 0.1f);
    const Trace expected{{5, "JumpStart01"}, {7, "Fall01"}, {8, "Land01"}};
    EXPECT_EQ(trace, expected) << Show(trace);
    EXPECT_GT(p->dust_time, 0.0f); // the landing raised dust
    // The landing ends in the idle.
    Run(kStill, 0.3f);
    EXPECT_EQ(Action(), 0);
}

TEST_F(CommonActions, JumpFallAndLandGuards)
{
    struct Case
    {
        const char* what;
        f32 offEdge; // seconds without floor before the press (-1: none)
        bool onNPC;
        bool jumpHeldLong; // the jump start outlasts the ascent
        s32 expected;      // action after the press
    };
    // The first two cases bracket the grace time after an edge: 0.15 s without floor still gives
    // the ordinary jump (5), 0.25 s gives the double jump (6). The third has a floor all the time,
    // and it is the kind of entity underfoot that refuses the jump.
    const Case cases[] = {
        {"jump 0.15 s after leaving an edge", 0.15f, false, false, 5},
        {"0.25 s after leaving an edge only the double jump is left", 0.25f, false, false, 6},
        {"standing on an NPC never jumps", -1.0f, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        p->actionManager.Reset();
        // The falling time is what the edge cases measure, so each one starts from zero instead of
        // adding to the air time of the case before.
        p->fallingTime = 0.0f;
        xEnt npc{};
        npc.baseType = eBaseTypeNPC;
        p->floor_entity = c.onNPC ? &npc : nullptr;
        Run(kStill, 0.1f);
        if (c.offEdge >= 0.0f)
        {
            Run(kAir, c.offEdge);
        }
        // The press must agree with the floor of the frames before it: kAirJump keeps the player
        // in the air, while kJump presses on the ground.
        Step(c.offEdge >= 0.0f ? kAirJump : kJump);
        EXPECT_EQ(Action(), c.expected);
        // The NPC lives only for this round of the loop, so the player's pointer to it is cleared
        // before it goes out of scope.
        p->floor_entity = nullptr;
    }
}

TEST_F(CommonActions, AJumpCannotLandDuringItsAscentEvenOnAFloor)
{
    // A clip that ended early could end the jump by itself. At 1 s every jump start outlasts the
    // 0.3 s ascent, so only the ascent time can be what holds the landing back.
    table->StateList->Data->Duration = 1.0f; // keep every state long enough
    for (xAnimState* s = table->StateList; s != nullptr; s = s->Next)
    {
        if (std::string(s->Name).rfind("JumpStart", 0) == 0)
        {
            s->Data->Duration = 1.0f;
        }
    }
    Run(kStill, 0.1f);
    Step(kJump);
    f32 t = kDt;
    // The floor is reported from the first frame after the press and the button is up, so a
    // landing guard that looked at the floor alone would fire at once.
    const Input floorAfterJump{0.0f, 0.0f, false, true};
    // The time limit ends the loop if the jump never lands, and the check on action 8 then fails
    // instead of the test hanging.
    while (Action() == 5 && t < 1.0f)
    {
        Step(floorAfterJump);
        t += kDt;
    }
    EXPECT_EQ(Action(), 8);
    EXPECT_GT(Get<zPlayerJump>(5)->time, JUMP_TIME_TOTAL);
    // The landing has to come within about two frames after the ascent ends. Together with the
    // check above this pins it to the first frames in which it is allowed.
    EXPECT_LT(Get<zPlayerJump>(5)->time, JUMP_TIME_TOTAL + 2.5f * kDt);
}

TEST_F(CommonActions, OneDoubleJumpPerAirbornePhaseReArmedByLanding)
{
    Run(kStill, 0.1f);
    Step(kJump);
    Run(kAir, 0.1f);
    Step(kAirJump);
    ASSERT_EQ(Action(), 6);
    // A rise to height h against gravity g needs a start speed of sqrt(2gh). The 10 is the gravity
    // that the double jump's speed is worked out with.
    EXPECT_NEAR(frame.vel.y, std::sqrt(2.0f * DOUBLE_JUMP_HEIGHT * 10.0f), 1e-4f);
    Run(kAir, 0.3f); // the double jump ends in a fall
    ASSERT_EQ(Action(), 7);
    Step(kAirJump);
    // The press comes in the fall, from which an unused double jump could start, so staying in
    // action 7 shows that the one allowed per airborne phase is spent.
    EXPECT_EQ(Action(), 7); // used up
    Run(kStill, 0.5f);      // land, back to idle
    // Landing clears the mark, not the end of the double jump itself. The same sequence of presses
    // below therefore gives action 6 again.
    EXPECT_EQ(Get<zPlayerDoubleJump>(6)->doubleJumped, 0);
    Step(kJump);
    Run(kAir, 0.1f);
    Step(kAirJump);
    EXPECT_EQ(Action(), 6);
}

TEST_F(CommonActions, IdleVariantsFollowEnemiesInactivityAndHits)
{
    // An enemy near switches at once, its leaving switches back.
    Run(kStill, 0.1f);
    p->SetFlag(k_ZPLAYER_NEAR_ENEMY, true);
    Step(kStill);
    EXPECT_EQ(State(), "Idle02");
    p->SetFlag(k_ZPLAYER_NEAR_ENEMY, false);
    Step(kStill);
    EXPECT_EQ(State(), "Idle01");

    // After the scene's delay Idle01's end leads to Idle03, played from
    // the scene's extras only, then back to Idle01.
    xAnimFile* extras[2] = {File(0.5f), File(0.5f)};
    void* list[2] = {extras[0], extras[1]};
    zSceneIdle03Extras = {list, 2};
    trace.clear();
    // The quiet time is split to bracket the switch: nothing may happen in the first 4.9 s. The
    // next 1.2 s leave room for the delay to run out and for the current round of Idle01 to
    // finish, since the change waits for that clip's end.
    Run(kStill, 4.9f);
    EXPECT_FALSE(Saw(0, "Idle03"));
    Run(kStill, 1.2f);
    ASSERT_TRUE(Saw(0, "Idle03")) << Show(trace);
    const xAnimState* idle3 = xAnimTableGetState(table, "Idle03");
    EXPECT_TRUE(idle3->Data == extras[0] || idle3->Data == extras[1]);
    // 0.6 s is longer than either 0.5 s extra, so Idle03 has ended by then, whichever was picked
    // and wherever in the previous run it began.
    Run(kStill, 0.6f);
    EXPECT_EQ(State(), "Idle01");

    // A hit from another player plays its reaction and clears the hit.
    p->currentHitType = eHitType_BackPlayerHit;
    Step(kStill);
    EXPECT_EQ(State(), "IdlePlayerHitB01");
    // The hit type is a request that is used up on entry. Left set, it would ask for the same
    // reaction again on later frames.
    EXPECT_EQ(p->currentHitType, eHitType_None);
}

TEST_F(CommonActions, ASlickFloorEntersSlipAheadOfTheWalk)
{
    Run(kStill, 0.1f);
    p->surfSlickRatio = 0.5f;
    Step(kWalk); // both the walk start and the slip apply: the slip wins
    // The slip wins by priority: its transition from Idle01 has 1100 against 1000 for the walk
    // start, values that EntryTransitionsCarryTheirBlendsAndPriorities checks.
    EXPECT_EQ(Action(), 4);
    EXPECT_EQ(State(), "Slip01");
    Run(kRun, 0.2f); // a run on it is a slip too
    EXPECT_EQ(Action(), 4);
    EXPECT_EQ(State(), "Slip01");
}

TEST_F(CommonActions, EntryTransitionsCarryTheirBlendsAndPriorities)
{
    struct Case
    {
        const char* from;
        const char* to;
        u16 priority;
        // Blend time in seconds. The transition stores its reciprocal, so 0.05 s is found as 20
        // and 0.1 s as 10, with 0 kept as 0 for no blend.
        f32 blend;
    };
    const Case cases[] = {
        {"Idle01", "StartWalk01", 1000, 0.05f}, // whatever the caller passes
        {"Idle01", "Slip01", 1100, 0.15f},
        {"Idle01", "Fall01", 1000, 0.1f},
        {"Jump*", "Land01", 1000, 0.05f},
        {"Run01", "Walk01", 1100, 0.0f},
        // End transitions: the landing's usual exits put the slip 100
        // above the others; the jump start ends in the fall of its number.
        {"Land01", "Slip01", 1100, 0.0f},
        {"Land01", "Idle01", 1000, 0.0f},
        {"JumpStart02", "Fall02", 1000, 0.0f},
        {"Fall01", "FallHigh01", 1000, 0.1f},
    };
    auto* walkStart = Get<zPlayerWalkStart>(33);
    // A blend of 0.5 s is passed on purpose. The walk start ignores it and uses its own 0.05 s,
    // which is why the search at the end expects 20 and not 2.
    walkStart->AddTransitionsFrom(table, "Idle03", 1000, 0.5f, 0, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // "Jump*" is a pattern and not the name of a state, so the transition it made is looked up
        // on one of the states it matches.
        const xAnimState* src = xAnimTableGetState(table, std::string(c.from) == "Jump*" ? "JumpStart01" : c.from);
        ASSERT_NE(src, nullptr);
        const xAnimTransition* found = nullptr;
        // A state keeps its transitions in two lists, and the end transitions in the table need
        // not be in the same one as the guarded ones, so both are searched. A match in the first
        // list is kept over one in the second.
        for (const xAnimTransitionList* list : {src->List, src->Default})
        {
            for (const xAnimTransitionList* l = list; l != nullptr; l = l->Next)
            {
                // The lists run from the highest priority down: the first
                // is the one tried first.
                if (found == nullptr && l->T->Dest != nullptr && std::string(l->T->Dest->Name) == c.to)
                {
                    found = l->T;
                }
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Priority, c.priority);
        // The zero blend is handled apart because its reciprocal cannot be computed. The tolerance
        // covers values such as 1 / 0.15, about 6.667.
        EXPECT_NEAR(found->BlendRecip, c.blend > 0.0f ? 1.0f / c.blend : 0.0f, 1e-3f);
    }
    const xAnimState* idle3 = xAnimTableGetState(table, "Idle03");
    bool sawWalkStart = false;
    for (const xAnimTransitionList* l = idle3->List; l != nullptr; l = l->Next)
    {
        if (std::string(l->T->Dest->Name) == "StartWalk01")
        {
            sawWalkStart = true;
            EXPECT_NEAR(l->T->BlendRecip, 20.0f, 1e-3f);
        }
    }
    // Without this check the test would pass if the walk start had added no transition to Idle03
    // at all, since the loop would then compare nothing.
    EXPECT_TRUE(sawWalkStart);
}

TEST_F(CommonActions, IdleChooserLooksAtNoMoreThan36Candidates)
{
    // A scene list or a multi-file table longer than the chooser's list is
    // cut to its size instead of overrunning it.
    std::vector<xAnimFile*> files;
    std::vector<void*> list;
    // 40 files are four more than the chooser may look at, so indices 36 to 39 must never come up.
    for (u32 i = 0; i < 40; i++)
    {
        files.push_back(File(1.0f));
        list.push_back(files.back());
    }
    auto* idle = Get<zPlayerIdle>(0);
    xAnimState* idle3 = xAnimTableGetState(table, "Idle03");
    std::set<u32> picked;
    xrand_RandomInit();
    // 400 rounds over 36 candidates give about 11 picks each if the choice is even. More than 20
    // different ones is then a wide margin, and still shows that the chooser does not cling to a
    // few.
    for (u32 round = 0; round < 400; round++)
    {
        idle->IdleBeforeHandler(nullptr, idle3, list.data(), u32(list.size()));
        u32 at = 0;
        while (at < files.size() && files[at] != idle3->Data)
        {
            at++;
        }
        // Stopping at files.size() means the state's clip is none of those offered, for example
        // one left over from before the call.
        ASSERT_LT(at, files.size());
        picked.insert(at);
    }
    // The set is sorted, so its last element is the highest index ever picked.
    EXPECT_LT(*picked.rbegin(), k_IDLE_MAX_CANDIDATES);
    EXPECT_GT(picked.size(), 20u);

    // The same from a multi-file table.
    std::vector<xAnimMultiFileEntry> entries(40);
    for (u32 i = 0; i < 40; i++)
    {
        entries[i] = {i + 1, files[i]};
    }
    xAnimMultiFile mf{40, 40, entries.data()};
    idle3->MultiFile = &mf;
    for (u32 round = 0; round < 200; round++)
    {
        // With no list passed in, the candidates come from the state's own multi-file table.
        idle->IdleBeforeHandler(nullptr, idle3, nullptr, 0);
        u32 at = 0;
        while (at < files.size() && files[at] != idle3->Data)
        {
            at++;
        }
        EXPECT_LT(at, k_IDLE_MAX_CANDIDATES);
    }
    // The table is a local of this test while the state belongs to the fixture, so the pointer is
    // taken out before the table goes away.
    idle3->MultiFile = nullptr;
}

TEST_F(CommonActions, IdleAndLandingVariantsByTheirCodes)
{
    xAnimFile* normal = File(1.0f);
    xAnimFile* hurt = File(1.0f);
    // The hurt clip stands first, so a chooser that took the first entry instead of comparing
    // codes would fail.
    xAnimMultiFileEntry idleEntries[2] = {{k_IDLE_CODE_HURT, hurt}, {k_IDLE_CODE_NORMAL, normal}};
    xAnimMultiFile idleMf{2, 2, idleEntries};
    xAnimState* idle1 = xAnimTableGetState(table, "Idle01");
    idle1->MultiFile = &idleMf;
    Get<zPlayerIdle>(0)->IdleBeforeHandler12(nullptr, idle1);
    EXPECT_EQ(idle1->Data, normal);
    idle1->MultiFile = nullptr;

    xAnimFile* first = File(0.2f);
    xAnimFile* last = File(0.2f);
    xAnimFile* other = File(0.2f);
    // The default code appears at both ends with another code between them. That tells apart three
    // mistakes: taking the first match, taking the last entry whatever its code, and ignoring the
    // hint.
    xAnimMultiFileEntry landEntries[3] = {{k_LAND_CODE_DEFAULT, first}, {0x1234, other}, {k_LAND_CODE_DEFAULT, last}};
    xAnimMultiFile landMf{3, 3, landEntries};
    xAnimState* land1 = xAnimTableGetState(table, "Land01");
    land1->MultiFile = &landMf;
    auto* land = Get<zPlayerLand>(8);
    land->LandBeforeEnter(nullptr, land1);
    EXPECT_EQ(land1->Data, last); // the last match wins
    // A hint replaces the default code for one landing. It is cleared by being used, so a later
    // landing goes back to the default unless a new hint is set.
    land->landHint = 0x1234;
    land->LandBeforeEnter(nullptr, land1);
    EXPECT_EQ(land1->Data, other);
    EXPECT_EQ(land->landHint, 0u); // used once
    land1->MultiFile = nullptr;
}

TEST_F(CommonActions, IdleChatterCountsDownOnlyInIdle01)
{
    xrand_RandomInit();
    // Less than the 0.1 s step that follows, so the countdown runs out in that single call and a
    // new random wait is drawn.
    p->idleSoundTimer = 0.05f;
    p->Update_PlaySoundInIdleAnim(0.1f); // Idle01: due, a new wait of 5 to 10 s
    EXPECT_GE(p->idleSoundTimer, 5.0f);
    EXPECT_LE(p->idleSoundTimer, 10.0f);
    const f32 waiting = p->idleSoundTimer;
    p->Update_PlaySoundInIdleAnim(0.5f);
    EXPECT_NEAR(p->idleSoundTimer, waiting - 0.5f, 1e-5f);

    // The state is forced directly, so the timer sees a different animation without any action
    // having to lead there.
    xAnimPlaySetState(Single(), xAnimTableGetState(table, "Idle03"), 0.0f);
    p->Update_PlaySoundInIdleAnim(1.0f); // another idle state: left alone
    EXPECT_NEAR(p->idleSoundTimer, waiting - 0.5f, 1e-5f);

    xAnimPlaySetState(Single(), xAnimTableGetState(table, "Walk01"), 0.0f);
    p->Update_PlaySoundInIdleAnim(1.0f); // not idle: 1 to 2 s once back
    EXPECT_GE(p->idleSoundTimer, 1.0f);
    EXPECT_LE(p->idleSoundTimer, 2.0f);
}

TEST(JumpCurve, DefaultsAndTheSharedRecalculation)
{
    // The curve's parameters are globals shared by all jumps. Only the three inputs are saved:
    // speed, constant time and deceleration are derived from them, and the recalculation at the
    // end restores those.
    const f32 saved[] = {JUMP_TIME_TOTAL, JUMP_TIME_DECEL, JUMP_HEIGHT};
    RecalcJumpParams();
    // The jump rises at constant speed for 0.2 s and then slows to rest over 0.1 s, which covers
    // the distance of 0.2 + 0.1 / 2 = 0.25 s at full speed. For a height of 3.15 that gives 3.15 /
    // 0.25 = 12.6, and a deceleration of 12.6 / 0.1 = 126.
    EXPECT_NEAR(JUMP_VELOCITY, 12.6f, 1e-4f);
    EXPECT_NEAR(JUMP_TIME_CONST, 0.2f, 1e-6f);
    EXPECT_NEAR(JUMP_DECEL, 126.0f, 1e-3f);
    zPlayerJump jump;
    jump.y = 1.0f;
    // 0.05 s into the slowing part: 12.6 * 0.25 = 3.15, less 126 * 0.05 * 0.05 / 2 = 0.1575, gives
    // 2.9925 above the starting height. At 0.3 s the loss is 0.63 from 3.78, the full 3.15, and at
    // 0.1 s nothing is lost yet.
    EXPECT_NEAR(jump.GetY(0.25f), 1.0f + 2.9925f, 1e-4f);
    EXPECT_NEAR(jump.GetY(0.3f), 1.0f + 3.15f, 1e-4f);
    EXPECT_NEAR(jump.GetY(0.1f), 1.0f + 1.26f, 1e-4f);

    // A new height changes speed and deceleration at once; a hand edit of
    // the derived deceleration is recomputed away.
    JUMP_HEIGHT = 6.3f;
    RecalcJumpParams();
    EXPECT_NEAR(JUMP_VELOCITY, 25.2f, 1e-3f);
    EXPECT_NEAR(JUMP_DECEL, 252.0f, 1e-2f);
    JUMP_DECEL = 1.0f;
    RecalcJumpParams();
    EXPECT_NEAR(JUMP_DECEL, 252.0f, 1e-2f);
    JUMP_TIME_TOTAL = saved[0];
    JUMP_TIME_DECEL = saved[1];
    JUMP_HEIGHT = saved[2];
    RecalcJumpParams();
}

// ---- punch combo and cheat ------------------------------------------------------------------------

namespace
{
const Input kPunch{0.0f, 0.0f, false, true, false, true};

struct PunchCombo : CommonActions
{
    void TearDown() override
    {
        // The switch is a global, so a test that turned it on would change the combos of every
        // test after it.
        zPlayerPunchForceFinishingMoves = false;
        CommonActions::TearDown();
    }
    // Presses the button once `after` seconds into the playing punch,
    // with `finish` as the pending finishing move, and reports the state.
    std::string PressAt(f32 after, s32 finish = 0)
    {
        while (Single()->Time + 1e-4f < after)
        {
            Step(kStill);
        }
        p->finishingMove = finish;
        Step(kPunch);
        return State();
    }
};
} // namespace

TEST_F(PunchCombo, EarlyPressesAreIgnoredAndFirstPunchesAlternate)
{
    Run(kStill, 0.1f);
    Step(kPunch);
    ASSERT_EQ(Action(), 16);
    ASSERT_EQ(State(), "AttackPunch1L01");
    // Before the interrupt time a press does nothing, and holding is not
    // pressing.
    EXPECT_EQ(PressAt(0.2f), "AttackPunch1L01");
    // This frame releases the button, so the press that follows counts as new and not as the
    // ignored one still being held.
    Step(kStill);
    EXPECT_EQ(State(), "AttackPunch1L01");
    // 0.2 s was too early and 0.28 s is late enough, so the interrupt time lies between them. With
    // no finishing move pending the combo stays at the first punch and only swaps sides.
    EXPECT_EQ(PressAt(0.28f), "AttackPunch1R01");
    EXPECT_EQ(PressAt(0.28f), "AttackPunch1L01");
    EXPECT_EQ(PressAt(0.28f), "AttackPunch1R01");
    // Without a press the punch ends in the idle.
    Run(kStill, 1.1f);
    EXPECT_EQ(Action(), 0);
}

TEST_F(PunchCombo, PendingFinishingMovesChainFourPunchesAndTheFourthRestarts)
{
    Run(kStill, 0.1f);
    Step(kPunch);
    // Each pending finishing move leads one punch further, on the other hand: 1L, 2R, 3L, 4R.
    // Since a move clears the flag, PressAt has to set it again for every step of the chain.
    EXPECT_EQ(PressAt(0.3f, 1), "AttackPunch2R01");
    EXPECT_EQ(p->finishingMove, 0); // every move clears the pending flag
    EXPECT_EQ(PressAt(0.3f, 1), "AttackPunch3L01");
    EXPECT_EQ(PressAt(0.3f, 1), "AttackPunch4R01");
    // A fourth punch has only the restart, which waits for nothing pending.
    EXPECT_EQ(PressAt(0.3f, 1), "AttackPunch4R01");
    // The flag is now 0 and the press a little later in the same clip, so the restart is taken. It
    // begins the combo again within action 16 and does not pass through the idle.
    EXPECT_EQ(PressAt(0.35f, 0), "AttackPunch1L01");
    EXPECT_EQ(Action(), 16);
}

TEST_F(PunchCombo, ForcedFinishFromTheSecondLeftPunchWinsByPriority)
{
    Run(kStill, 0.1f);
    Step(kPunch);
    // With nothing pending the combo swaps to the right punch, from which a finishing move leads
    // to the second left one. The forced finish is turned on only there, so it cannot affect how
    // that state is reached.
    EXPECT_EQ(PressAt(0.3f, 0), "AttackPunch1R01");
    EXPECT_EQ(PressAt(0.3f, 1), "AttackPunch2L01");
    zPlayerPunchForceFinishingMoves = true;
    // Both guards hold with nothing pending; the finish has priority 1010.
    EXPECT_EQ(PressAt(0.3f, 0), "AttackPunch3R01");
}

TEST_F(PunchCombo, BilinearBlendFollowsTheSpeedClass)
{
    Run(kStill, 0.1f);
    Step(kPunch);
    ASSERT_EQ(Action(), 16);
    struct Case
    {
        u8 speed;
        f32 walkLerp;
        f32 blend;
    };
    // Standing gives 0 whatever the walk blend is. The two running cases lie on 0.7 + 1.3 *
    // walkLerp: 1 gives 2.0, and 0.5 gives 0.7 + 0.65 = 1.35.
    const Case cases[] = {{0, 1.0f, 0.0f}, {1, 0.0f, 0.7f}, {2, 1.0f, 2.0f}, {2, 0.5f, 1.35f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.speed));
        p->speed = c.speed;
        p->walkLerp = c.walkLerp;
        // The action is updated directly, without a whole player step and its stick input, because
        // the speed class is set by hand here.
        p->actionManager.GetCurrentAction()->Update(kDt);
        EXPECT_NEAR(Single()->BilinearLerp[0], c.blend, 1e-5f);
    }
}

TEST_F(PunchCombo, CheatModeHoldsTheLoopAndReturnsToIdle)
{
    Run(kStill, 0.1f);
    Step(kPunch);
    p->cheatMode = 1;
    Step(kStill);
    EXPECT_EQ(Action(), 34);
    EXPECT_EQ(State(), "Cheat01");
    // Held, not restarted every frame.
    Run(kStill, 0.5f);
    EXPECT_EQ(State(), "Cheat01");
    // After half a second the clip's time has passed 0.4 s. An action that entered its state again
    // each frame would still be near 0.
    EXPECT_GT(Single()->Time, 0.4f);
    p->cheatMode = 0;
    Step(kStill);
    EXPECT_EQ(Action(), 0);
    EXPECT_EQ(State(), "Idle01");
}

// ---- triggered animations, interactions, levers and launches ----------------------

namespace
{
std::vector<u32> gLeverEvents;
// Takes the place of the lever's own handler and does not pass events on, so they are recorded
// without changing the lever's state.
s32 RecordLeverCB(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    gLeverEvents.push_back(event);
    return 1;
}

// The common player's fixture plus a scene id table, a sphere interaction
// volume of radius 2 at the origin and switch-lever and launch assets.
struct Interactions : CommonActions
{
    zEntTriggerFullAsset trigAsset{};
    zEntTrigger trig{};
    zSwitchLeverAsset leverAsset{};
    xEnt launchEnt{};
    xModelInstance launchInst{};
    xMat4x3 launchMat{};
    zLaunchAsset launchAsset{};
    xVec3 launchTarget{4.0f, 0.0f, 0.0f};
    xMat4x3 playerMat{};

    static constexpr u32 kTrig = 0x7001;
    static constexpr u32 kLever = 0x7002;
    static constexpr u32 kLaunchObj = 0x7003;
    static constexpr u32 kLaunch = 0x7004;

    void SetUp() override
    {
        CommonActions::SetUp();
        // The id table has to exist before anything is added to it, and the objects have to be in
        // it before a lever or launch that names them by id is built.
        zSceneObjHashtableInit(64);
        trigAsset.ent.base.id = kTrig;
        trigAsset.ent.base.baseType = eBaseTypeTrigger;
        trigAsset.ent.base.baseFlags = k_XBASE_ENABLED;
        trigAsset.ent.subtype = eEntTriggerTypeSphere;
        trigAsset.ent.scale = {1, 1, 1};
        trigAsset.trig.p[0] = {0, 0, 0};
        // The second point carries the radius in its x, so the volume reaches exactly 2 from the
        // centre given in the first.
        trigAsset.trig.p[1] = {2, 0, 0};
        // This flag makes the trigger usable for interactions. A lever whose id leads to a trigger
        // without it ends up with no trigger at all.
        trigAsset.trig.flags = eInteractionVolume;
        zEntTriggerInit(&trig, &trigAsset.ent, sizeof(trigAsset));
        trig.baseFlags |= k_XBASE_ENABLED;
        zSceneObjHashtableAdd(kTrig, &trig);

        leverAsset.base.base.head.base.id = kLever;
        leverAsset.base.base.head.base.baseType = eBaseTypeSwitchLever;
        leverAsset.base.base.head.type = xStrHash(zSwitchLeverAsset::type_name());
        leverAsset.base.base.head.version = zSwitchLeverAsset::VERSION;
        leverAsset.base.base.initiallyActive = 1;
        leverAsset.base.base.initiallyAvailable = 1;
        leverAsset.base.triggerID = kTrig;
        leverAsset.location = {0, 0, 1};

        launchMat.right = {1, 0, 0};
        launchMat.up = {0, 1, 0};
        launchMat.at = {0, 0, 1};
        launchInst.Mat = &launchMat;
        launchEnt.model = &launchInst;
        launchEnt.id = kLaunchObj;
        launchEnt.baseType = eBaseTypeTrigger + 100; // any entity kind
        launchEnt.baseFlags = k_XBASE_ENABLED | k_XBASE_IS_ENTITY;
        zSceneObjHashtableAdd(kLaunchObj, &launchEnt);
        launchAsset.base.head.base.id = kLaunch;
        launchAsset.base.head.base.baseType = eBaseTypeLaunch;
        launchAsset.base.initiallyActive = 1;
        launchAsset.base.initiallyAvailable = 1;
        launchAsset.launchObject = kLaunchObj;
        launchAsset.gravity = 20.0f;
        launchAsset.height = 2.0f;

        // The player's model stands where its frame is.
        playerMat = frame.mat;
        // Writing to playerMat from here on moves the player's model, which is the position that
        // the launch tests work with.
        inst.Mat = &playerMat;
        p->bound.type = k_XBOUNDTYPE_SPHERE;
        gLeverEvents.clear();
    }
    void TearDown() override
    {
        zSceneObjHashtableExit();
        CommonActions::TearDown();
    }

    // Moves only the bounding sphere, which the trigger volume is tested against. The model's
    // matrix stays where it was, so this does not place a player for a launch, whose range is
    // measured from playerMat.
    void PlaceAt(zCommonPlayer* who, const xVec3& at)
    {
        who->bound.type = k_XBOUNDTYPE_SPHERE;
        who->bound.sph.center = at;
    }
    zLaunch MakeLaunch()
    {
        zLaunch l(&launchAsset);
        // Markers come from the scene's package; here the target is given.
        l.target = &launchTarget;
        l.SceneInit();
        return l;
    }
};
} // namespace

TEST_F(CommonActions, TriggerAnimPlaysTheTruncatedIndexAndNothingOutsideZeroToThree)
{
    struct Case
    {
        f32 param;
        const char* state;
    };
    // The range is checked before the fraction is dropped: 2.7 becomes index 2 and plays
    // Triggered03, but -0.5 would truncate to 0 and wrongly play Triggered01 if it were truncated
    // first. 3.99 is the upper end of what is accepted.
    for (const Case& c : {Case{2.7f, "Triggered03"}, Case{0.0f, "Triggered01"}, Case{3.99f, "Triggered04"},
                          Case{4.0f, "Idle01"}, Case{-0.5f, "Idle01"}, Case{-3.0f, "Idle01"}})
    {
        p->actionManager.Reset();
        Step(kStill);
        const f32 params[4] = {c.param, 0, 0, 0};
        // The event only stores the request. The state changes in the next step, when the action's
        // guard sees it.
        p->HandleEvent(nullptr, eEventTriggerAnim, params, nullptr, 0);
        Step(kStill);
        EXPECT_EQ(State(), c.state) << c.param;
        if (std::string(c.state) != "Idle01")
        {
            EXPECT_EQ(Action(), s32(ePlayerAction_Triggered));
            // The animation plays once and returns to Idle, clearing the
            // request.
            Run(kStill, 1.1f);
            EXPECT_EQ(State(), "Idle01") << c.param;
            EXPECT_EQ(Get<zPlayerTriggered>(ePlayerAction_Triggered)->triggeredAnimIndex, zPlayerTriggered::k_NO_ANIM);
        }
    }
}

TEST_F(Interactions, TheVolumeDecidesWhoIsInsideAndOnlyAnOfferedInteractionStarts)
{
    zSwitchLever lever(&leverAsset);
    ASSERT_EQ(lever.trigger, &trig);
    // Exactly on the sphere's surface is inside; a little beyond is not.
    PlaceAt(p, {2.0f, 0.0f, 0.0f});
    EXPECT_TRUE(lever.CheckTrigger(p));
    PlaceAt(p, {2.001f, 0.0f, 0.0f});
    EXPECT_FALSE(lever.CheckTrigger(p));

    PlaceAt(p, {0.0f, 0.0f, 1.0f});
    struct Case
    {
        bool enabled, activated, available, pressed, starts;
    };
    // Each of the first four cases takes away one condition and leaves the other three, so each is
    // shown to be needed by itself. The last has them all and is the only one that starts.
    for (const Case& c : {Case{false, true, true, true, false}, Case{true, true, false, true, false},
                          Case{true, false, true, true, false}, Case{true, true, true, false, false},
                          Case{true, true, true, true, true}})
    {
        // Lever and player are freed of each other for every case, so a refusal can only come from
        // the condition that the case takes away.
        lever.interactingPlayer = nullptr;
        p->currAction = nullptr;
        trig.baseFlags = c.enabled ? (trig.baseFlags | k_XBASE_ENABLED) : (trig.baseFlags & ~k_XBASE_ENABLED);
        lever.activated = c.activated;
        lever.available = c.available;
        p->GetPlayerInput().pressed.contextMove = c.pressed;
        EXPECT_EQ(lever.StartInteracting(p), c.starts);
        EXPECT_EQ(lever.interactingPlayer == p, c.starts);
    }
}

TEST_F(Interactions, OfTwoPlayersInTheVolumeTheFirstInTheContainerStarts)
{
    zSwitchLever lever(&leverAsset);
    ASSERT_NE(zNiloPlayerCreate(1), nullptr);
    zCommonPlayer* second = globals.players[1]->AsCommonPlayer();
    for (zCommonPlayer* who : {p, second})
    {
        PlaceAt(who, {0.0f, 0.0f, 1.0f});
        // Both players stand at the same point and press in the same frame, which leaves their
        // order in the container as the only thing that can decide.
        who->GetPlayerInput().pressed.contextMove = 1;
    }
    lever.StartFirstPlayer();
    EXPECT_EQ(lever.interactingPlayer, p);
    EXPECT_EQ(p->currAction, &lever);
    EXPECT_EQ(second->currAction, nullptr);
}

TEST_F(Interactions, AMissingOrWrongTriggerIsNeverInsideAndShowsNoIcon)
{
    xBase notATrigger{};
    notATrigger.id = 0x7010;
    notATrigger.baseType = eBaseTypeGroup;
    zSceneObjHashtableAdd(notATrigger.id, &notATrigger);
    // A trigger that is not an interaction volume.
    zEntTriggerFullAsset plainAsset = trigAsset;
    plainAsset.ent.base.id = 0x7011;
    plainAsset.trig.flags = 0;
    zEntTrigger plain{};
    zEntTriggerInit(&plain, &plainAsset.ent, sizeof(plainAsset));
    zSceneObjHashtableAdd(plainAsset.ent.base.id, &plain);
    // The camera is put close to the lever, so distance cannot be the reason that the icon stays
    // invisible.
    zCamGetGroupMatrix()->pos = {0, 0, 0.5f};
    // Four ways to have no usable trigger: no id, an id that nobody has, an object of another
    // type, and a real trigger that is not an interaction volume. All four must leave the pointer
    // null, and every use of it must cope with that.
    for (u32 id : {0u, 0x7777u, notATrigger.id, plainAsset.ent.base.id})
    {
        // The id is looked up while the lever is constructed, so it is set in the asset first and
        // a new lever is built for each one.
        leverAsset.base.triggerID = id;
        zSwitchLever lever(&leverAsset);
        EXPECT_EQ(lever.trigger, nullptr);
        PlaceAt(p, {0.0f, 0.0f, 0.0f});
        p->GetPlayerInput().pressed.contextMove = 1;
        EXPECT_FALSE(lever.CheckTrigger(p));
        EXPECT_FALSE(lever.StartInteracting(p));
        lever.object->update = nullptr;
        lever.Update(1.0f);
        EXPECT_EQ(lever.logoAlpha, 0.0f);
    }
}

TEST(IconAlpha, FadesTowardsItsTargetByDistanceAtLimitedRates)
{
    xMat4x3* cam = zCamGetGroupMatrix();
    cam->pos = {0, 0, 0};
    // Near: target 0.75, up by at most dt.
    EXPECT_FLOAT_EQ(zIcon_GetNewAlpha(0.0f, 0.5f, {0.5f, 0, 0}, true, 40.0f), 0.5f);
    // Only 0.05 is left to the target, less than the step allows, so the alpha stops there and
    // does not overshoot.
    EXPECT_FLOAT_EQ(zIcon_GetNewAlpha(0.7f, 0.5f, {0.5f, 0, 0}, true, 40.0f), 0.75f);
    // Half way in the squared distance: 0.375; at the fade distance 0.
    const f32 half = std::sqrt(0.5f * (1.0f + 1600.0f));
    EXPECT_NEAR(zIcon_GetNewAlpha(0.375f, 0.0f, {half, 0, 0}, true, 40.0f), 0.375f, 1e-5f);
    // At the fade distance the target is 0, but the alpha may fall by only 2 * 0.1 = 0.2 in this
    // step, from 0.5 to 0.3.
    EXPECT_FLOAT_EQ(zIcon_GetNewAlpha(0.5f, 0.1f, {40.0f, 0, 0}, true, 40.0f), 0.3f);
    // Hidden: down by at most 2 dt, never below 0.
    EXPECT_FLOAT_EQ(zIcon_GetNewAlpha(0.5f, 0.1f, {0.5f, 0, 0}, false, 40.0f), 0.3f);
    EXPECT_FLOAT_EQ(zIcon_GetNewAlpha(0.1f, 0.1f, {0.5f, 0, 0}, false, 40.0f), 0.0f);
}

TEST_F(Interactions, AResetRestsTheLeverAndSaysSoWhateverItsLight)
{
    for (u8 on : {u8(0), u8(1)})
    {
        leverAsset.initiallyOn = on;
        zSwitchLever lever(&leverAsset);
        // The recorder is set after construction and the list cleared just before the reset, so
        // the first entry is an event that the reset sent.
        lever.eventFunc = RecordLeverCB;
        lever.baseFlags |= k_XBASE_ENABLED;
        gLeverEvents.clear();
        lever.Reset();
        EXPECT_EQ(lever.GetState(), on ? eSwitchLeverOn : eSwitchLeverOff);
        ASSERT_FALSE(gLeverEvents.empty());
        EXPECT_EQ(gLeverEvents.front(), u32(on ? eEventLeverSwitchTurnedOn : eEventLeverSwitchTurnedOff));
        // A reset lever has its collision off until an event turns it on.
        EXPECT_EQ(lever.object->collType, XENT_COLLTYPE_NONE);
        EXPECT_EQ(lever.collisionTempOffTimer, 0.0f);
    }
}

TEST_F(Interactions, OnAndOffEventsMoveOnlyAnActiveLeverAtRest)
{
    zSwitchLever lever(&leverAsset);
    auto send = [&](u32 e) { zSwitchLever::EventCB(nullptr, &lever, e, nullptr, nullptr, 0); };
    send(eEventOff);
    EXPECT_EQ(lever.GetState(), eSwitchLeverOff);
    send(eEventOn);
    EXPECT_EQ(lever.GetState(), eSwitchLeverSwitchingOn);
    // A second On during the movement is ignored, so it can neither restart the switching nor
    // finish it early.
    send(eEventOn);
    EXPECT_EQ(lever.GetState(), eSwitchLeverSwitchingOn);
    // There is no animation here to finish the movement, so its end is called directly to bring
    // the lever to rest in the on state.
    lever.SwitchedOn();
    send(eEventDeactivate);
    // The lever is at rest and on, so the Off would move it if it were active. Staying on shows
    // that the deactivation alone blocks it.
    send(eEventOff);
    EXPECT_EQ(lever.GetState(), eSwitchLeverOn);
    EXPECT_FALSE(lever.Available());
}

TEST_F(Interactions, ActivationPausesTheCollisionForOnePointThreeSeconds)
{
    zSwitchLever lever(&leverAsset);
    lever.object->update = nullptr;
    zSwitchLever::EventCB(nullptr, &lever, eEventCollisionOn, nullptr, nullptr, 0);
    EXPECT_EQ(lever.object->collType, XENT_COLLTYPE_STAT);
    zSwitchLever::EventCB(nullptr, &lever, eEventActivate, nullptr, nullptr, 0);
    EXPECT_EQ(lever.object->collType, XENT_COLLTYPE_NONE);
    f32 t = 0.0f;
    while (lever.object->collType == XENT_COLLTYPE_NONE && t < 5.0f)
    {
        lever.Update(0.25f);
        t += 0.25f;
    }
    // Five updates reach 1.25 s, just short of 1.3, and the sixth brings the collision back. 0.25
    // adds up without rounding error, so the sum can be compared exactly.
    EXPECT_EQ(t, 1.5f); // the first update after 1.3 s
    EXPECT_EQ(lever.object->chkby & 0x18, 0x18);
}

TEST_F(Interactions, ALetGoBelowSeventyPercentSendsTheLeverBack)
{
    xModelInstance leverInst{};
    xMat4x3 leverMat = frame.mat;
    leverInst.Mat = &leverMat;
    zSwitchLever lever(&leverAsset);
    lever.object->model = &leverInst;
    xAnimPoolInit(&zscene.mempool, 2, 1, 1, 4);
    lever.BuildAnimTable();
    ASSERT_NE(leverInst.Anim, nullptr);
    for (xAnimState* s = leverInst.Anim->Table->StateList; s != nullptr; s = s->Next)
    {
        // Every state gets a clip of exactly 1 s, so a time in seconds is also the fraction
        // played: 0.69 stands for 69 percent.
        xAnimTableAddFileID(leverInst.Anim->Table, File(1.0f), s->ID, 0, 0);
    }
    xAnimSingle* s = &leverInst.Anim->Single[0];
    struct Case
    {
        f32 letGo;
        zSwitchLeverState ends;
    };
    // The limit itself counts as far enough: 0.69 falls back to off, while exactly 0.70 carries on
    // to on.
    for (const Case& c : {Case{0.69f, eSwitchLeverOff}, Case{0.70f, eSwitchLeverOn}, Case{0.95f, eSwitchLeverOn}})
    {
        lever.Reset();
        lever.Ready();
        ASSERT_EQ(lever.GetState(), eSwitchLeverSwitchingOn);
        // Ready changes only the lever's state. The animation has to take its transition to
        // SwitchingOn first, or the time set below would belong to the old state.
        xAnimPlayChooseTransition(leverInst.Anim);
        ASSERT_STREQ(s->State->Name, "SwitchingOn");
        s->Time = c.letGo;
        lever.Stop();
        // Stop does not settle the lever at once. The frames here let the remaining movement or
        // the way back play to its end before the state is read.
        for (s32 i = 0; i < 120; i++)
        {
            xAnimPlayChooseTransition(leverInst.Anim);
            xAnimPlayUpdate(leverInst.Anim, kDt);
        }
        EXPECT_EQ(lever.GetState(), c.ends) << c.letGo;
    }
}

TEST_F(Interactions, ThePushSwitchesTheLeverAtItsSwitchTime)
{
    zSwitchLever lever(&leverAsset);
    p->currAction = &lever;
    // No walk to the lever is pending, so the push animation begins in the very next step and its
    // time can be counted from there.
    p->autoMoveMode = eAutoMoveOff;
    lever.interactingPlayer = p;
    Step(kStill);
    EXPECT_EQ(State(), "SwitchLeverOn01");
    EXPECT_EQ(Action(), s32(ePlayerAction_SwitchLever));
    // These two runs bracket the switch time: after 0.25 s of the push the lever has not moved,
    // 0.05 s later it has started. The player's animation, not the button, sets the lever going.
    Run(kStill, 0.25f);
    EXPECT_EQ(lever.GetState(), eSwitchLeverOff);
    Run(kStill, 0.05f);
    EXPECT_EQ(lever.GetState(), eSwitchLeverSwitchingOn);
    // A switching lever starts no second push, and a push that lost its
    // interaction returns to the idle.
    lever.Stop();
    EXPECT_EQ(p->currAction, nullptr);
    Step(kStill);
    EXPECT_EQ(State(), "Idle01");
}

TEST_F(Interactions, ALaunchStartsWithinItsRangeFacingAnyWay)
{
    // The launch object stands at the origin and the player at distance d along z. The range
    // excludes its end: 1.49 starts the intro, exactly 1.5 does not.
    for (f32 d : {1.49f, 1.5f})
    {
        // 3.1 is almost half a turn, so the player faces nearly away from the launch in the second
        // round and must be accepted all the same.
        for (f32 yaw : {0.0f, 3.1f})
        {
            zLaunch l = MakeLaunch();
            playerMat.pos = {0.0f, 0.0f, -d};
            playerMat.at = {std::sin(yaw), 0.0f, std::cos(yaw)};
            p->GetPlayerInput().pressed.contextMove = 1;
            // The press stays down and the player is shared by all rounds, so an interaction
            // started in an earlier one is removed before the next launch is tried.
            p->currAction = nullptr;
            l.Update(kDt);
            EXPECT_EQ(l.GetState(), d < 1.5f ? eLaunchStateIntro : eLaunchStateReleased) << d << " " << yaw;
            EXPECT_EQ(p->currAction == &l, d < 1.5f);
        }
    }
}

TEST_F(Interactions, TheFlightRisesAndFallsInTheRightTimes)
{
    struct Case
    {
        f32 targetY, tUp, tDown;
    };
    // The times follow sqrt(2h / g) with gravity 20 and height 2. To a target level with the
    // start, both ways are 2 high: sqrt(4 / 20) = sqrt(0.2). With the target 1 higher, the rise is
    // 3 and takes sqrt(6 / 20) = sqrt(0.3), while the fall to the target is still 2.
    for (const Case& c : {Case{0.0f, std::sqrt(0.2f), std::sqrt(0.2f)}, Case{1.0f, std::sqrt(0.3f), std::sqrt(0.2f)}})
    {
        launchTarget = {4.0f, c.targetY, 0.0f};
        zLaunch l = MakeLaunch();
        l.interactingPlayer = p;
        playerMat.pos = {0, 0, 0};
        zLaunch_Update(kDt); // the frame's time step for the first flight step
        l.GotoLiftState();
        EXPECT_EQ(l.GetState(), eLaunchStateFlungLift);
        EXPECT_NEAR(l.path.minTime, c.tUp - 0.25f, 1e-5f);
        EXPECT_NEAR(l.path.maxTime, c.tUp + c.tDown, 1e-5f);
        // The apex lies `height` above the higher end.
        EXPECT_NEAR(l.FlightPos(c.tUp).y, c.targetY + 2.0f, 1e-4f);
        EXPECT_NEAR(l.FlightPos(l.path.maxTime).x, 4.0f, 1e-4f);
        EXPECT_NEAR(l.FlightPos(l.path.maxTime).y, c.targetY, 1e-4f);
        s32 frames = 0;
        // The frame limit stops the loop if the flight never lands, and the comparison of times
        // below then fails.
        while (l.GetState() != eLaunchStateFlungLand && frames < 600)
        {
            l.Update(kDt);
            frames++;
        }
        // The landing is noticed only on whole frames, so the counted time may differ from the
        // exact flight time by a frame or two.
        EXPECT_NEAR(frames * kDt, c.tUp + c.tDown, 2 * kDt);
        // Compared exactly, unlike the points on the path: on landing the player is put on the
        // target itself and not at the last point sampled from the curve.
        EXPECT_EQ(l.playerMat.pos.x, launchTarget.x);
    }
}

TEST_F(Interactions, AResetOrADeactivationInFlightReleasesTheLaunch)
{
    zLaunch l = MakeLaunch();
    l.interactingPlayer = p;
    l.GotoLiftState();
    l.currAlpha = 0.5f;
    zLaunch::EventCB(nullptr, &l, eEventDeactivate, nullptr, nullptr, 0);
    // The event by itself need not end the flight. The next update finds the launch inactive,
    // releases it and also takes away its icon at once, without a fade.
    l.Update(kDt);
    EXPECT_EQ(l.GetState(), eLaunchStateReleased);
    EXPECT_EQ(l.currAlpha, 0.0f);
    // Undoes the deactivation above, so that the second flight is ended by the reset and not by an
    // inactive launch.
    l.activated = 1;
    l.GotoLiftState();
    l.Reset();
    EXPECT_EQ(l.GetState(), eLaunchStateReleased);
    // Stopped in flight, the player keeps the flight's velocity.
    l.interactingPlayer = p;
    l.GotoLiftState();
    l.param = 0.1f;
    zLaunch::EventCB(nullptr, &l, eEventStop, nullptr, nullptr, 0);
    EXPECT_EQ(l.GetState(), eLaunchStateReleased);
    // 0.1 s into the flight gravity 20 has taken 2 from the upward speed the flight began with,
    // and the player moves on with what is left.
    EXPECT_NEAR(frame.vel.y, l.path.initVel.y - 20.0f * 0.1f, 1e-4f);
}

TEST_F(Interactions, ALaunchWithoutObjectTargetOrAProperFlightNeverStarts)
{
    // Half a unit away and pressing, the player would start any working launch, since the range is
    // 1.5. Every refusal below therefore comes from the launch's own data.
    playerMat.pos = {0.0f, 0.0f, -0.5f};
    p->GetPlayerInput().pressed.contextMove = 1;
    struct Case
    {
        u32 object;
        bool target;
        f32 gravity, height;
    };
    // Each case spoils one thing: no object id, an id that nobody has, no target, gravity that is
    // zero or points upwards, and a negative height. The last three have no real flight time,
    // because sqrt(2h / g) would divide by zero or take the root of a negative number.
    for (const Case& c : {Case{0, true, 20.0f, 2.0f}, Case{0x7999, true, 20.0f, 2.0f},
                          Case{kLaunchObj, false, 20.0f, 2.0f}, Case{kLaunchObj, true, 0.0f, 2.0f},
                          Case{kLaunchObj, true, -5.0f, 2.0f}, Case{kLaunchObj, true, 20.0f, -1.0f}})
    {
        launchAsset.launchObject = c.object;
        launchAsset.gravity = c.gravity;
        launchAsset.height = c.height;
        // Built by hand because MakeLaunch gives every launch a target, and one of these cases has
        // to go without.
        zLaunch l(&launchAsset);
        if (c.target)
        {
            l.target = &launchTarget;
        }
        l.SceneInit();
        p->currAction = nullptr;
        l.Update(kDt);
        EXPECT_EQ(l.GetState(), eLaunchStateReleased);
        EXPECT_EQ(p->currAction, nullptr);
    }
}
