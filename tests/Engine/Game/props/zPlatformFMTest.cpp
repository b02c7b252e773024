// Scripted platform motion: the speed profile of a channel adds up to its
// change, channels run together and tell when they are done, scale
// channels multiply, turns to an absolute angle take the short way, the
// snap leaves orthonormal rows on the grid, and stop freezes every channel.

#include "FixtureModels.h"
#include "LogicScenePackage.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xModel.h"
#include "zCounter.h"
#include "zEvent.h"
#include "zGlobals.h"
#include "zPlatform.h"
#include "zPlatformFM.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <bit>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace logicpkg;

namespace
{
// Builds a small scene in memory, with a model, two counters and a platform whose links count done
// events, then starts motion channels by event and steps the platform directly. A channel's number
// is both its bit in fmrt->flags and its index in the arrays of fmrt, so a cleared flags word
// means that nothing is running. Results are read from the live model matrix, from fmrt and from
// the counters. The profile test needs no scene and checks the integral by itself. The chain
// fixture at the end links the platform's done events back to the platform, so one event keeps it
// moving without end.
constexpr u32 kModel = 0x51000001;
constexpr u32 kDoneX = 0x51000010;
constexpr u32 kDoneZ = 0x51000011;
constexpr u32 kFM = 0x51000100;

// Writes the entity head, the platform data, the motion data and then the links. The link count in
// the head comes from the same vector as the links appended at the end, so the two agree.
std::vector<u8> FMPlatformAsset(u32 id, const std::vector<std::pair<u16, u32>>& links)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypePlatform, u8(links.size()));
    U8(out, 0x01);
    U8(out, ePlatformTypeFM);
    U8(out, 0);
    U8(out, 0);
    U32(out, 0);
    // The first six values are the angles and the position. Left at zero, they start the platform
    // level at the origin, which lets the tests compare positions with plain sums of the changes
    // they send.
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(out, v);
    }
    U32(out, kModel);
    U32(out, 0);
    U8(out, ePlatformTypeFM);
    U8(out, 0);
    U16(out, 0);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    // No motion of its own, so whatever moves the platform came from a channel event.
    U8(out, k_XENTMOTIONTYPE_NONE);
    U8(out, 0);
    U16(out, 0);
    for (u32 i = 0; i < 14; i++)
    {
        U32(out, 0);
    }
    for (const auto& l : links)
    {
        LinkBE(out, l.first, eEventIncrement, l.second);
    }
    return out;
}

// The count starts at 0, so its value later equals the number of done events received.
std::vector<u8> CounterAsset(u32 id)
{
    std::vector<u8> out;
    BaseHead(out, id, eBaseTypeCounter, 0);
    U16(out, 0);
    U16(out, 0);
    return out;
}

struct PlatformFMTest : LogicScenePackageTest
{
    zPlatform* fm = nullptr;

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("FM01",
                  {{kModel, "MODL", FixtureModelAsset(1), ""},
                   {kDoneX, "CNTR", CounterAsset(kDoneX), ""},
                   {kDoneZ, "CNTR", CounterAsset(kDoneZ), ""},
                   {kFM, "PLAT",
                    FMPlatformAsset(kFM, {{eEventTranslWorldXDone, kDoneX}, {eEventTranslWorldZDone, kDoneZ}}), ""}},
                  {xFourCC("MODL"), xFourCC("CNTR"), xFourCC("PLAT")});
        // Set before zSceneInit, so that loading the scene reads the model through the fixture's
        // reader.
        typeTable[0].readXForm = FixtureModelRead;
        const std::string printed = CapturePrinted([] {
            zSceneInit(xFourCC("FM01"), 0);
            zSceneSetup();
        });
        // A fatal failure in SetUp keeps the test body from running, so the tests may use fm, fmrt
        // and the model without checks of their own.
        ASSERT_NE(globals.sceneCur, nullptr) << printed;
        xBase* b = zSceneFindObject(kFM);
        ASSERT_NE(b, nullptr);
        fm = static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(b)));
        ASSERT_NE(fm->fmrt, nullptr);
        ASSERT_NE(fm->model, nullptr);
    }

    void TearDown() override
    {
        // The scene goes first because its entities still use the fixture models released after
        // it.
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }

    // A reference to the live matrix: tests write a starting orientation through it and must copy
    // it to keep a value.
    xMat4x3& Mat() const { return *fm->model->Mat; }
    // For the single-axis channels the arguments are the change, the total time, the acceleration
    // time and the deceleration time. Turns are given in degrees, though fmrt holds them in
    // radians.
    void Send(u32 event, f32 a, f32 b, f32 c = 0.0f, f32 d = 0.0f) const { zEntEvent(fm, event, a, b, c, d); }
    // Frames of the platform alone until every channel has finished (or a
    // bound of frames), in printed silence.
    s32 RunChannels(f32 dt, s32 bound = 2000) const
    {
        PrintCapture capture;
        capture.Begin();
        s32 frames = 0;
        // The bound ends the loop if a channel does not finish; the result then equals the bound.
        // The frame in which the last channel ends is counted too.
        while (fm->fmrt->flags != 0 && frames < bound)
        {
            zPlatform_Update(fm, globals.sceneCur, dt);
            frames++;
        }
        return frames;
    }
    static s32 Count(u32 id) { return static_cast<_xCounter*>(zSceneFindObject(id))->count; }
};

f32 Len(const xVec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

// The profile's frames add up to its area whatever the frame time, and the
// clamps of the set-up shape it.
TEST(PlatformFMProfile, FramesAddUpToTheChangeAndTheRampsAreClamped)
{
    struct Case
    {
        f32 change, total, accel, decel, dt;
    };
    const Case cases[] = {
        {3.0f, 2.0f, 0.5f, 0.5f, 1.0f / 60.0f},  {3.0f, 2.0f, 0.5f, 0.5f, 0.07f}, // a frame time that does not divide
        {-1.5f, 1.0f, 0.0f, 0.0f, 1.0f / 30.0f},                                  // no ramps
        {2.0f, 1.0f, 0.0f, 0.4f, 1.0f / 60.0f},                                   // acceleration of no length
        {2.0f, 1.0f, 0.4f, 0.0f, 1.0f / 60.0f},                                   // deceleration of no length
        {2.0f, 1.0f, 3.0f, 1.0f, 1.0f / 60.0f},                                   // acceleration longer than the total
        {2.0f, 1.0f, 0.7f, 0.9f, 0.1f},                                           // deceleration cut to fit
        {5.0f, 0.01f, 0.0f, 0.0f, 0.25f},                                         // one frame longer than the run
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.change << " " << c.total << " " << c.accel << " " << c.decel << " "
                                        << c.dt);
        // Acceleration is cut to the total time first, then deceleration to what is left, so the
        // ramps cannot overlap. With a total of 1 and ramps of 0.7 and 0.9, a is 0.7 and both A
        // and d are 0.3.
        const f32 a = std::clamp(c.accel, 0.0f, c.total);
        const f32 A = c.total - a;
        const f32 d = std::clamp(c.decel, 0.0f, A);
        // The full speed at which the trapezoid's area equals the change. For a change of 3 in 2 s
        // with ramps of 0.5, A is 1.5 and v is 6 / 3 = 2: 2 from the flat second and 0.5 from
        // either ramp. As d is at most A, the divisor is at least the total time.
        const f32 v = 2.0f * c.change / (c.total - d + A);
        f32 sum = 0.0f;
        f32 last = -1.0f;
        bool growing = true;
        // tm is the time left at the start of the frame. A frame may reach past the end: with a
        // total of 0.01 and a frame of 0.25, the one step has to hold the whole change.
        for (f32 tm = c.total; tm > 0.0f; tm -= c.dt)
        {
            const f32 step = v * zPlatFM_ProfileIntegral(c.total, A, d, tm, c.dt);
            EXPECT_TRUE(std::isfinite(step));
            // The last frame is left out because the end may cut it short and make its step
            // smaller. Absolute values let a negative change pass the same test.
            if (tm - c.dt > 0.0f && std::fabs(step) <= last)
            {
                growing = false;
            }
            last = std::fabs(step);
            sum += step;
        }
        EXPECT_NEAR(sum, c.change, 0.001f);
        if (c.accel >= c.total)
        {
            EXPECT_TRUE(growing) << "acceleration throughout";
        }
    }
}

TEST_F(PlatformFMTest, ASetUpClampsItsRampsAndATimeOfNoLengthStartsNothing)
{
    Send(eEventTranslWorldX, 2.0f, 1.0f, 0.7f, 0.9f);
    EXPECT_EQ(fm->fmrt->flags, 1u << 3);
    // atms is the time left when the acceleration ends, not the length of the ramp: 1 - 0.7 = 0.3.
    EXPECT_FLOAT_EQ(fm->fmrt->atms[3], 0.3f);
    EXPECT_FLOAT_EQ(fm->fmrt->dtms[3], 0.3f); // cut to what the acceleration leaves
    // Sent while the first move is still set up, so it has to replace the channel's values. The
    // acceleration is cut to the whole second, which leaves nothing for the deceleration, and the
    // speed is 2 * 2 / 1 = 4.
    Send(eEventTranslWorldX, 2.0f, 1.0f, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(fm->fmrt->atms[3], 0.0f);
    EXPECT_FLOAT_EQ(fm->fmrt->dtms[3], 0.0f);
    EXPECT_FLOAT_EQ(fm->fmrt->vms[3], 4.0f);

    // Clears the X channel, whose bit would otherwise still stand in the check of flags below.
    zPlatFM_Reset(fm);
    PrintCapture capture;
    capture.Begin();
    Send(eEventTranslWorldY, 2.0f, 0.0f);
    Send(eEventTranslWorldY, 2.0f, -1.0f);
    // A NaN compares false with everything, so a plain test for a time of zero or less would let
    // it through.
    Send(eEventTranslWorldY, 2.0f, std::nanf(""));
    EXPECT_EQ(fm->fmrt->flags, 0u);
}

TEST_F(PlatformFMTest, TwoTranslationsAtOnceEndAtTheirSumEachWithItsDoneEvent)
{
    Send(eEventTranslWorldX, 3.0f, 1.0f, 0.25f, 0.25f);
    Send(eEventTranslWorldZ, -2.0f, 0.5f); // ends first, exactly on 0 after 2 frames of 0.25
    // The longer channel needs 1 / 0.25 = 4 frames. These times are exact in binary, so no
    // rounding adds a fifth.
    EXPECT_EQ(RunChannels(0.25f), 4);
    EXPECT_NEAR(Mat().pos.x, 3.0f, 1e-6f);
    EXPECT_NEAR(Mat().pos.z, -2.0f, 1e-6f);
    // The Z channel ended two frames before X, yet its done event must not be sent again in the
    // frames that follow.
    EXPECT_EQ(Count(kDoneX), 1);
    EXPECT_EQ(Count(kDoneZ), 1);
    EXPECT_FLOAT_EQ(fm->fmrt->total_change[3], 3.0f); // kept after the run
    EXPECT_FLOAT_EQ(fm->fmrt->vms[3], 0.0f);

    // To an absolute position: the change is measured from where it stands.
    Send(eEventTransToAbsoluteX, 1.0f, 0.5f);
    // It stands at 3 and is sent to 1, so the change is -2.
    EXPECT_FLOAT_EQ(fm->fmrt->dss[3], -2.0f);
    RunChannels(1.0f / 60.0f);
    EXPECT_NEAR(Mat().pos.x, 1.0f, 1e-6f);
    // A move to an absolute position runs in the same X channel and ends with the same done event.
    EXPECT_EQ(Count(kDoneX), 2);
}

TEST_F(PlatformFMTest, ScaleChannelsMultiplyOnTopOfEachOther)
{
    Send(eEventScale, 2.0f, 1.0f, 0.3f, 0.3f);
    Send(eEventScaleX, 1.5f, 0.6f);
    RunChannels(1.0f / 60.0f);
    // The uniform scale gives 2 on all three rows and the X channel multiplies the right row by
    // 1.5, though the two end at different times.
    EXPECT_NEAR(Len(Mat().right), 3.0f, 1e-3f);
    EXPECT_NEAR(Len(Mat().up), 2.0f, 1e-3f);
    EXPECT_NEAR(Len(Mat().at), 2.0f, 1e-3f);
    EXPECT_NEAR(Mat().right.dot(Mat().up), 0.0f, 1e-4f);
}

TEST_F(PlatformFMTest, ATurnToAnAbsoluteAngleTakesTheShortWay)
{
    xMat3x3RotY(&Mat(), 10.0f * xPI / 180.0f);
    Send(eEventRotToAbsoluteY, 350.0f, 0.5f);
    // 350 - 10 would be 340 degrees; the short way is 340 - 360 = -20.
    EXPECT_NEAR(fm->fmrt->total_change[10], -20.0f * xPI / 180.0f, 1e-5f);
    RunChannels(1.0f / 60.0f);
    // atan2 gives angles from -pi to pi, so 350 degrees reads as -10.
    EXPECT_NEAR(std::atan2(Mat().at.x, Mat().at.z), -10.0f * xPI / 180.0f, 0.01f);

    // A turn about the own axis in degrees, and a set orientation turned to.
    zPlatFM_Reset(fm);
    xMat3x3RotY(&Mat(), 0.0f);
    Send(eEventRotLocalZ, 90.0f, 0.4f, 0.1f, 0.1f);
    RunChannels(1.0f / 60.0f);
    // A quarter turn about z carries the right row onto the up axis.
    EXPECT_NEAR(Mat().right.y, 1.0f, 1e-5f);
    Send(eEventRotSetOrientation, 45.0f, 0.0f, 0.0f);
    // The three angles were set by the event before. This one carries the time and the two ramps,
    // so its arguments sit one place earlier than in the other channel events.
    Send(eEventRotGotoOrientation, 0.5f, 0.2f, 0.2f);
    RunChannels(1.0f / 60.0f);
    xMat3x3 want;
    xMat3x3Euler(&want, 45.0f * xPI / 180.0f, 0.0f, 0.0f);
    EXPECT_NEAR(Mat().at.x, want.at.x, 0.01f);
    EXPECT_NEAR(Mat().at.z, want.at.z, 0.01f);
    EXPECT_NEAR(Mat().right.x, want.right.x, 0.01f);
}

TEST_F(PlatformFMTest, TheSnapLeavesOrthonormalRowsOfTheirLengthsOnTheGrid)
{
    // Rows of length 1.5 show whether the snap keeps the scale; at length 1, plain normalising
    // would pass as well.
    Send(eEventScale, 1.5f, 0.3f);
    RunChannels(1.0f / 60.0f);
    // Uneven angles, distances and times keep the result from landing on the grid by itself, and
    // the overlapping turns change the local axes while the platform moves.
    Send(eEventRotLocalX, 33.3f, 0.37f, 0.1f, 0.05f);
    Send(eEventRotWorldY, 71.0f, 0.53f);
    Send(eEventTranslLocalZ, 1.234567f, 0.29f);
    RunChannels(1.0f / 60.0f);
    const xMat4x3& m = Mat();
    for (const xVec3* row : {&m.right, &m.up, &m.at})
    {
        EXPECT_NEAR(Len(*row), 1.5f, 1e-4f);
    }
    EXPECT_NEAR(m.right.dot(m.up), 0.0f, 1e-4f);
    EXPECT_NEAR(m.right.dot(m.at), 0.0f, 1e-4f);
    EXPECT_NEAR(m.up.dot(m.at), 0.0f, 1e-4f);
    for (f32 c : {m.pos.x, m.pos.y, m.pos.z})
    {
        // The grid is 0.01 units, so a hundred times a coordinate has to be close to a whole
        // number.
        EXPECT_NEAR(c * 100.0f, std::round(c * 100.0f), 1e-3f);
    }
}

TEST_F(PlatformFMTest, StopFreezesEveryChannelAndRunResumesThem)
{
    Send(eEventTranslWorldX, 2.0f, 1.0f);
    Send(eEventRotWorldY, 90.0f, 1.0f);
    for (s32 i = 0; i < 30; i++)
    {
        zPlatform_Update(fm, globals.sceneCur, 1.0f / 60.0f);
    }
    zEntEvent(fm, eEventStop);
    // A copy, since Mat() refers to the matrix that the updates write.
    const xMat4x3 held = Mat();
    const f32 left = fm->fmrt->tmrs[3];
    // A full second, longer than the half second left, so a channel that still ran would finish
    // and count its done event.
    for (s32 i = 0; i < 60; i++)
    {
        zPlatform_Update(fm, globals.sceneCur, 1.0f / 60.0f);
    }
    // Compared byte by byte, so even a tiny correction to a stopped platform would show.
    EXPECT_EQ(std::memcmp(&held, &Mat(), sizeof(held)), 0);
    EXPECT_FLOAT_EQ(fm->fmrt->tmrs[3], left);
    EXPECT_EQ(Count(kDoneX), 0);
    zEntEvent(fm, eEventRun);
    RunChannels(1.0f / 60.0f);
    EXPECT_NEAR(Mat().pos.x, 2.0f, 1e-6f);
    EXPECT_EQ(Count(kDoneX), 1);

    // Other platform types ignore the channel events.
    fm->subType = ePlatformTypeER;
    Send(eEventTranslWorldX, 2.0f, 1.0f);
    // The channels had finished before, so a bit in flags could come only from the event sent
    // under the other type.
    fm->subType = ePlatformTypeFM;
    EXPECT_EQ(fm->fmrt->flags, 0u);
}

namespace
{
// A platform whose done events chain its next moves, as level scripts do:
// up, a quarter turn, down, and up again.
struct PlatformFMChainTest : LogicScenePackageTest
{
    zPlatform* fm = nullptr;

    static std::vector<u8> Chained()
    {
        std::vector<u8> out = FMPlatformAsset(kFM, {});
        // Has to match the number of LinkBE calls below, as the head was written for no links.
        out[5] = 3; // link count
        // A link carries the same four arguments that a sent event has: change, time and two
        // ramps.
        LinkBE(out, eEventTranslWorldYDone, eEventRotWorldY, kFM, 90.0f, 1.0f, 0.3f, 0.3f);
        // The turn is about y, so local and world y agree and this move undoes the rise of 1.5.
        LinkBE(out, eEventRotWorldYDone, eEventTranslLocalY, kFM, -1.5f, 1.0f, 0.3f, 0.3f);
        // Closes the circle. A channel is started in turn without end, so the test counts frames
        // instead of waiting for flags to clear.
        LinkBE(out, eEventTranslLocalYDone, eEventTranslWorldY, kFM, 1.5f, 1.0f, 0.3f, 0.3f);
        return out;
    }

    void SetUp() override
    {
        LogicScenePackageTest::SetUp();
        MakeScene("FM02", {{kModel, "MODL", FixtureModelAsset(1), ""}, {kFM, "PLAT", Chained(), ""}},
                  {xFourCC("MODL"), xFourCC("PLAT")});
        typeTable[0].readXForm = FixtureModelRead;
        CapturePrinted([] {
            zSceneInit(xFourCC("FM02"), 0);
            zSceneSetup();
        });
        ASSERT_NE(globals.sceneCur, nullptr);
        fm = static_cast<zPlatform*>(static_cast<zEnt*>(static_cast<xEnt*>(zSceneFindObject(kFM))));
        ASSERT_NE(fm, nullptr);
        ASSERT_NE(fm->model, nullptr);
    }

    void TearDown() override
    {
        ExitScene();
        FixtureModelsRelease();
        LogicScenePackageTest::TearDown();
    }
};

TEST_F(PlatformFMChainTest, AMoveStartedByADoneEventMissesNoFrame)
{
    // With the links unread, the platform would make one move and stop, and the check below would
    // pass without having tested the chain.
    ASSERT_EQ(fm->linkCount, 3);
    zEntEvent(fm, eEventTranslWorldY, 1.5f, 1.0f, 0.3f, 0.3f);
    // Whole loops of up, turn and down at several frame times; no change
    // time lands on a frame.
    for (const f32 dt : {1.0f / 30.0f, 1.0f / 60.0f, 0.07f})
    {
        std::string printed;
        {
            PrintCapture capture;
            capture.Begin();
            // About 6 s is six moves of one second, or two rounds. At 0.07 a move ends inside its
            // 15th frame, as 14 frames make 0.98 s. The chain runs on from one frame time to the
            // next without a restart.
            for (s32 frame = 0; frame < s32(6.0f / dt); frame++)
            {
                zPlatform_Update(fm, globals.sceneCur, dt);
            }
            // The printed text is the test's evidence: the platform reports a channel whose travel
            // differs from its change.
            printed = capture.End();
        }
        // No channel reached its end short of its change.
        EXPECT_EQ(printed.find("actual - called-for"), std::string::npos) << dt << "\n" << printed;
    }
}
} // namespace
