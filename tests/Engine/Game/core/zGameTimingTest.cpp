// Frame timing, slow motion, input recording and playback, and the small
// pure pieces of the start-up display.

#include "iTRC.h"
#include "xPad.h"
#include "zGame.h"
#include "zGlobals.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Checks the time and input steps of a frame, and two pure helpers that lay out start-up text and
// flags. FrameTime, SlowMotion and the playback functions keep their state in globals, so the
// tests set these first and leave neutral values behind. FrameTimeTest does so by running SetUp
// again as its TearDown. Playback must repeat the calls of the recording in the same order, since
// both move one pointer through the same buffer.
class FrameTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gWasDiskError = false;
        globals.fmvJustFinished = 0;
        globals.minVSyncCnt = 1;
        sForceUpdateRate = 0;
    }
    void TearDown() override { SetUp(); }
};

// The first five values after the label are what FrameTime works from, apart from the last two:
// frame is the step it returns and real is the time it writes through its pointer.
struct TimingCase
{
    const char* what;
    f32 measured;
    bool diskError;
    bool fmvJustFinished;
    u32 forceRate;
    f32 frame;
    f32 real;
};
} // namespace

TEST_F(FrameTimeTest, ClampTable)
{
    // The two results have separate limits. A 2 s stall gives a step of 0.1 and a real time of
    // 1/6, while 0.15 s is cut only in the step. At the low end the step is raised to 0.00001, so
    // it is never zero or negative, but the real time passes through unchanged, even -1.
    const TimingCase cases[] = {
        {"normal frame", 1.0f / 60.0f, false, false, 0, 1.0f / 60.0f, 1.0f / 60.0f},
        {"a stalled frame of 2 s", 2.0f, false, false, 0, 0.1f, 1.0f / 6.0f},
        {"between 0.1 s and 1/6 s", 0.15f, false, false, 0, 0.1f, 0.15f},
        {"no time at all", 0.0f, false, false, 0, 0.00001f, 0.0f},
        {"a clock that ran backwards", -1.0f, false, false, 0, 0.00001f, -1.0f},
        {"first frame after a disc error", 5.0f, true, false, 0, 1.0f / 30.0f, 1.0f / 30.0f},
        {"right after a movie", 0.05f, false, true, 0, 1.0f / 60.0f, 0.05f},
        {"a movie wins over a forced rate", 0.05f, false, true, 30, 1.0f / 60.0f, 0.05f},
        {"forced 30 Hz", 0.5f, false, false, 30, 1.0f / 30.0f, 1.0f / 6.0f},
        {"forced 240 Hz", 0.001f, false, false, 240, 1.0f / 240.0f, 0.001f},
    };
    for (const TimingCase& c : cases)
    {
        gWasDiskError = c.diskError;
        globals.fmvJustFinished = c.fmvJustFinished;
        sForceUpdateRate = c.forceRate;
        // No row expects -99, so a call that failed to write the real time would be noticed.
        f32 real = -99.0f;
        EXPECT_FLOAT_EQ(zgame_internal::FrameTime(c.measured, &real), c.frame) << c.what;
        EXPECT_FLOAT_EQ(real, c.real) << c.what;
        // The one-frame flags are used up.
        EXPECT_FALSE(gWasDiskError) << c.what;
        EXPECT_EQ(globals.fmvJustFinished, 0) << c.what;
    }
}

TEST(SlowMotion, ReachesItsTargetAfterOneSecondAndNeverPassesIt)
{
    globals.timeMultiplier = 1.0f;
    globals.timeMultiplierTarget = 0.5f;
    f32 scaled = 0.0f;
    // Sixty steps of 1/60 s make one second. A jump straight to the target would add up to 0.5 and
    // no slowing at all to 1.0, so a gradual change must land between them.
    for (int i = 0; i < 60; i++)
    {
        scaled += zgame_internal::SlowMotion(1.0f / 60.0f);
        EXPECT_GE(globals.timeMultiplier, 0.5f);
    }
    EXPECT_NEAR(globals.timeMultiplier, 0.5f, 1e-5f);
    // The scaled time of that second lies between the two rates.
    EXPECT_GT(scaled, 0.5f);
    EXPECT_LT(scaled, 1.0f);
    // At the target the rate stays put, whatever the step: 0.1 s times 0.5 is 0.05 s.
    for (int i = 0; i < 60; i++)
    {
        EXPECT_FLOAT_EQ(zgame_internal::SlowMotion(0.1f), 0.05f);
    }
    // And back up, without overshoot.
    globals.timeMultiplierTarget = 1.0f;
    // Twenty steps of 0.1 s are two seconds, longer than the change needs, so the surplus steps
    // test the stop at 1.0.
    for (int i = 0; i < 20; i++)
    {
        zgame_internal::SlowMotion(0.1f);
        EXPECT_LE(globals.timeMultiplier, 1.0f);
    }
    EXPECT_FLOAT_EQ(globals.timeMultiplier, 1.0f);
}

namespace
{
// Holds only what a recording stores of the pad. Pressed and released are left out because
// playback derives them from successive held words.
struct PadFrame
{
    u32 on;
    s8 x, y, cx, cy;
};

class PlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buffer.assign(16 * 8, 0xEE);
        // These are raw pointers into the vector, so it must not be resized while they are in use.
        // Its 128 bytes hold eight records of 16.
        globals.PlaybackFrames[0] = {buffer.data(), buffer.data(), buffer.data() + buffer.size()};
        std::memset(&mPad[0], 0, sizeof(mPad[0]));
    }
    void TearDown() override
    {
        globals.PlaybackMode = 0;
        globals.PlaybackFrames[0] = {};
    }
    void Record(const std::vector<PadFrame>& frames)
    {
        globals.PlaybackMode = 1;
        for (const PadFrame& f : frames)
        {
            mPad[0].on = f.on;
            mPad[0].analog1 = {f.x, f.y};
            mPad[0].analog2 = {f.cx, f.cy};
            // One record is made by these three calls together, which move the pointer on by 16
            // bytes.
            zgame_internal::PlaybackFrame();
            zgame_internal::PlaybackRandom(false);
            zgame_internal::PlaybackRandom(true);
        }
    }
    std::vector<u8> buffer;
};
} // namespace

TEST_F(PlaybackTest, ReplayGivesBackTheRecordedPadsWithPressedAndReleased)
{
    const std::vector<PadFrame> frames = {
        {0, 0, 0, 0, 0},
        {k_XPAD_A, 10, -20, 0, 0},
        {k_XPAD_A | k_XPAD_START, 127, -128, 5, 6},
        {k_XPAD_START, 0, 0, 0, 0},
        {0, -1, 1, -1, 1},
    };
    Record(frames);
    ASSERT_EQ(globals.PlaybackFrames[0].PlaybackPtr, buffer.data() + 16 * frames.size());
    // Records are big-endian: the held word first.
    EXPECT_EQ(buffer[16 + 0], (u8)(k_XPAD_A >> 24));
    EXPECT_EQ(buffer[16 + 1], (u8)(k_XPAD_A >> 16));
    EXPECT_EQ(buffer[16 + 4], 10);
    // Stick values are stored as single bytes, so -20 sits in the buffer as 236 and needs the
    // cast. The second record is examined because the first frame's pad values are all zero.
    EXPECT_EQ((s8)buffer[16 + 5], -20);

    // Play back what was recorded.
    globals.PlaybackFrames[0].PlaybackEnd = globals.PlaybackFrames[0].PlaybackPtr;
    // The end has to be taken from the pointer before this rewind. The other way round, end and
    // start would coincide and nothing would be played.
    globals.PlaybackFrames[0].PlaybackPtr = buffer.data();
    globals.PlaybackMode = 2;
    // With the pad emptied, whatever it shows below must have come from the buffer, and the first
    // frame has no earlier buttons to release.
    std::memset(&mPad[0], 0, sizeof(mPad[0]));
    u32 before = 0;
    for (const PadFrame& f : frames)
    {
        zgame_internal::PlaybackFrame();
        zgame_internal::PlaybackRandom(false);
        zgame_internal::PlaybackRandom(true);
        EXPECT_EQ(mPad[0].on, f.on);
        // Going from A to A and START gives pressed START and released nothing. In the next frame
        // A is gone, so released is A.
        EXPECT_EQ(mPad[0].pressed, f.on & ~before);
        EXPECT_EQ(mPad[0].released, before & ~f.on);
        EXPECT_EQ(mPad[0].analog1.x, f.x);
        EXPECT_EQ(mPad[0].analog1.y, f.y);
        EXPECT_EQ(mPad[0].analog2.x, f.cx);
        EXPECT_EQ(mPad[0].analog2.y, f.cy);
        before = f.on;
    }
    // The end of the recording ends playback.
    zgame_internal::PlaybackFrame();
    EXPECT_EQ(globals.PlaybackMode, 0u);
}

TEST_F(PlaybackTest, RecordingStopsAtTheEndOfTheBuffer)
{
    // Nine frames need 144 bytes and the buffer has 128, so the ninth finds no room and recording
    // switches itself off.
    std::vector<PadFrame> frames(9, PadFrame{k_XPAD_B, 0, 0, 0, 0});
    testing::internal::CaptureStdout();
    Record(frames);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(globals.PlaybackMode, 0u);
    EXPECT_NE(out.find("### ERROR:  playback buffer overflow!  Autosaving playback data!"), std::string::npos);
    // Nothing was written past the buffer.
    EXPECT_EQ(globals.PlaybackFrames[0].PlaybackPtr, buffer.data() + buffer.size());
}

TEST(ProgressText, SplitsTheLabelAtThePercent)
{
    char line[128];
    // The split is rounded down to whole letters: 50 percent of the seven in "Loading" is 3.5, so
    // three come before the colour tag. Values over 100 count as 100.
    const struct
    {
        s32 percent;
        const char* text;
    } cases[] = {
        {0, "{font=0}{h*2}{w*2}{color=FFFFFFFF}Loading{~:c}"},
        {50, "{font=0}{h*2}{w*2}Loa{color=FFFFFFFF}ding{~:c}"},
        {100, "{font=0}{h*2}{w*2}Loading{color=FFFFFFFF}{~:c}"},
        {250, "{font=0}{h*2}{w*2}Loading{color=FFFFFFFF}{~:c}"},
    };
    for (const auto& c : cases)
    {
        zMainProgressText("Loading", c.percent, line, sizeof(line));
        EXPECT_STREQ(line, c.text) << c.percent;
    }
}

TEST(LanguageScreen, FlagsTwoPerRowAroundTheCentre)
{
    const f32 W = 640.0f;
    const f32 H = 480.0f;
    f32 x, y, w, h;
    zMainLanguageFlagRect(0, W, H, &x, &y, &w, &h);
    // On this screen w is 144.64 and h is 86.784. The two columns with their gaps take 353.28,
    // which starts them at 143.36, and the shift of 0.3 w brings x to 99.968.
    EXPECT_FLOAT_EQ(w, 0.226f * W);
    EXPECT_FLOAT_EQ(h, 0.6f * w);
    // Left column: moved left by 0.3 w.
    EXPECT_FLOAT_EQ(x, (W - 2.0f * (w + 0.05f * W)) / 2.0f - 0.3f * w);
    EXPECT_FLOAT_EQ(y, H / 2.0f - (h + 0.05f * H));
    f32 x1, y1;
    zMainLanguageFlagRect(1, W, H, &x1, &y1, &w, &h);
    // Right column: at or right of the centre, moved right by 0.5 w.
    EXPECT_FLOAT_EQ(x1, (W - 2.0f * (w + 0.05f * W)) / 2.0f + (w + 0.05f * W) + 0.5f * w);
    EXPECT_FLOAT_EQ(y1, y);
    f32 x2, y2;
    zMainLanguageFlagRect(2, W, H, &x2, &y2, &w, &h);
    EXPECT_FLOAT_EQ(x2, x);
    // The third flag opens the second row in the left column. Its top is 129.216 + 86.784 + 24 =
    // 240, exactly half the screen height.
    EXPECT_FLOAT_EQ(y2, y + h + 0.05f * H);
}
