// The whole branch program plays RM01 with a motion remote: RM01 booted by
// its own configuration file (-ini=RM01.INI) in a child process on a fresh
// disc, seen from the scene's camera marker beside the hall. The input
// script drives only remote0 (the stick attachment): the stick held right
// walks the figure, whose pixels move across the captures, the way a
// console pad's left push would (the remote's x is flipped); then the A
// button (remote bit 2) makes it jump. The rumble area round the start
// pulses the remote's motor. The same presses on console pad 0 leave the
// figure where it is (the branch build reads no console pad), and without
// remote lines every port is empty and the run plays on to its frame limit.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "PlatformTest_remote.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xEvent.h"
#include "xPad.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Each of the three parent tests starts this program again as a child for one mode, and learns
// what happened there from the lines the child printed and the captures it left on its disc. In
// the child, StepHook does all the work: it sets the input script on the first update, then acts
// and prints at fixed update numbers. The parent turns the trace lines back into positions and
// compares them at those same numbers, so both sides depend on one set of constants. The mode
// travels in the disc folder's name.
const char* const kChildEnv = "DEMODISC_REMOTE_CHILD";

// Scene updates (one a retrace).
constexpr int kPadAt = 20;
// The order of these times matters. The motor is counted at 52 and the first capture taken at 56,
// both before the stick moves at 60; the second capture at 160 falls after the stop at 140 and
// before the jump at 180.
constexpr int kRumbleAt = 28;
constexpr int kRumbleCheck = 52;
constexpr int kShot0 = 56;
constexpr int kDriveAt = 60;
constexpr int kStopAt = 140;
constexpr int kShot1 = 160;
constexpr int kJumpAt = 180;
constexpr int kEnd = 260;

// StepHook only reads this count; DemoFirstSceneUpdate is handed it along with sSceneInits. All
// the times above are compared with it for equality, so an action happens only on its exact
// update.
int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
// Length of the motor log just before the rumble event is sent, so that earlier entries are left
// out of the count.
size_t sMotorBefore = 0;

enum class Mode
{
    Remote,
    Pad,
    None
};

// A folder whose name holds "-pad." gives Pad and one with "-none." gives None. Any other name
// falls through to Remote, so a mistyped mode would run as the remote one.
Mode ModeOf(const char* folder)
{
    const std::string f = folder;
    if (f.find("-pad.") != std::string::npos)
    {
        return Mode::Pad;
    }
    return f.find("-none.") != std::string::npos ? Mode::None : Mode::Remote;
}

Mode sMode = Mode::Remote;

void Report(const char* what, zPlayer* player)
{
    // A player without a frame is reported at the origin rather than skipped.
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    std::printf("%s at %d figure %.3f %.3f %.3f\n", what, sUpdates, double(pos.x), double(pos.y), double(pos.z));
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("RM01"))
    {
        return;
    }
    DemoSceneHoldMarkerView();
    // The script is set once, on the first update, well ahead of its first timed line at 60. Mode
    // None matches neither branch and so sets no script at all.
    if (sUpdates == 1)
    {
        if (sMode == Mode::Remote)
        {
            DemoInputScript s("remote0 type=2 hold=0 stick=0,0 wpad_err=0");
            s.At(kDriveAt, "remote0 stick=1,0").At(kStopAt, "remote0 stick=0,0");
            // The button is held for six updates, 180 to 186, and then let go.
            s.At(kJumpAt, "remote0 hold=0x0004").At(kJumpAt + 6, "remote0 hold=0");
            s.Set("remote run");
        }
        else if (sMode == Mode::Pad)
        {
            DemoInputScript s;
            s.At(kDriveAt, "pad0 stick=-100,0").At(kStopAt, "pad0 stick=0,0");
            s.At(kJumpAt, "pad0 btn=A").At(kJumpAt + 6, "pad0 btn=");
            s.Set("pad run");
        }
    }
    zPlayer* player = DemoPlayer();
    // Without a player the rest of the hook is skipped for this update, including the capture and
    // the "reached update" line that the parents look for.
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kRumbleAt)
    {
        xPadRumbleEnable(0, 1);
        // The log length has to be taken before the event goes out, or pulses it starts could be
        // missed.
        sMotorBefore = PlatformTest_RemoteMotorLog().size();
        if (xBase* area = zSceneFindObject(xStrHash("RM01 RUMBLE AREA")))
        {
            zEntEvent(area, eEventStartRumbleEffect);
        }
    }
    if (sUpdates == kRumbleCheck)
    {
        s32 on = 0, off = 0;
        const std::vector<PlatformTest_RemoteMotor> log = PlatformTest_RemoteMotorLog();
        // Only entries added since the event are counted, and every command other than
        // WPAD_MOTOR_RUMBLE counts as off.
        for (size_t i = sMotorBefore; i < log.size(); i++)
        {
            (log[i].command == WPAD_MOTOR_RUMBLE ? on : off)++;
        }
        std::printf("remote motor on %d off %d\n", int(on), int(off));
    }
    // Traces are printed on even updates from 22 on. At() looks for an exact number, so any time
    // the parents look up must be even and above 20, as 60, 152, 180 and 260 are.
    if (sUpdates > kPadAt && sUpdates % 2 == 0)
    {
        Report("trace", player);
    }
    if (sUpdates == kShot0 || sUpdates == kShot1)
    {
        Report("shot", player);
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        // Asks for a dump of the screen. The two requests, at 56 and 160, are the captures the
        // parent loads as numbers 0 and 1.
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    if (sUpdates == kEnd)
    {
        std::printf("reached update %d\n", sUpdates);
    }
    // Output to a pipe is held in a buffer, and flushing each update keeps the lines if the
    // process ends abruptly.
    std::fflush(stdout);
}

struct Trace
{
    int at;
    double x, y, z;
};

// Lines that do not give all four numbers are dropped, so the "shot" lines, which have the same
// layout after their first word, do not get in.
std::vector<Trace> Traces(const std::string& out)
{
    std::vector<Trace> t;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line))
    {
        Trace r{};
        if (std::sscanf(line.c_str(), "trace at %d figure %lf %lf %lf", &r.at, &r.x, &r.y, &r.z) == 4)
        {
            t.push_back(r);
        }
    }
    return t;
}

// Gives null when that update printed no trace, so callers assert on the result first. The pointer
// is into the caller's vector and lasts only as long as that does.
const Trace* At(const std::vector<Trace>& t, int update)
{
    for (const Trace& r : t)
    {
        if (r.at == update)
        {
            return &r;
        }
    }
    return nullptr;
}

// Both ends of the range count. With no trace inside it the result stays at -1e9.
double MaxY(const std::vector<Trace>& t, int from, int to)
{
    double top = -1e9;
    for (const Trace& r : t)
    {
        if (r.at >= from && r.at <= to)
        {
            top = r.y > top ? r.y : top;
        }
    }
    return top;
}

std::string RunMode(const char* mode, std::filesystem::path& disc)
{
    return DemoRunModeChild(kChildEnv, "demodiscremote", mode, "DemoDiscRemoteChild.*", disc);
}

// Call it last, since it decides by the failures recorded so far. A failed ASSERT returns from the
// test before getting here, which leaves the folder in place too.
void Tidy(const std::filesystem::path& disc)
{
    std::error_code ec;
    if (!::testing::Test::HasFailure())
    {
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}
} // namespace

TEST(DemoDiscRemoteChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    sMode = ModeOf(folder);
    // The frame limit is 2 * 260 + 200 = 720, which leaves room for frames that pass before RM01
    // is updating.
    ProgramDiscPlayIni(folder, "RM01.INI", 2 * kEnd + 200, StepHook);
    // The run is expected to end the process from inside, so coming back here is itself a failure.
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscRemote, TheRemoteStickWalksTheFigureAndItsAJumpsAndItsMotorPulses)
{
    // The child has this variable set; skipping here keeps it from starting children of its own.
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::filesystem::path disc;
    const DemoPrinted p{RunMode("remote", disc)};
    ASSERT_TRUE(p.Has("reached update")) << p.Where();
    EXPECT_TRUE(p.Has("kpad 0 type 2 0000")) << p.Where("kpad");
    EXPECT_TRUE(p.Has("kpad 1 type -1 0000")) << p.Where("kpad");

    DemoFigure shot[2];
    for (size_t i = 0; i < 2; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << p.Where();
    }
    const DemoFigureBox b0(shot[0]);
    const DemoFigureBox b1(shot[1]);
    EXPECT_GT(b0.count, 50u) << p.Where();
    EXPECT_GT(b1.count, 50u) << p.Where();
    // The middle column of the figure's box: edges at 100 and 140 give 120. Using the middle keeps
    // a change of pose that widens both sides evenly from counting as movement.
    const double c0 = 0.5 * (b0.left + b0.right);
    const double c1 = 0.5 * (b1.left + b1.right);
    std::printf("figure column %.1f -> %.1f\n", c0, c1);
    EXPECT_GT(std::abs(c1 - c0), 20.0) << p.Where();

    const std::vector<Trace> t = Traces(p.out);
    const Trace* before = At(t, kDriveAt);
    // Update 152, twelve after the stick is centred.
    const Trace* after = At(t, kStopAt + 12);
    ASSERT_TRUE(before && after) << p.Where();
    // The remote's right reaches the pad layer as a left push (the x flip,
    // a negative stickX): the figure walks along +z in this hall.
    EXPECT_GT(after->z - before->z, 2.0) << p.Where();
    EXPECT_LT(std::abs(after->x - before->x), 1.0) << p.Where();
    const Trace* jump = At(t, kJumpAt);
    ASSERT_TRUE(jump) << p.Where();
    // The highest trace from 182 to 240 must be over 0.3 above the height at 180, when the button
    // goes down.
    EXPECT_GT(MaxY(t, kJumpAt + 2, kJumpAt + 60), jump->y + 0.3) << p.Where();

    int on = 0, off = 0;
    const size_t m = p.out.find("remote motor on ");
    // Must hold before the next line, which uses m as an offset into the text.
    ASSERT_NE(std::string::npos, m) << p.Where();
    ASSERT_EQ(2, std::sscanf(p.out.c_str() + m, "remote motor on %d off %d", &on, &off)) << p.Where();
    EXPECT_GT(on, 0) << p.Where();
    EXPECT_GT(off, 0) << p.Where();
    Tidy(disc);
}

TEST(DemoDiscRemote, ConsolePadLinesLeaveTheFigureStill)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::filesystem::path disc;
    const DemoPrinted p{RunMode("pad", disc)};
    ASSERT_TRUE(p.Has("reached update")) << p.Where();
    const std::vector<Trace> t = Traces(p.out);
    const Trace* before = At(t, kDriveAt);
    // From 60 to 260 the span covers both the stick push and the A press, so neither may have
    // moved the figure.
    const Trace* after = At(t, kEnd);
    ASSERT_TRUE(before && after) << p.Where();
    EXPECT_LT(std::abs(after->x - before->x) + std::abs(after->z - before->z), 0.05) << p.Where();
    EXPECT_LT(MaxY(t, kJumpAt + 2, kJumpAt + 60), before->y + 0.05) << p.Where();
    Tidy(disc);
}

TEST(DemoDiscRemote, WithoutRemoteLinesEveryPortIsEmptyAndTheRunPlaysOn)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    std::filesystem::path disc;
    const DemoPrinted p{RunMode("none", disc)};
    EXPECT_TRUE(p.Has("reached update")) << p.Where();
    for (const char* line :
         {"kpad 0 type -1 0000", "kpad 1 type -1 0000", "kpad 2 type -1 0000", "kpad 3 type -1 0000"})
    {
        EXPECT_TRUE(p.Has(line)) << line << p.Where("kpad");
    }
    EXPECT_FALSE(p.Has("sp 0 stick")) << p.Where("kpad");
    Tidy(disc);
}
