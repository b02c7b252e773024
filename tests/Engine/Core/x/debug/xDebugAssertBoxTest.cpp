// Development configurations only.
// The assertion box and the prompt's bands on the box camera, as they are
// shown on the screen, and how the prompt carries on in a headless run.

#include "DebugRenderFixture.h"
#include "HostMain.h"
#include "PlatformTest_host.h"
#include "VIVideo.h"
#include "xGlobals.h"
#include "zGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
class AssertBoxTest : public DebugRenderTest
{
protected:
    void SetUp() override
    {
        DebugRenderTest::SetUp();
        xglobals = &::globals;
        ::globals.skipAsserts = 0;
        ::globals.dumpCutscene = 0;
        xDebugAssertStartup();
    }

    void TearDown() override
    {
        xDebugAssertShutdown();
        xDebugSetPadSource(nullptr, nullptr);
        HostEditSettings().backend = "headless";
        xglobals = nullptr;
        DebugRenderTest::TearDown();
    }

    struct Rgb
    {
        int r, g, b;
    };
    // A pixel of the picture shown now (read once per frame shown).
    static Rgb Shown(u32 x, u32 y)
    {
        static u32 sAt = ~0u;
        static CaptureFrame sFrame;
        if (sAt != VIGetRetraceCount() || sFrame.rgb.empty())
        {
            sFrame = PlatformTest_HostShownFrame();
            sAt = VIGetRetraceCount();
        }
        if (x >= sFrame.width || y >= sFrame.height)
        {
            return Rgb{0, 0, 0};
        }
        const u8* p = &sFrame.rgb[(size_t(y) * sFrame.width + x) * 3];
        return Rgb{p[0], p[1], p[2]};
    }
    // The video path turns colours into luma and chroma and back: allow a
    // few steps either way.
    static bool Near(const Rgb& c, int r, int g, int b)
    {
        return std::abs(c.r - r) <= 4 && std::abs(c.g - g) <= 4 && std::abs(c.b - b) <= 4;
    }
};

int sPadUpdates = 0;
void PadUpdate()
{
    sPadUpdates++;
    VIWaitForRetrace();
}
u32 NoButtons(int)
{
    return 0;
}

TEST_F(AssertBoxTest, BoxShowsFourFramesOfItsBandOverDarkRed)
{
    const u32 before = VIGetRetraceCount();
    std::string out;
    {
        testing::internal::CaptureStderr();
        xDebugAssertScreen("plain\n", "msg", "coloured\n");
        out = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(out, "plain\n\nmsg\n");
    EXPECT_EQ(VIGetRetraceCount(), before + 4);
    // Above and below the band: the clear colour; across the middle: the
    // black band from edge to edge, with the grey text on it.
    EXPECT_TRUE(Near(Shown(320, 20), 64, 0, 0));
    EXPECT_TRUE(Near(Shown(320, 460), 64, 0, 0));
    EXPECT_TRUE(Near(Shown(2, 240), 0, 0, 0));
    EXPECT_TRUE(Near(Shown(637, 240), 0, 0, 0));
    int grey = 0;
    for (u32 y = 200; y < 280; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            grey += Near(Shown(x, y), 192, 192, 192);
        }
    }
    EXPECT_GT(grey, 20);
}

// Headless: the prompt shows one frame of its bands (the pulse starts at
// 32 + 32 sin 0) and carries on at once, counting the assertion; the
// render loop keeps the prompt from drawing.
TEST_F(AssertBoxTest, HeadlessPromptShowsItsBandsAndCarriesOn)
{
    xDebugSetPadSource(PadUpdate, NoButtons);
    testing::internal::CaptureStderr();
    xDebugAssertScreen("plain\n", "msg", "coloured\n");
    testing::internal::GetCapturedStderr();

    sPadUpdates = 0;
    const u32 counted = HostAssertionCount();
    const u32 before = VIGetRetraceCount();
    EXPECT_EQ(xDebugBoing(), 0);
    EXPECT_EQ(sPadUpdates, 1);
    EXPECT_EQ(HostAssertionCount(), counted + 1);
    EXPECT_EQ(VIGetRetraceCount(), before + 2); // the pad poll and the band frame
    const Rgb top = Shown(320, 20), bottom = Shown(320, 460);
    EXPECT_TRUE(top.r >= 24 && top.r <= 68 && top.g <= 4 && top.b <= 4) << top.r << " " << top.g << " " << top.b;
    EXPECT_TRUE(Near(bottom, top.r, top.g, top.b));
    // The band's own rows are not drawn by the prompt.
    EXPECT_FALSE(Near(Shown(320, 240), top.r, top.g, top.b));

    xDebugRenderLoopStart();
    const u32 inLoop = VIGetRetraceCount();
    EXPECT_EQ(xDebugBoing(), 0);
    EXPECT_EQ(VIGetRetraceCount(), inLoop + 1); // the pad poll only
    xDebugRenderLoopEnd();
}

// With someone at the controls the bands pulse, a frame at a time, until Z.
TEST_F(AssertBoxTest, AttendedPromptPulsesUntilZ)
{
    HostEditSettings().backend = "window";
    testing::internal::CaptureStderr();
    xDebugAssertScreen("plain\n", "msg", "coloured\n");
    testing::internal::GetCapturedStderr();
    static int sFrames = 0;
    sFrames = 0;
    xDebugSetPadSource([] { sFrames++; },
                       [](int pad) -> u32 { return (pad == 0 && sFrames >= 40) ? XDEBUG_PAD_Z : 0; });
    const u32 before = VIGetRetraceCount();
    EXPECT_EQ(xDebugBoing(), 0);
    EXPECT_EQ(VIGetRetraceCount(), before + 40);
    const Rgb top = Shown(320, 20);
    EXPECT_TRUE(top.r >= 24 && top.r <= 68) << top.r;
}

// However long the prompt waits, the box keeps its text (showing a frame
// clears the frame buffer behind it), and under the box a line says which
// button goes on.
TEST_F(AssertBoxTest, AttendedPromptKeepsTheTextAndNamesTheButton)
{
    HostEditSettings().backend = "window";
    testing::internal::CaptureStderr();
    xDebugAssertScreen("plain\n", "msg", "coloured\n");
    testing::internal::GetCapturedStderr();
    // Light text pixels (every channel 120 or more: neither the black box
    // nor the red bands) in the box's band and in the band under it,
    // counted on the picture shown at a few frames of the wait.
    static int sFrames = 0;
    static int sText[3] = {}, sLine[3] = {};
    sFrames = 0;
    xDebugSetPadSource(
        [] {
            const int at[3] = {2, 30, 119};
            for (int i = 0; i < 3; i++)
            {
                if (sFrames == at[i])
                {
                    sText[i] = sLine[i] = 0;
                    for (u32 y = 200; y < 400; y++)
                    {
                        for (u32 x = 0; x < 640; x++)
                        {
                            const Rgb c = Shown(x, y);
                            if (std::min({c.r, c.g, c.b}) >= 120)
                            {
                                (y < 285 ? sText[i] : sLine[i])++;
                            }
                        }
                    }
                }
            }
            sFrames++;
        },
        [](int pad) -> u32 { return (pad == 0 && sFrames >= 120) ? XDEBUG_PAD_Z : 0; });
    EXPECT_EQ(xDebugBoing(), 0);
    for (int i = 0; i < 3; i++)
    {
        EXPECT_GT(sText[i], 20) << "the box's text, check " << i;
        EXPECT_GT(sLine[i], 20) << "the line under the box, check " << i;
    }
    EXPECT_NE(std::string(xdebug_internal::PromptContinueText()).find('Z'), std::string::npos);
}

// Before start-up has made the box camera, and after shutdown, an
// assertion can only print.
TEST_F(AssertBoxTest, NoBoxWithoutTheCamera)
{
    xDebugAssertShutdown();
    testing::internal::CaptureStderr();
    xDebugAssertScreen("plain\n", "msg", "coloured\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain\n\nmsg\n!!! ERROR !!! Unable to display Visual Assert\n");
}
} // namespace

// The pulse stays a dark red however long the prompt waits: the fast sine
// is only ever given angles near 0.
TEST(PromptBand, PulseFollowsTheSineForEveryFrameCount)
{
    const u32 frames[] = {0, 8, 25, 50, 75, 100, 1000, 123457, 0xFFFFFFFFu};
    for (u32 f : frames)
    {
        const double want = 32.0 + 32.0 * std::sin(std::fmod(double(f) / 16.0, 2.0 * 3.14159265358979));
        const int got = xdebug_internal::PromptBandRed(f);
        EXPECT_NEAR(got, want, 2.5) << "frame " << f;
        EXPECT_LE(got, 64);
    }
}
