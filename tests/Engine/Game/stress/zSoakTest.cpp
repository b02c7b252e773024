// The development stress testers: the soak walk through the scene list and
// its forced portal switch, the input injection into the pad records, the
// super soaker, the menu masher, the face-button spammer, the audio
// annihilator's echo and slow-down, and the demo caption's pulse.

#include "ObjectsFixture.h"

#include "PlatformTest_host.h"
#include "xEvent.h"
#include "xPad.h"
#include "xRand.h"
#include "xSndMgr.h"
#include "xTRC.h"
#include "zGame.h"
#include "zMain.h"
#include "zPortal.h"
#include "zSoak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <set>
#include <string>
#include <vector>

namespace
{
// Packs four characters into an id with the first one in the top byte, so "AB01" becomes
// 0x41423031. The expected scenes below are built this way and compared with what PickNextSoak
// returns. Four characters are read without a length check, so the string must have at least that
// many.
constexpr u32 ID(const char* s)
{
    return (u32(u8(s[0])) << 24) | (u32(u8(s[1])) << 16) | (u32(u8(s[2])) << 8) | u32(u8(s[3]));
}

// Writable arrays, because the list holds plain char pointers and a string literal does not
// convert to one.
char gA[] = "AB01";
char gB[] = "CD02";
char gC[] = "EF03";

// The testers keep their state in globals that outlive a single test, so the fixture sets them on
// the way in and puts them back on the way out. Each test then switches on just the tester it is
// about.
struct SoakTest : ObjectsTest
{
    // The scene list ends at a null entry, so four slots hold at most three names. Zeroed here, it
    // counts as empty until SetList fills it.
    char* list[4] = {};
    std::filesystem::path disc;
    std::filesystem::path host;

    void SetUp() override
    {
        // The soak's memory log goes to the host folder.
        char d[] = "/tmp/soakdisc.XXXXXX";
        // mkdtemp overwrites the X's in place, so the template has to be a local array and not a
        // pointer to a literal.
        char h[] = "/tmp/soakhost.XXXXXX";
        disc = mkdtemp(d);
        host = mkdtemp(h);
        HostSettings settings;
        settings.discRoot = disc.string();
        settings.hostRoot = host.string();
        PlatformTest_HostStart(settings);
        ObjectsTest::SetUp();
        // Needed between tests: the super soaker tests leave SOAK_DELAY at 120, while the audio
        // test expects to start from 2, and the walk test expects its first switch to be printed
        // as number 1.
        zsoak_internal::Reset();
        xrand_RandomInit();
        gSoak = 0;
        enableSuperSoaker = 0;
        enableMenuMasher = 0;
        enableAudioAnnihilator = 0;
        // The walk reads the fixture's own array, so a later SetList changes its scenes without
        // setting this pointer again.
        soaklevels = list;
        gGameMode = eGameMode_Game;
        gGameState = eGameState_Play;
        // Game mode, play state and no cutscene are the conditions under which the countdown runs.
        // WalkWaitsOutsidePlayCutscenesAndWithoutSoakMode breaks them one at a time.
        globals.cmgr = nullptr;
        globals.timeMultiplierTarget = 1.0f;
        scene.pendingPortal = nullptr;
        gSceneFrameCount = 5;
        std::memset(mPad, 0, sizeof(mPad));
        // Each controller starts out inserted but not active, so injection passes it by until a
        // test activates one. The id equals the index here; the injection test changes that for
        // one entry.
        for (s32 i = 0; i < k_MAX_TRC_PADS; i++)
        {
            gTrcPad[i].id = i;
            gTrcPad[i].state = TRC_PadInserted;
        }
    }

    // soaklevels must let go of the list, which is a member of this fixture and dies with it. The
    // folders are removed with an error code, so a failed removal does not throw out of the
    // tear-down.
    void TearDown() override
    {
        zsoak_internal::Reset();
        soaklevels = nullptr;
        gSoak = 0;
        enableSuperSoaker = 0;
        enableMenuMasher = 0;
        enableAudioAnnihilator = 0;
        ObjectsTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
        std::filesystem::remove_all(host, ec);
    }

    // Takes up to three names: the terminator is written right after the last one, and with three
    // names that is list[3], the final slot. An empty call puts the null into list[0]. Entries
    // behind the terminator keep their old values.
    void SetList(std::initializer_list<char*> names)
    {
        s32 n = 0;
        for (char* name : names)
        {
            list[n++] = name;
        }
        list[n] = nullptr;
    }

    // Runs PickNextSoak as the scene switch would: the chosen scene becomes
    // the current one.
    u32 Next()
    {
        const u32 id = PickNextSoak();
        // The random steps steer away from scene.sceneID, so without this they would go on
        // avoiding the scene the test booted into.
        scene.sceneID = id;
        return id;
    }
};

// ---- soak walk ----------------------------------------------------------------------

TEST_F(SoakTest, WalkGoesForwardThenBackThenRandomlyAwayFromTheCurrentScene)
{
    // With three scenes the walk goes AB01, CD02, EF03 forward and CD02, AB01 back. That is four
    // switches; the fifth changes to random order and stays on AB01, where the backward leg ended.
    SetList({gA, gB, gC});
    scene.sceneID = ID(gA); // booted into the first scene
    std::string printed = Printed([&] {
        EXPECT_EQ(Next(), ID(gB));
        EXPECT_EQ(Next(), ID(gC));
        EXPECT_EQ(Next(), ID(gB));
        EXPECT_EQ(Next(), ID(gA));
        EXPECT_EQ(Next(), ID(gA)); // the step into random order
    });
    EXPECT_NE(printed.find("SOAKTEST: Portal -> Next scene: CD02  Total switches: 1 (FORWARD)\n"), std::string::npos);
    EXPECT_NE(printed.find("SOAKTEST: Portal -> Next scene: CD02  Total switches: 3 (BACKWARD)\n"), std::string::npos);
    EXPECT_NE(printed.find("SOAKTEST: Portal -> Next scene: AB01  Total switches: 5 (RANDOM)\n"), std::string::npos);

    // Comparing whole sets checks two things at once: each of the three scenes turns up in 200
    // draws, and no other id does, such as the 0 that stands for no scene.
    std::set<u32> seen;
    for (s32 i = 0; i < 200; i++)
    {
        seen.insert(Next());
    }
    EXPECT_EQ(seen, (std::set<u32>{ID(gA), ID(gB), ID(gC)}));
}

TEST_F(SoakTest, RandomStepsAlmostAlwaysLeaveTheCurrentScene)
{
    SetList({gA, gB, gC});
    scene.sceneID = ID(gA);
    // Two steps forward, two back and the step into random order use up the fixed part of the
    // walk, so the loop below measures random steps alone.
    for (s32 i = 0; i < 5; i++)
    {
        Next();
    }
    // A repeat needs all three tries to hit the current scene, a chance of 1/27 or about 11 in 300
    // steps. The limit of 30 leaves room for luck, yet a single draw without retries would give
    // about 100 and fail.
    s32 repeats = 0;
    for (s32 i = 0; i < 300; i++)
    {
        const u32 before = scene.sceneID;
        repeats += Next() == before ? 1 : 0;
    }
    // Three tries that each hit the current scene one time in three.
    EXPECT_LT(repeats, 30);
}

TEST_F(SoakTest, EmptyAndSingleSceneLists)
{
    SetList({});
    // Zero means there is no scene to go to. A list that starts with its terminator and a null
    // list pointer must both give it.
    EXPECT_EQ(PickNextSoak(), 0u);
    soaklevels = nullptr;
    EXPECT_EQ(PickNextSoak(), 0u);

    zsoak_internal::Reset();
    soaklevels = list;
    SetList({gA});
    scene.sceneID = ID(gA);
    // A single scene has no neighbour in either direction and no alternative to draw, so the walk
    // has to settle for the current scene instead of running off the list or retrying forever.
    for (s32 i = 0; i < 6; i++)
    {
        EXPECT_EQ(Next(), ID(gA)) << i;
    }
}

TEST_F(SoakTest, CountdownForcesAPortalSwitchToTheNextScene)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    SetList({gA, gB});
    scene.sceneID = ID(gA);
    gSoak = 1;
    // This is three fields of time. At two fields a frame, one is left after the first call and
    // the second call goes below zero, so the test sees both a frame that waits and a frame that
    // switches.
    soaktime = 2.0f * SECS_PER_VBLANK * 1.5f; // runs out on the second frame
    zSoakUpdateMode();
    EXPECT_EQ(gGameState, eGameState_Play);
    EXPECT_EQ(scene.pendingPortal, nullptr);
    zSoakUpdateMode();
    EXPECT_EQ(gGameState, eGameState_SceneSwitch);
    ASSERT_NE(scene.pendingPortal, nullptr);
    ASSERT_NE(scene.pendingPortal->passet, nullptr);
    // The list starts with the booted scene, so the first forward step leads to the second entry.
    // The camera, marker and angle carry no value of their own and must be zero.
    EXPECT_EQ(scene.pendingPortal->passet->sceneID, ID(gB));
    EXPECT_EQ(scene.pendingPortal->passet->assetCameraID, 0u);
    EXPECT_EQ(scene.pendingPortal->passet->assetMarkerID, 0u);
    EXPECT_EQ(scene.pendingPortal->passet->ang, 0.0f);
    // The call that forces the switch also draws the next delay, at least 2 seconds and under 6.
    // Had soaktime stayed below zero, the walk would switch again as soon as play resumed.
    EXPECT_GE(soaktime, 2.0f);
    EXPECT_LT(soaktime, 6.0f);
}

TEST_F(SoakTest, WalkWaitsOutsidePlayCutscenesAndWithoutSoakMode)
{
    SetList({gA, gB});
    // Each row breaks one condition and keeps the others, so a failure points at the check
    // concerned.
    struct Case
    {
        u32 soak;
        eGameMode mode;
        s32 state;
        bool cutscene;
    } cases[] = {
        {0, eGameMode_Game, eGameState_Play, false},
        {1, eGameMode_Pause, eGameState_Play, false},
        {1, eGameMode_Game, eGameState_GameOver, false},
        {1, eGameMode_Game, eGameState_Play, true},
    };
    for (const Case& c : cases)
    {
        gSoak = c.soak;
        gGameMode = c.mode;
        gGameState = c.state;
        // Only a non-null pointer is wanted here. The fixture is no cutscene manager, so the code
        // under test may compare this pointer with null but must not read through it.
        globals.cmgr = c.cutscene ? reinterpret_cast<zCutsceneMgr*>(this) : nullptr;
        // The countdown has already run out, so a row that got past the checks would switch at
        // once and draw a new delay. Finding exactly -1 afterwards shows that no time was taken
        // off either.
        soaktime = -1.0f;
        zSoakUpdateMode();
        EXPECT_EQ(soaktime, -1.0f);
        EXPECT_EQ(scene.pendingPortal, nullptr);
    }
    globals.cmgr = nullptr;
}

TEST_F(SoakTest, EmptyListAssertsAndSwitchesNowhere)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    SetList({});
    gSoak = 1;
    soaktime = -1.0f;
    // With no scene to pick, the portal's scene id is 0 and the assertion prints its condition,
    // after which the call carries on. Play goes on with no portal pending, and a fresh delay is
    // still drawn, so the next attempt waits at least 2 seconds instead of coming on the next
    // frame.
    const std::string printed = Printed([] { zSoakUpdateMode(); });
    EXPECT_NE(printed.find("dummyPortalAsset.sceneID"), std::string::npos);
    EXPECT_EQ(gGameState, eGameState_Play);
    EXPECT_EQ(scene.pendingPortal, nullptr);
    EXPECT_GE(soaktime, 2.0f);
}

TEST_F(SoakTest, SuperSoakerMakesSwitchesComeEvery120Seconds)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    SetList({gA, gB});
    gSoak = 1;
    enableSuperSoaker = 1;
    soaktime = -1.0f;
    Printed([] { zSoakUpdateMode(); });
    EXPECT_EQ(SOAK_DELAY, 120.0f);
    EXPECT_EQ(SOAK_DELAYRAND, 0.0f);
    // The switch just made drew its delay before the soaker slowed the walk;
    // every later one waits 120 s.
    gGameState = eGameState_Play;
    // The first switch left the game in the scene switch state with a portal pending. Both are put
    // back, because the countdown stands still outside play.
    scene.pendingPortal = nullptr;
    soaktime = -1.0f;
    Printed([] { zSoakUpdateMode(); });
    // The delay is 120 plus a random part of 0, so an exact comparison holds.
    EXPECT_EQ(soaktime, 120.0f);
}

// ---- input injection ----------------------------------------------------------------

TEST_F(SoakTest, InjectionReachesOnlyActiveControllersInSoakModeWithATester)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Index and port differ on purpose. Injection that used the array index would write to
    // mPad[1], which the checks at the end of the loop expect untouched.
    gTrcPad[1].state = TRC_PadActive;
    gTrcPad[1].id = 2; // array index 1 drives port 2
    superSoakExtraPadOnInput = k_XPAD_L1;
    superSoakExtraPadPressInput = k_XPAD_A;
    savedAnalog1 = {-50, 60};
    savedAnalog2 = {7, -8};
    mPad[2].on = k_XPAD_B;

    // Injection needs soak mode and at least one of the two testers. The third row has soak mode
    // alone, the last has both testers without soak mode, and neither may change the pad.
    struct Case
    {
        u32 soak;
        s32 masher;
        s32 super;
        bool injected;
    } cases[] = {{1, 1, 0, true}, {1, 0, 1, true}, {1, 0, 0, false}, {0, 1, 1, false}};
    for (const Case& c : cases)
    {
        gSoak = c.soak;
        enableMenuMasher = c.masher;
        enableSuperSoaker = c.super;
        // The pad record is set afresh for each row, since an injected row leaves its buttons and
        // sticks behind and would make the next one look injected too.
        mPad[2].on = k_XPAD_B;
        mPad[2].pressed = 0;
        mPad[2].analog1 = {0, 0};
        mPad[2].analog2 = {0, 0};
        zSoakInjectInput();
        if (c.injected)
        {
            // Held buttons are added to what the player holds, so B stays down next to L1. The
            // stick positions replace the ones in the record.
            EXPECT_EQ(mPad[2].on, k_XPAD_B | k_XPAD_L1);
            EXPECT_EQ(mPad[2].pressed, k_XPAD_A);
            EXPECT_EQ(mPad[2].analog1.x, -50);
            EXPECT_EQ(mPad[2].analog1.y, 60);
            EXPECT_EQ(mPad[2].analog2.x, 7);
            EXPECT_EQ(mPad[2].analog2.y, -8);
        }
        else
        {
            EXPECT_EQ(mPad[2].on, k_XPAD_B);
            EXPECT_EQ(mPad[2].pressed, 0u);
        }
        // Controllers not active are left alone.
        EXPECT_EQ(mPad[0].on, 0u);
        EXPECT_EQ(mPad[1].pressed, 0u);
    }
}

// ---- super soaker -------------------------------------------------------------------

u32 ParseAction(const std::string& printed)
{
    const size_t at = printed.find("Soak-n-Move: Player Action ");
    if (at == std::string::npos)
    {
        // An all-ones value marks a call that printed no action. Zero cannot serve, because an
        // action without buttons is a valid result.
        return 0xFFFFFFFF;
    }
    unsigned v = 0;
    std::sscanf(printed.c_str() + at + std::strlen("Soak-n-Move: Player Action "), "%08X", &v);
    return v;
}

TEST_F(SoakTest, PlayerActionsPressSixteenTimesThenAlternateRunsOfSeventeen)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    enableSuperSoaker = 1;
    // The buttons an action may contain. START and SELECT are left out, so an action with either
    // of them fails the check below.
    const u32 allowed = k_XPAD_A | k_XPAD_B | k_XPAD_C | k_XPAD_D | k_XPAD_E | k_XPAD_F | k_XPAD_L1 | k_XPAD_L2 |
                        k_XPAD_L3 | k_XPAD_R1 | k_XPAD_R2 | k_XPAD_R3 | k_XPAD_UP | k_XPAD_DOWN | k_XPAD_RIGHT |
                        k_XPAD_LEFT;
    s32 actions = 0;
    s32 checked = 0;
    // Many calls print no action and are skipped. The limit of 4000 calls ends the loop if actions
    // stop coming, and the count of 60 below then fails.
    for (s32 call = 0; call < 4000 && actions < 60; call++)
    {
        const std::string printed = Printed([] { MoveThePlayerAround(); });
        const u32 action = ParseAction(printed);
        if (action == 0xFFFFFFFF)
        {
            continue;
        }
        actions++;
        EXPECT_EQ(action & ~allowed, 0u);
        // An action without buttons leaves both masks empty and cannot tell pressing from holding.
        // It was counted above all the same, because it takes up a place in the run.
        if (action == 0)
        {
            EXPECT_EQ(superSoakExtraPadOnInput | superSoakExtraPadPressInput, 0u);
            continue;
        }
        // Actions 1..16 press, 17..33 hold, 34..50 press, 51.. hold.
        const bool holds = (actions >= 17 && actions <= 33) || actions >= 51;
        // An action goes into one mask and the other is empty. Action 20 falls in a holding run,
        // so it shows in the held mask only; action 40 falls in a pressing run and shows in the
        // pressed mask only.
        EXPECT_EQ(superSoakExtraPadOnInput, holds ? action : 0u) << "action " << actions;
        EXPECT_EQ(superSoakExtraPadPressInput, holds ? 0u : action) << "action " << actions;
        checked++;
    }
    EXPECT_EQ(actions, 60);
    // Guards against a run in which nearly all actions were empty and the mask checks were hardly
    // reached.
    EXPECT_GT(checked, 30);
    EXPECT_EQ(SOAK_DELAY, 120.0f);
    EXPECT_EQ(SOAK_DELAYRAND, 0.0f);
}

TEST_F(SoakTest, SuperSoakerRunsScriptsHurriesAndMovesTheSticks)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    struct Received
    {
        std::vector<u32> events;
    };
    // The event function is a plain function pointer, so its lambda cannot capture anything and
    // has to reach the record through a static. A static outlives the test, hence the clear.
    static Received received;
    received.events.clear();
    xBase script = {};
    script.id = 0x1234;
    script.baseType = eBaseTypeScript;
    script.baseFlags = k_XBASE_ENABLED | k_XBASE_VALID;
    script.eventFunc = [](xBase*, xBase*, u32 event, const f32*, xBase*, u32) -> s32 {
        received.events.push_back(event);
        return 1;
    };
    objects[10] = &script;

    enableSuperSoaker = 1;
    // Stick positions and game speed may change back on a later call, so both are sampled after
    // each call and remembered once seen.
    bool sticksMoved = false;
    bool hurried = false;
    for (s32 call = 0; call < 3700; call++)
    {
        Printed([] { MoveThePlayerAround(); });
        sticksMoved = sticksMoved || savedAnalog1.x != 0 || savedAnalog1.y != 0;
        if (globals.timeMultiplierTarget == 2.0f)
        {
            hurried = true;
        }
    }
    // The script is a local variable, so its slot must be emptied before the test returns and the
    // tear-down runs.
    objects[10] = nullptr;
    EXPECT_TRUE(sticksMoved);
    EXPECT_TRUE(hurried);
    // A script run at least every 51 calls.
    EXPECT_GE(received.events.size(), 3700u / 51u);
    for (u32 e : received.events)
    {
        EXPECT_EQ(e, (u32)eEventRun);
    }
}

TEST_F(SoakTest, SuperSoakerLeavesTheInputToTheMenuMasher)
{
    enableSuperSoaker = 1;
    enableMenuMasher = 1;
    // The player action test gets 60 actions out of at most 4000 calls, about one in 67, so 300
    // calls would show several if the super soaker did not hold back.
    for (s32 call = 0; call < 300; call++)
    {
        Printed([] { MoveThePlayerAround(); });
    }
    EXPECT_EQ(superSoakExtraPadOnInput, 0u);
    EXPECT_EQ(superSoakExtraPadPressInput, 0u);
    EXPECT_EQ(savedAnalog1.x, 0);
    EXPECT_EQ(savedAnalog1.y, 0);
}

// ---- menu masher --------------------------------------------------------------------

TEST_F(SoakTest, MenuMasherPressesEveryTwelveCallsAndMovesTheStickEveryEleven)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    enableMenuMasher = 1;
    std::vector<s32> pressCalls;
    std::vector<s32> stickCalls;
    std::string printed;
    // Calls are counted from 1 so that the multiples of 12 and 11 line up. In 66 calls there are
    // five presses and six stick moves, and no call has both, as 132 is the first common multiple.
    for (s32 call = 1; call <= 66; call++)
    {
        // Cleared before each call, so that a value found afterwards was set by this very call and
        // an old press is not counted again.
        superSoakExtraPadPressInput = 0;
        savedAnalog1 = {0, 0};
        printed += Printed([] { DoTheMenuMasher(); });
        if (superSoakExtraPadPressInput != 0)
        {
            pressCalls.push_back(call);
            EXPECT_EQ(superSoakExtraPadOnInput, 0u);
        }
        if (savedAnalog1.x != 0 || savedAnalog1.y != 0)
        {
            stickCalls.push_back(call);
        }
    }
    EXPECT_EQ(pressCalls, (std::vector<s32>{12, 24, 36, 48, 60}));
    // A random stick may land on the centre, but not every time.
    EXPECT_GE(stickCalls.size(), 5u);
    for (s32 c : stickCalls)
    {
        EXPECT_EQ(c % 11, 0) << c;
    }
    EXPECT_NE(printed.find("MenuMash: {Game: "), std::string::npos);
    EXPECT_NE(printed.find("} KeyPress 0x"), std::string::npos);
    EXPECT_EQ(SOAK_DELAY, 120.0f);
}

TEST_F(SoakTest, MenuMasherChoosesButtonsByWeight)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    enableMenuMasher = 1;
    const u32 buttons[] = {k_XPAD_A,      k_XPAD_B,     k_XPAD_C,  k_XPAD_D,    k_XPAD_E,     k_XPAD_F,
                           k_XPAD_L1,     k_XPAD_L2,    k_XPAD_L3, k_XPAD_R1,   k_XPAD_R2,    k_XPAD_R3,
                           k_XPAD_SELECT, k_XPAD_START, k_XPAD_UP, k_XPAD_DOWN, k_XPAD_RIGHT, k_XPAD_LEFT};
    // Weights in the order of the buttons above; the two arrays must be changed together, since
    // counts[i] is checked against weights[i].
    const f32 weights[] = {100, 100, 10, 70, 1, 1, 15, 22, 31, 11, 2, 6, 5, 5, 75, 75, 50, 50};
    s32 counts[18] = {};
    const s32 presses = 6000;
    std::string lastLine;
    // One press comes every twelve calls, so 72000 calls give the 6000 presses.
    for (s32 call = 0; call < presses * 12; call++)
    {
        superSoakExtraPadPressInput = 0;
        const std::string printed = Printed([] { DoTheMenuMasher(); });
        if (superSoakExtraPadPressInput == 0)
        {
            continue;
        }
        bool known = false;
        // The comparison is exact, so a press that combined two buttons would match no entry and
        // fail.
        for (s32 i = 0; i < 18; i++)
        {
            if (superSoakExtraPadPressInput == buttons[i])
            {
                counts[i]++;
                known = true;
            }
        }
        EXPECT_TRUE(known);
        if (superSoakExtraPadPressInput == k_XPAD_L2)
        {
            lastLine = printed;
        }
    }
    for (s32 i = 0; i < 18; i++)
    {
        // The margin grows with the square root of the expected count. A weight of 100 gives about
        // 955 presses with a margin of about 158; the added 3 widens it for buttons with a tiny
        // weight.
        const f32 expected = presses * weights[i] / 628.0f;
        EXPECT_NEAR(counts[i], expected, 5.0f * std::sqrt(expected) + 3.0f) << i;
    }
    EXPECT_NE(lastLine.find("KeyPress 0x00000200 ('L2')\n"), std::string::npos) << lastLine;
}

TEST_F(SoakTest, FaceButtonSpamCentresTheSticksAndPressesFaceButtons)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    const u32 face = k_XPAD_A | k_XPAD_B | k_XPAD_C | k_XPAD_D | k_XPAD_E | k_XPAD_F | k_XPAD_UP | k_XPAD_RIGHT |
                     k_XPAD_DOWN | k_XPAD_LEFT;
    u32 seen = 0;
    for (s32 i = 0; i < 200; i++)
    {
        // Sticks and held buttons start with values in them, so the zeroes checked below must have
        // been written by the call.
        savedAnalog1 = {10, 20};
        savedAnalog2 = {30, 40};
        superSoakExtraPadOnInput = k_XPAD_START;
        SpamTheFaceButtons();
        EXPECT_EQ(savedAnalog1.x, 0);
        EXPECT_EQ(savedAnalog2.y, 0);
        EXPECT_EQ(superSoakExtraPadOnInput, 0u);
        EXPECT_EQ(superSoakExtraPadPressInput & ~face, 0u);
        seen |= superSoakExtraPadPressInput;
    }
    // Both directions are covered: the check in the loop rules out other buttons, and this one
    // wants each of the ten face and direction buttons to turn up within 200 calls.
    EXPECT_EQ(seen, face);
}

// ---- audio annihilator --------------------------------------------------------------

TEST_F(SoakTest, AudioAnnihilatorTogglesTheEchoAndSlowsTheWalk)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // Off with nothing playing: nothing happens.
    DoTheAudioAnnihilator(1.0f / 60.0f);
    EXPECT_EQ(SOAK_DELAY, 2.0f);

    enableAudioAnnihilator = 1;
    // Starting with the echo on makes the first toggle visible: the first call already switches it
    // off and slows the walk to 30 seconds.
    xSndMgrSetEffect(xSndEffect_CAVE);
    DoTheAudioAnnihilator(1.0f / 60.0f);
    EXPECT_EQ(xSndMgrGetEffect(), xSndEffect_NONE);
    EXPECT_EQ(SOAK_DELAY, 30.0f);
    EXPECT_EQ(SOAK_DELAYRAND, 0.0f);
    std::vector<s32> toggles;
    xSndEffect last = xSndEffect_NONE;
    for (s32 call = 2; call <= 120; call++)
    {
        DoTheAudioAnnihilator(1.0f / 60.0f);
        if (xSndMgrGetEffect() != last)
        {
            last = xSndMgrGetEffect();
            toggles.push_back(call);
        }
    }
    // The toggles follow the one on call 1 at intervals of 34 calls: 1, 35, 69, 103. Call 35 turns
    // the echo on, 69 off and 103 on again, so the run ends with CAVE.
    EXPECT_EQ(toggles, (std::vector<s32>{35, 69, 103}));
    EXPECT_EQ(last, xSndEffect_CAVE);
    // No sound groups are loaded: nothing to keep track of.
    EXPECT_EQ(zsoak_internal::AudioVoiceCount(), 0);
}

// ---- demo caption -------------------------------------------------------------------

TEST_F(SoakTest, DemoCaptionPulsesOverOneSecondOfGameTime)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // In the first half second u is twice the phase and the alpha is (u - 0.2) * 255, so 0.6 gives
    // 102. In the second half u starts again from 0 and the alpha is (0.8 - u) * 255, so 0.4 gives
    // 102 as well. Negative results become 0.
    struct Step
    {
        f32 gameTime;
        u8 alpha;
    } steps[] = {
        {0.05f, 0},   // u 0.1: below the 0.2 threshold
        {0.3f, 102},  // u 0.6
        {0.4f, 153},  // u 0.8
        {0.5f, 204},  // second half starts at 0.8
        {0.7f, 102},  // u 0.4
        {0.95f, 0},   // u 0.9
        {1.05f, 0},   // past one second: the phase restarts at 0
        {1.35f, 102}, // phase 0.3 again
    };
    // The pulse remembers the time of the previous call, so the steps must run in this order. At
    // 1.05 the phase drops to 0 and the extra 0.05 is lost: 1.35 then has phase 0.3 and alpha 102,
    // where a carried remainder would give about 127.
    for (const Step& s : steps)
    {
        EXPECT_EQ(zsoak_internal::DemoTextPulse(s.gameTime), s.alpha) << s.gameTime;
    }
    // Time going backwards counts as no time, with the assertion.
    u8 alpha = 0;
    // The last step was at 1.35, so 1.0 lies in the past. The phase stays at 0.3, and the alpha is
    // again 102.
    const std::string printed = Printed([&] { alpha = zsoak_internal::DemoTextPulse(1.0f); });
    EXPECT_NE(printed.find("elapsedTime >= 0.0f"), std::string::npos);
    EXPECT_EQ(alpha, 102);
}
} // namespace
