// Mission select (-ini=MISSION.INI, scene MNMS, with DE01 and DE02 as the
// story scenes): Start takes the controller; Right lights stage 1's bubble
// and shows its scene's name above the bubbles and its description below,
// Right again stage 2's with the other texts; A asks whether to change the
// mission (the menu scene is not the title menu, so the question comes
// first); Left moves to YES and A warps, and DE02 loads.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "ProgramDiscRun.h"
#include "PixelChannels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_MISSION_RUN_CHILD";

// The run draws only the frames it captures, each from this many retraces
// (an update each) before.
constexpr u32 kDrawLead = 6;

// The two glows' rectangles (640 x 480 units) and the question's band.
constexpr int kGlowX[2] = {210, 350};
constexpr int kGlowY = 190, kGlowW = 80, kGlowH = 80;
constexpr int kMessageX = 120, kMessageY = 180, kMessageW = 400, kMessageH = 40;
// The bands of the stage's name and of its description.
constexpr int kTextX = 120, kTextW = 400, kNameY = 135, kDescriptionY = 295, kTextH = 40;

using pixel::B;
using pixel::G;
using pixel::R;

// The glow's (255, 220, 0).
bool Glow(unsigned p)
{
    return R(p) > 200 && G(p) > 170 && B(p) < 80;
}

u32 CountGlow(const DemoCapture& c, int x0)
{
    u32 n = 0;
    for (int y = kGlowY; y < kGlowY + kGlowH; y++)
    {
        for (int x = x0; x < x0 + kGlowW; x++)
        {
            n += Glow(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

bool White(unsigned p)
{
    return R(p) > 200 && G(p) > 200 && B(p) > 200;
}

u32 CountWhite(const DemoCapture& c, int x0 = kMessageX, int y0 = kMessageY, int w = kMessageW, int h = kMessageH)
{
    u32 n = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            n += White(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

// Pixels of the band that are white in one capture and not in the other:
// another text there.
u32 CountWhiteChanged(const DemoCapture& a, const DemoCapture& b, int y0)
{
    u32 n = 0;
    for (int y = y0; y < y0 + kTextH; y++)
    {
        for (int x = kTextX; x < kTextX + kTextW; x++)
        {
            n += White(a.Pixel(u32(x), u32(y))) != White(b.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscMissionRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlayDrawingCaptures(disc, 720, "-ini=MISSION.INI", kDrawLead);
}

TEST(DemoDiscMissionRun, TheStagesStepAndTheWarpAsksThenLoadsTheStage)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const fs::path disc = ProgramDiscWrite("demomission",
                                           "0 pad0 err=0 btn= stick=0,0\n"
                                           "300 capture name=ms_a\n"
                                           "310 pad0 btn=START\n312 pad0 btn=\n"
                                           "330 pad0 btn=RIGHT\n332 pad0 btn=\n"
                                           "350 capture name=ms_b\n"
                                           "360 pad0 btn=RIGHT\n362 pad0 btn=\n"
                                           "380 capture name=ms_c\n"
                                           "390 pad0 btn=A\n392 pad0 btn=\n"
                                           "420 capture name=ms_d\n"
                                           "430 pad0 btn=LEFT\n432 pad0 btn=\n"
                                           "440 pad0 btn=A\n442 pad0 btn=\n"
                                           "700 quit\n",
                                           error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscMissionRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 8000 ? out.size() - 8000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    DemoCapture c[4];
    const char* names[4] = {"ms_a.bmp", "ms_b.bmp", "ms_c.bmp", "ms_d.bmp"};
    u32 glow[4][2] = {}, message[4] = {}, name[4] = {}, description[4] = {};
    for (int i = 0; i < 4; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / names[i])) << names[i] << "\n" << shown;
        glow[i][0] = CountGlow(c[i], kGlowX[0]);
        glow[i][1] = CountGlow(c[i], kGlowX[1]);
        message[i] = CountWhite(c[i]);
        name[i] = CountWhite(c[i], kTextX, kNameY, kTextW, kTextH);
        description[i] = CountWhite(c[i], kTextX, kDescriptionY, kTextW, kTextH);
        std::printf("%s: glow %u %u, message %u, name %u, description %u\n", names[i], glow[i][0], glow[i][1],
                    message[i], name[i], description[i]);
    }
    EXPECT_EQ(glow[0][0] + glow[0][1], 0u); // no stage chosen yet
    EXPECT_GT(glow[1][0], 400u);            // stage 1
    EXPECT_EQ(glow[1][1], 0u);
    EXPECT_EQ(glow[2][0], 0u); // stage 2
    EXPECT_GT(glow[2][1], 400u);
    EXPECT_EQ(message[2], 0u);
    EXPECT_GT(message[3], 60u); // "CHANGE MISSION?"
    // The stage's name and description: none before a stage is chosen,
    // then stage 1's, then stage 2's in their place (the old ones gone).
    EXPECT_EQ(name[0] + description[0], 0u);
    for (int i = 1; i <= 2; i++)
    {
        EXPECT_GT(name[i], 80u) << names[i];
        EXPECT_GT(description[i], 150u) << names[i];
    }
    EXPECT_GT(CountWhiteChanged(c[1], c[2], kNameY), 80u);
    EXPECT_GT(CountWhiteChanged(c[1], c[2], kDescriptionY), 150u);
    // The menu scene first, then the chosen stage's scene.
    const size_t menu = out.find("-- ENTER --   MNMS");
    const size_t stage = out.find("-- ENTER --   DE02");
    ASSERT_NE(menu, std::string::npos) << shown;
    ASSERT_NE(stage, std::string::npos) << shown;
    EXPECT_LT(menu, stage);
    EXPECT_EQ(out.find("-- ENTER --   DE01"), std::string::npos) << shown;

    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
}
