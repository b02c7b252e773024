// The cooking engine: the stirring detector over the pad history, the
// script reader, the timed and sequential mini-games and their result
// events.

#include "DevReports.h"
#include "HostSettings.h"
#include "PlatformTest_dvd.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "iFile.h"
#include "iTRC.h"
#include "iTime.h"
#include "xEvent.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xString.h"
#include "zMiniME.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr f64 kTwoPi = 6.283185307179586;

// Feeds `frames` samples of the left stick's angle, one per 1/60 s, and
// runs the detector after each.
struct StirTest : ::testing::Test
{
    PadHistory h{};
    // Held in f64 so that hundreds of steps of 1/60 s add up without visible drift; Feed narrows
    // it to f32 when it hands the time to the clock.
    f64 now = 10.0;

    void SetUp() override
    {
        // The ring and pad 0 are cleared here and not just by the initialisers, because the
        // threshold test calls SetUp again by hand between its cases. The clock is left alone, so
        // it keeps running forward across them.
        std::memset(&h, 0, sizeof(h));
        std::memset(&mPad[0], 0, sizeof(mPad[0]));
    }
    template <class F>
    void Feed(s32 frames, F angle)
    {
        for (s32 i = 0; i < frames; i++)
        {
            // The new time and angle must be in place before Update and DetectStirring run. The
            // angle is wrapped into one turn, so even a steady turn jumps from just under 2 pi
            // back to about 0, and the detector has to carry its run across that jump.
            now += 1.0 / 60.0;
            iTimeSetGame((f32)now);
            mPad[0].analog[0].ang = (f32)std::fmod(angle(i), kTwoPi);
            h.Update(1.0f / 60.0f);
            h.DetectStirring(1.0f / 60.0f, &mPad[0], 0);
        }
    }
    void Turn(s32 frames, f64 turnsPerSecond)
    {
        // The index restarts with each call, so each Turn begins at angle 0 again. At 1 turn a
        // second, sample 15 stands at 2 pi * 15 / 60, a quarter turn.
        Feed(frames, [&](s32 i) { return kTwoPi * turnsPerSecond * i / 60.0; });
    }
};

TEST_F(StirTest, OneTurnASecondReadsFourteenFifteenthsOverTheLastSecond)
{
    // 300 samples fill the ring and 120 more, 2 s, follow, so the last second is judged on a full
    // ring. The detector reads 14/15 of the true rate: 1.0 gives 0.933 here, and in the threshold
    // test 0.11 gives 0.1027.
    Turn(300 + 120, 1.0);
    f32 f = -1.0f, d = -1.0f;
    ASSERT_TRUE(h.IsStirring(f, d));
    EXPECT_NEAR(f, 14.0 / 15.0, 0.01);
    EXPECT_NEAR(d, 1.0, 0.02);
}

TEST_F(StirTest, NothingIsReportedBeforeTheRingHasFilledOnce)
{
    bool ever = false;
    for (s32 i = 0; i < 299; i++)
    {
        // A call for one sample has only index 0, so the stick rests at angle 0 whatever the rate.
        // The loop stops at 299, one sample short of a full ring, and a single true result would
        // stick in the flag.
        Turn(1, 0.0);
        f32 f, d;
        ever = ever || h.IsStirring(f, d);
    }
    Feed(299, [](s32 i) { return kTwoPi * i / 60.0; }); // a steady turn, still within the first 300
    // The first 300 samples include the ones fed above; only the turn's
    // last second counts once the ring is full.
    EXPECT_FALSE(ever);
}

TEST_F(StirTest, TheThresholdLiesBetweenATenthAndElevenHundredthsOfATurn)
{
    struct
    {
        f64 rate;
        bool stirring;
        // These are 14/15 of the rates: 0.10 * 14/15 = 0.0933 and 0.11 * 14/15 = 0.1027. The first
        // must be refused and the second accepted, which pins the limit between the two readings.
        f64 frequency;
    } cases[] = {{0.10, false, 0.0933}, {0.11, true, 0.1027}};
    for (const auto& c : cases)
    {
        SetUp();
        Turn(300 + 120, c.rate);
        f32 f = -1.0f, d = -1.0f;
        EXPECT_EQ(h.IsStirring(f, d), c.stirring) << c.rate;
        // Read from the field because IsStirring hands nothing out when it returns false, as it
        // does for the first case.
        EXPECT_NEAR(h.stirringFrequency, c.frequency, 0.001) << c.rate;
    }
}

TEST_F(StirTest, FlickingBetweenTwoAnglesIsNoStirring)
{
    // The stick jumps 1 radian each frame, less than the quarter turn (1.57) that counts as
    // crossing the seam. The direction therefore flips with each sample, and the longest run in
    // one direction is a single frame, the 1/60 s expected below.
    Feed(420, [](s32 i) { return (i & 1) ? 1.0 : 2.0; });
    f32 f = -1.0f, d = -1.0f;
    EXPECT_FALSE(h.IsStirring(f, d));
    EXPECT_EQ(f, -1.0f); // left untouched
    EXPECT_NEAR(h.stirringDuration, 1.0 / 60.0, 1e-4);
    EXPECT_LT(h.stirringFrequency, 0.1f);
}

TEST_F(StirTest, AStepOfMoreThanAQuarterTurnCrossesTheSeam)
{
    // Three quarters of a turn forward each frame is a quarter backwards:
    // one unbroken decreasing run.
    Feed(420, [](s32 i) { return (kTwoPi * 0.75 + 0.01) * i; });
    f32 f = 0.0f, d = 0.0f;
    ASSERT_TRUE(h.IsStirring(f, d));
    // The forward step of 0.75 turn + 0.01 rad equals a backward step of 0.25 turn - 0.01 rad,
    // about 0.2484 turn. At 60 frames and the 14/15 reading that makes 60 * 14/15 * 0.2484 = 13.9
    // turns a second. The result is positive although the run decreases.
    EXPECT_NEAR(f, 60.0 * (14.0 / 15.0) * (kTwoPi * 0.25 - 0.01) / kTwoPi, 0.05);
    EXPECT_NEAR(d, 1.0, 0.02);
}

TEST_F(StirTest, ARingNotFedForASecondKeepsItsResults)
{
    Turn(420, 1.0);
    const f32 before = h.stirringFrequency;
    // Only the clock moves on, with no Update, so the newest sample is 5 s old when the detector
    // runs. It must then print its message and leave the earlier frequency exactly as it was,
    // hence the comparison without a tolerance.
    now += 5.0;
    iTimeSetGame((f32)now);
    const std::string out = CapturePrinted([&] { h.DetectStirring(0.0f, &mPad[0], 0); });
    EXPECT_NE(out.find("bite me!"), std::string::npos);
    EXPECT_EQ(h.stirringFrequency, before);
}

// The script reader and the engine -------------------------------------------

struct Sent
{
    u32 to;
    u32 event;
};
std::vector<Sent> gSent;
// Takes the place of zMiniMESend during a test. It notes the target and the event in the order of
// sending, drops the parameters, and delivers nothing to a scene.
void Record(u32 to, u32 event, const f32*)
{
    gSent.push_back({to, event});
}

struct MiniMETest : ::testing::Test
{
    // A member initialiser runs before SetUp, so the manager is fetched before the heap exists. It
    // is the one shared manager, which is why SetUp, NextCase and TearDown have to reset its
    // state.
    zMiniME& me = *zMiniME::GetMgr();
    std::vector<char> text;
    std::string printed;
    f64 now = 100.0;

    void SetUp() override
    {
        // The order matters: the arena backs the heap, and the heap must stand before SceneEnter
        // and the parsing that allocates from it. Remembered presses are dropped too, since they
        // could otherwise be judged in the next test.
        PlatformTest_OSArenaCreate(std::size_t(4) << 20);
        xMemInit();
        zMiniME::SceneEnter(nullptr);
        zMiniME::ForgetPresses();
        zMiniMESend = Record;
        gSent.clear();
        std::memset(&mPad[0], 0, sizeof(mPad[0]));
    }
    void TearDown() override
    {
        for (s32 i = 0; i < me.minigame_count; i++)
        {
            // Games are stopped while their array still exists, then the scene is left, and the
            // heap goes last. The sender is put back so that later code does not end up in Record.
            me.minigames[i].Stop();
        }
        zMiniME::SceneExit();
        zMiniMESend = zMiniMESendToScene;
        xMemExit();
    }
    // A fresh scene for the next case of a table.
    void NextCase()
    {
        for (s32 i = 0; i < me.minigame_count; i++)
        {
            // The heap and the clock run on from case to case; what starts anew is the scene, the
            // remembered presses and the recorded events. Without ForgetPresses a press near the
            // end of one case could count in the next.
            me.minigames[i].Stop();
        }
        zMiniME::SceneEnter(nullptr);
        zMiniME::ForgetPresses();
        gSent.clear();
    }
    void Parse(const std::string& script)
    {
        text.assign(script.begin(), script.end());
        // ParseMGD takes a u32 pointer, so the buffer is filled up with zero bytes to a multiple
        // of 4: a script of 25 bytes takes 28. The size passed on is still the script's own, so
        // the filling is not part of the text.
        text.resize((text.size() + 3) & ~size_t(3));
        printed = CapturePrinted([&] { me.ParseMGD(reinterpret_cast<u32*>(text.data()), (u32)script.size()); });
    }
    // One frame of `dt` with `pressed` newly pressed.
    void Frame(f32 dt, u32 pressed = 0)
    {
        // The clock advances before the games update, so a press in this frame is stamped with the
        // frame's new time. The pressed bits are cleared afterwards, which makes each press last
        // exactly one frame.
        now += dt;
        iTimeSetGame((f32)now);
        mPad[0].pressed = pressed;
        CapturePrinted([&] {
            for (s32 i = 0; i < me.minigame_count; i++)
            {
                me.minigames[i].Update(dt);
            }
        });
        mPad[0].pressed = 0;
    }
    std::vector<u32> Events() const
    {
        std::vector<u32> e;
        for (const Sent& s : gSent)
        {
            e.push_back(s.event);
        }
        return e;
    }
};

TEST_F(MiniMETest, TheReaderBuildsCurvesAndGamesInOneBlock)
{
    // Covers the forms a line may take: text before the first section, a key close to a known one,
    // a section name with a space and an id, missing times, a quoted widget name, mixed case in
    // keys and values, and a note after '#'.
    Parse("#practice script\n"
          "key = before any section\n"
          "[beat]\n"
          "curvepoint = 0.0 0.0\n"
          "curvepoint = 1.0 1.0\n"
          "curvepoints = 2.0 2.0\n"
          "[Stir soup=3]\n"
          "type = 0\n"
          "0.5 event = Run 1A2B3C4D 1 2 3 4\n"
          "event = run\n"
          "event = Killed \"pot lid\" 5 6 7 8\n"
          "0.75 INPUT = PRESSa 0 0 0\n"
          "2.5 input = pressB 1 2 5E6F7081 # a note\n"
          "5.0 text = 11223344 55667788\n"
          "[Second]\n"
          "input = stir\n"
          "[Third]\n"
          "input = pressC\n");
    ASSERT_EQ(me.curve_count, 1);
    EXPECT_EQ(me.curveIDs[0], xStrHash("beat"));
    EXPECT_EQ(me.curves[0]._nodes, 2u); // "curvepoints" is counted but stores nothing
    EXPECT_REPORT(printed.find("3 curvepoints") != std::string::npos, true);
    EXPECT_REPORT(printed.find("unknown command 'curvepoints = 2.0 2.0'") != std::string::npos, true);
    // Six actions in the first game and one in each of the others. The type line sets up the game
    // and is not an action, so it is not counted.
    EXPECT_REPORT(printed.find("8 actions") != std::string::npos, true);
    // Each array starts on 8 bytes: the one curve id is padded.
    const u32 bytes = sizeof(xResponseCurve) + 8 + 3 * 8 + 3 * sizeof(zMinigame) + 8 * sizeof(_zMinigameActions);
    EXPECT_REPORT(printed.find("Allocated " + std::to_string(bytes) + " bytes") != std::string::npos, true);

    ASSERT_EQ(me.minigame_count, 3);
    const zMinigame& g = me.minigames[0];
    // The id is the number after '=' in the section head. The next two heads have none and take
    // their position instead; the curve section before them does not shift it, so they get 1 and
    // 2.
    EXPECT_EQ(g.minigameID, 3u);
    EXPECT_EQ(me.minigames[1].minigameID, 1u); // by index among the game sections
    EXPECT_EQ(me.minigames[2].minigameID, 2u);
    ASSERT_EQ(g.action_count, 6u);
    const zMinigameEvent& run = g.actions[0].event;
    EXPECT_EQ(run.event, (u32)eEventRun);
    // The number before the key is the action's time. The line without one, checked next, gets
    // time 0, and without further fields its widget id is 0 as well.
    EXPECT_FLOAT_EQ(run.time, 0.5f);
    EXPECT_EQ(run.toWidgetID, 0x1A2B3C4Du);
    EXPECT_FLOAT_EQ(run.params[3], 4.0f);
    const zMinigameEvent& bare = g.actions[1].event;
    EXPECT_EQ(bare.event, (u32)eEventRun);
    EXPECT_EQ(bare.time, 0.0f);
    EXPECT_EQ(bare.toWidgetID, 0u);
    const zMinigameEvent& quoted = g.actions[2].event;
    EXPECT_EQ(quoted.event, 0u); // "Killed" hashes differently from event 36's key
    // A quoted name is hashed into the widget id, where a bare field is read as hexadecimal. The
    // parameters then start after the closing quote, so the space inside the name does not shift
    // them.
    EXPECT_EQ(quoted.toWidgetID, xStrHash("pot lid"));
    EXPECT_FLOAT_EQ(quoted.params[0], 5.0f);
    EXPECT_FLOAT_EQ(quoted.params[3], 8.0f);
    const zMinigameInput& a = g.actions[3].input;
    EXPECT_EQ(a.type, 1);
    EXPECT_FLOAT_EQ(a.time, 0.75f);
    EXPECT_EQ(a.input, 1u);
    const zMinigameInput& b = g.actions[4].input;
    EXPECT_EQ(b.input, 2u);
    EXPECT_FLOAT_EQ(b.duration, 2.0f);
    EXPECT_EQ(b.curveID, 0x5E6F7081u);
    // The text line carries two hexadecimal ids, and the second one is the text box.
    EXPECT_EQ(g.actions[5].text.textBoxID, 0x55667788u);
    EXPECT_EQ(me.minigames[1].actions[0].input.input, 9u);
}

TEST_F(MiniMETest, GroupsMarkTheirFirstAndLastInputs)
{
    Parse("[g]\n"
          "group = start or\n"
          "1 input = pressA\n"
          "2 input = pressA\n"
          "group = stop\n"
          "group = start\n"
          "group = start and\n"
          "3 input = pressB\n"
          "group = stop\n");
    ASSERT_EQ(me.minigame_count, 1);
    const zMinigame& g = me.minigames[0];
    ASSERT_EQ(g.action_count, 3u);
    // Bit 1 marks the first input of an 'and' group, 2 that of an 'or' group, and 4 the last input
    // of either. A group with one input carries both marks, so the third action has 1 | 4. The
    // doubled start in the script is reported, and the group still closes normally.
    EXPECT_EQ(g.actions[0].base.flags, 2);
    EXPECT_EQ(g.actions[1].base.flags, 4);
    EXPECT_EQ(g.actions[2].base.flags, 1 | 4);
    EXPECT_REPORT(printed.find("groupStart == false") != std::string::npos, true);
    EXPECT_EQ(get_group_type("or"), 2);
    // A word that is not known counts as 'and', the same value that 'start and' gives above.
    EXPECT_EQ(get_group_type("xyz"), 1);
}

TEST_F(MiniMETest, BrokenFieldsReadAsZeroAndAreReported)
{
    Parse("[g]\n"
          "event = NoSuchEvent \"open quote 1 2\n"
          "input = pressZ\n"
          "camera = 1\n"
          "input =\n");
    ASSERT_EQ(me.minigame_count, 1);
    const zMinigame& g = me.minigames[0];
    ASSERT_EQ(g.action_count, 3u);
    EXPECT_EQ(g.actions[0].event.event, 0u);
    // Without a closing quote the name runs to the end of the line, so "1 2" becomes part of the
    // hashed name and no parameters are left to read: they stay 0.
    EXPECT_EQ(g.actions[0].event.toWidgetID, xStrHash("open quote 1 2"));
    EXPECT_EQ(g.actions[0].event.params[0], 0.0f);
    EXPECT_EQ(g.actions[1].input.input, 0u);
    EXPECT_REPORT(printed.find("unknown event 'NoSuchEvent'") != std::string::npos, true);
    EXPECT_REPORT(printed.find("unknown input type 'pressZ'") != std::string::npos, true);
    EXPECT_REPORT(printed.find("unknown command 'camera = 1'") != std::string::npos, true);
}

TEST_F(MiniMETest, TheScriptPathComesFromTheSceneId)
{
    // Exactly large enough: "CK/CK01.mgd" has 11 characters and the terminator is the twelfth. The
    // id packs four characters with the first in the highest byte, and the first two also name the
    // folder.
    char path[12];
    zMiniMEScriptPath(('C' << 24) | ('K' << 16) | ('0' << 8) | '1', path);
    EXPECT_STREQ(path, "CK/CK01.mgd");
}

// Input at 1.1 s: its shifted time is reached at 1.25 s, frame 80 of 1/64 s.
constexpr f32 kDt = 1.0f / 64.0f;
// The pad bits that count as pressA and pressB.
constexpr u32 kA = 0x00010000, kB = 0x00020000;

TEST_F(MiniMETest, PressesAreJudgedByTheirDistanceFromTheShiftedTime)
{
    struct
    {
        s32 frame; // distance from the shifted time in 1/64 s
        std::vector<u32> events;
    } cases[] = {
        {0, {eEventCMG_DDRSuccess, eEventPadPressX}},
        {9, {eEventCMG_DDRSuccess, eEventPadPressX}},        // 0.14 s: the close just after finds the press, no miss
        {-9, {eEventCMG_DDRSuccess, eEventPadPressX}},       // 0.14 s early
        {18, {eEventCMG_DDRFailure, eEventCMG_DDRFailure}},  // missed at the window's close, then 0.28 s late
        {-18, {eEventCMG_DDRFailure, eEventCMG_DDRFailure}}, // 0.28 s early, then missed: 0.43 s before the close

        {20, {eEventCMG_DDRFailure}}, // 0.31 s: only the miss
    };
    for (const auto& c : cases)
    {
        NextCase();
        Parse("[g=5]\n1.1 input = pressA\n");
        // The shift is 0.15 s, so an input at 1.1 s is due at 1.25 s, and its window closes
        // another 0.15 s later at 1.40 s, between frames 89 and 90. A press 9 frames late lands on
        // frame 89, just in time for the close to find it.
        zMiniME::StartMinigame(0xABCD, 5, nullptr);
        for (s32 k = 1; k <= 80 + c.frame; k++)
        {
            Frame(kDt, k == 80 + c.frame ? kA : 0);
        }
        // 40 more frames, 0.625 s, carry even the earliest case past the close: a press 18 frames
        // early falls on frame 62, and 62 + 40 = 102 lies beyond frame 90. Otherwise its miss
        // would not yet have been sent.
        for (s32 k = 0; k < 40; k++)
        {
            Frame(kDt);
        }
        EXPECT_EQ(Events(), c.events) << c.frame;
        for (const Sent& s : gSent)
        {
            EXPECT_EQ(s.to, 0xABCDu);
        }
    }
}

TEST_F(MiniMETest, TwoPressesOfOneInputAreEachJudged)
{
    Parse("[g=5]\n1.1 input = pressA\n");
    zMiniME::StartMinigame(1, 5, nullptr);
    for (s32 k = 1; k <= 120; k++)
    {
        // Frame 86 is 6/64 s late and succeeds; frame 93 is 13/64 s late and fails. The close at
        // frame 90 finds the first press and adds no miss, so the one failure belongs to the
        // second press.
        Frame(kDt, (k == 86 || k == 93) ? kA : 0); // 0.09 s and 0.2 s late
    }
    EXPECT_EQ(Events(), (std::vector<u32>{eEventCMG_DDRSuccess, eEventPadPressX, eEventCMG_DDRFailure}));
}

TEST_F(MiniMETest, GroupsReportTheirResultAtTheLastInput)
{
    struct
    {
        const char* kind;
        std::vector<s32> late; // frames late of the presses of the inputs at 1.1, 2.1, 3.1 s
        u32 result;
    } cases[] = {
        {"and", {0, 0, 0}, eEventCMG_DDRGroupSuccess},
        {"and", {0, 0, 14}, eEventCMG_DDRGroupFailure}, // 0.22 s late
        {"or", {14, 0, 14}, eEventCMG_DDRGroupSuccess},
        {"or", {14, 14, 14}, eEventCMG_DDRGroupFailure},
    };
    for (const auto& c : cases)
    {
        NextCase();
        Parse(std::string("[g=1]\ngroup = start ") + c.kind +
              "\n1.1 input = pressB\n2.1 input = pressB\n3.1 input = pressB\ngroup = stop\n");
        zMiniME::StartMinigame(1, 1, nullptr);
        for (s32 k = 1; k <= 64 * 5; k++)
        {
            u32 pressed = 0;
            for (s32 i = 0; i < 3; i++)
            {
                // The inputs are due at frames 80, 144 and 208. A press 14 frames late is 0.22 s
                // off, enough to fail, and still 50 frames before the next input is due, so it
                // cannot pass for an early press of that one.
                pressed |= (k == 80 + 64 * i + c.late[i]) ? kB : 0;
            }
            Frame(kDt, pressed);
        }
        std::vector<u32> groups;
        for (u32 e : Events())
        {
            // Each input also sends its own result, so only the group events are kept. Comparing
            // with a list of one proves that a group reports exactly once.
            if (e == eEventCMG_DDRGroupSuccess || e == eEventCMG_DDRGroupFailure)
            {
                groups.push_back(e);
            }
        }
        EXPECT_EQ(groups, std::vector<u32>{c.result}) << c.kind << " " << c.late[2];
    }
}

TEST_F(MiniMETest, TimedGamesSendEventsOnceAndStopFourSecondsAfterTheLastAction)
{
    Parse("[g=2]\n0.5 event = Run 00001234 1 0 0 0\n1.1 input = pressD\n");
    zMiniME::StartMinigame(7, 2, nullptr);
    zMiniME::StartMinigame(7, 2, nullptr); // already running: no effect
    s32 frames = 0;
    // The limit of 1000 frames ends the loop should the game not stop by itself. The expected
    // length is 1.1 + 0.15 + 4.0 = 5.25 s, about 336 frames.
    while (me.minigames[0].active && frames < 1000)
    {
        Frame(kDt);
        frames++;
    }
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].to, 0x1234u);
    EXPECT_EQ(gSent[0].event, (u32)eEventRun);
    EXPECT_EQ(gSent[1].event, (u32)eEventCMG_DDRFailure); // never pressed
    EXPECT_NEAR(frames * kDt, 1.1 + 0.15 + 4.0, 2 * kDt);
}

TEST_F(MiniMETest, AGameWithoutActionsStopsAtOnce)
{
    Parse("[empty=4]\n[other=4]\n1 input = pressA\n");
    ASSERT_EQ(me.minigame_count, 2);
    zMiniME::StartMinigame(1, 4, nullptr);
    // Starting a game without actions still makes it active; it is the first Update that finds
    // nothing to do and stops it. The other game with the same id is not affected.
    EXPECT_TRUE(me.minigames[0].active);
    EXPECT_TRUE(me.minigames[1].active); // both sections of the id start
    Frame(kDt);
    EXPECT_FALSE(me.minigames[0].active);
    EXPECT_TRUE(me.minigames[1].active);
}

TEST_F(MiniMETest, SequentialGamesWaitForEachPress)
{
    Parse("[seq=9]\ntype = 1\nevent = Run 00000001\ninput = pressA\nevent = Stop 00000002\n"
          "text = 1 2\ninput = pressB\n");
    zMiniME::StartMinigame(1, 9, nullptr);
    // The first frame runs the actions in order up to the first input, so Run goes out and the
    // game stalls there. The press of A then releases Stop and the text in the same frame, and B,
    // the last input, ends the game.
    Frame(kDt);
    EXPECT_EQ(Events(), std::vector<u32>{eEventRun});
    EXPECT_TRUE(me.minigames[0].stalled);
    Frame(kDt, kA);
    EXPECT_EQ(Events(), (std::vector<u32>{eEventRun, eEventStop}));
    Frame(kDt, kB);
    EXPECT_FALSE(me.minigames[0].active);
    EXPECT_TRUE(gSent.size() == 2u); // no result events in this mode
}

TEST_F(MiniMETest, SequentialGamesNeverPassShoulderOrStirInputs)
{
    Parse("[seq=9]\ntype = 1\ninput = pressL1\n");
    zMiniME::StartMinigame(1, 9, nullptr);
    for (s32 k = 0; k < 10; k++)
    {
        // Every pad bit is set in each frame, so no combination of buttons can release a shoulder
        // input: the game stays active and stalled.
        Frame(kDt, 0xFFFFFFFF);
    }
    EXPECT_TRUE(me.minigames[0].active);
    EXPECT_TRUE(me.minigames[0].stalled);
}
} // namespace

namespace
{
void NoTrcHook()
{
}
} // namespace

// The scene's script damaged on the disc: each damage is said with the
// file's name, and what can be read is.
TEST(MiniMEScriptFile, DamagedScriptsAreSaidWithTheFileName)
{
    // The messages below count script lines from 1, comments and empty lines included: the
    // [Soup=1] head is the sixth and the stir input the twelfth. The game holds three actions, so
    // 2 means one was refused and 4 means one was added. Changing this text shifts those numbers.
    const std::string good = "# two games\n"
                             "[stir beat]\n"
                             "curvepoint = 0 0\n"
                             "curvepoint = 1 1\n"
                             "\n"
                             "[Soup=1]\n"
                             "type = 0\n"
                             "3.0 input = pressA\n"
                             "group = start and\n"
                             "5.0 input = pressC\n"
                             "group = stop\n"
                             "12.0 input = stir 1 1 \"stir beat\"\n";
    std::string sections;
    // Each empty section is a fault of its own. The reader names the first 8 and sums up the
    // others, hence the 5000 - 8 = 4992 in the expected message.
    for (int i = 0; i < 5000; i++)
    {
        sections += "[s" + std::to_string(i) + "]\n";
    }
    std::string nul = good;
    nul[good.find("[Soup")] = '\0';
    // Letters and line breaks, nothing the reader takes for a head or a
    // setting.
    std::string garbage(700, 'x');
    for (size_t i = 0; i < garbage.size(); i++)
    {
        garbage[i] = i % 61 == 60 ? '\n' : char('a' + (i * 37) % 26);
    }
    // Swaps the first match in a copy of the good script. The searched text must occur in it:
    // otherwise find returns npos and replace throws.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        return t.replace(t.find(from), from.size(), to);
    };
    std::string crlf;
    for (char c : replaced("[Soup=1]", "[Soup=4294967297]"))
    {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    struct Case
    {
        const char* what;
        std::string text;
        std::vector<std::string> said;
        s32 games;
        s32 actions = -1; // of the first game, when it is checked
    };
    // The out-of-range values sit just past their limits where they can: 4294967297 is 2^32 + 1
    // and would wrap to the valid id 1 if cut to 32 bits, and 1e39 lies above the largest float,
    // about 3.4e38. The last case shows that FFFFFFFF itself is accepted.
    const Case cases[] = {
        {"as written", good, {}, 1},
        {"empty", "", {"it is empty: no minigames"}, 0},
        {"half a file",
         good.substr(0, good.find("group = start") + 5),
         {"line 9 is not a setting 'key = value': not read"},
         1},
        {"cut inside a section head",
         good.substr(0, good.find("[Soup") + 3),
         {"line 6: a section head without its name or its ']': not read"},
         0},
        {"garbage", garbage, {"line 1 is not a setting 'key = value'", "it holds no curve and no minigame"}, 0},
        {"an open quote",
         good.substr(0, good.size() - 2) + "\n",
         {"the name \"stir beat has no closing '\"': the rest of its line is the name"},
         1},
        {"NUL bytes", nul, {"a NUL byte at offset " + std::to_string(good.find("[Soup")) + ": the"}, 0},
        {"a curve the file does not hold",
         good.substr(0, good.size() - 12) + "\"stir bat\"\n",
         {"an input names curve "},
         1},
        {"5,000 sections",
         sections,
         {"section [s0] is empty: an empty curve and a minigame without actions", "4992 faults more"},
         5000},
        {"a setting before any section", "key = 1\n" + good, {"line 1 lies before any section: not read"}, 1},
        {"an unknown command", good + "colour = red\n", {"[Soup=1]: unknown command 'colour = red': not read"}, 1},
        // Numbers out of range are said with their line, and what holds
        // them is not read.
        {"a minigame id beyond 32 bits",
         replaced("[Soup=1]", "[Soup=4294967297]"),
         {"line 6: the minigame id 4294967297 of [Soup=4294967297] is out of range (0 to 4294967295): the minigame "
          "is not read"},
         0},
        {"a negative minigame id", replaced("[Soup=1]", "[Soup=-1]"), {"line 6: the minigame id -1 of [Soup=-1]"}, 0},
        {"the same with CR LF line ends", crlf, {"line 6: the minigame id 4294967297 of [Soup=4294967297]"}, 0},
        {"a negative frequency and a duration that is no number",
         replaced("stir 1 1", "stir -2147483648 nan"),
         {"line 12: the frequency -2147483648 is out of range (a number of 0 or more)",
          "line 12: the duration nan is out of range (a number of 0 or more)", "line 12: the input action is not read"},
         1,
         2},
        {"a curve point beyond a float",
         replaced("curvepoint = 1 1", "curvepoint = 1 1e39"),
         {"line 4: the curve point's value 1e39 is out of range (a finite number)",
          "line 4: the curve point is not read"},
         1},
        {"a time that is no number and an id beyond 32 bits",
         good + "nan text = 1FFFFFFFF 0\n",
         {"line 13: the time nan is out of range (a finite number)",
          "line 13: the hint text id 1FFFFFFFF is out of range (a hexadecimal number of 0 to FFFFFFFF)",
          "line 13: the text action is not read"},
         1,
         3},
        {"an endless event parameter",
         good + "event = Run 1 0 inf 0 0\n",
         {"line 13: the event parameter inf is out of range (a finite number)"},
         1,
         3},
        {"on a last line without its line break",
         good + "13.0 input = stir 1 -1",
         {"line 13: the duration -1 is out of range (a number of 0 or more)"},
         1,
         3},
        {"ids of 32 bits", good + "text = FFFFFFFF 0\n", {}, 1, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // mkdtemp writes the final name over the X's, so it needs a writable array, filled anew
        // for each case.
        char d[] = "/tmp/mgdtest.XXXXXX";
        const std::filesystem::path disc = mkdtemp(d);
        std::filesystem::create_directories(disc / "CK");
        // Binary mode and an explicit size keep line ends and NUL bytes as they are in the table.
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before the script is loaded.
        std::ofstream(disc / "CK" / "CK01.mgd", std::ios::binary).write(c.text.data(), std::streamsize(c.text.size()));
        HostSettings s;
        s.discRoot = disc.string();
        s.hostRoot = disc.string();
        PlatformTest_HostStart(s);
        PlatformTest_DVDMount(disc.string());
        iFileInit();
        iTRCDisk::SetSndSuspendFunction(NoTrcHook);
        iTRCDisk::SetSndResumeFunction(NoTrcHook);
        iTRCDisk::SetPadStopRumblingFunction(NoTrcHook);
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        zMiniME& me = *zMiniME::GetMgr();
        zMiniME::SceneEnter(nullptr);
        const std::string out = CapturePrinted([&] { me.LoadScript(('C' << 24) | ('K' << 16) | ('0' << 8) | '1'); });
        EXPECT_EQ(me.minigame_count, c.games) << out;
        // The count is checked first because a script that yields no game has no first entry to
        // look at.
        if (c.actions >= 0 && me.minigame_count > 0)
        {
            EXPECT_EQ(me.minigames[0].action_count, (u32)c.actions) << out;
        }
        for (const std::string& said : c.said)
        {
            EXPECT_NE(out.find(std::string("Minigame data file CK/CK01.mgd: ") + said), std::string::npos)
                << said << "\n"
                << out;
        }
        if (c.said.empty())
        {
            // A script without faults must not print a single message with the file's prefix, so a
            // false alarm fails the case too.
            EXPECT_EQ(out.find("Minigame data file CK/CK01.mgd: "), std::string::npos) << out;
        }
        zMiniME::SceneExit();
        xMemExit();
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::filesystem::remove_all(disc, ec);
    }
}
