// The front end's whole road back (-ini=FRONTEND.INI): Start on the title
// opens the main menu, whose new game (A) loads DE01; Start in the level
// pauses it and the pause screen's text shows; Start on its resume item
// plays on (the figure moves under the stick); a second pause, Down to its
// quit item, A, Left to the question's Yes and A again leave the level for
// the title scene's menu loop.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_QUIT_RUN_CHILD";

// The retraces at which the script below captures the shown frame.
constexpr u32 kCaptures[] = {700, 760, 810, 830, 930, 1000, 1020};

// Only the frames the captures show are drawn: from six retraces before
// each capture (the scene's picture and the pause screen's are whole by
// then) to just after it.
void DrawTheCapturedFrames(const char*)
{
    const u32 now = vi_internal::RetraceCount();
    bool draw = false;
    for (u32 at : kCaptures)
    {
        draw |= now + 6 >= at && now <= at + 1;
    }
    DemoDraw(draw);
}

// The pause title's rectangle in the menu data's 640 x 480 units, and the
// question's line.
constexpr int kTitleX = 170, kTitleY = 120, kTitleW = 300, kTitleH = 60;
constexpr int kAskX = 120, kAskY = 180, kAskW = 400, kAskH = 40;

bool TitleColour(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 220 && g > 165 && g < 235 && b < 90;
}

bool White(unsigned p)
{
    return int(p >> 16) > 200 && int(p >> 8 & 0xFF) > 200 && int(p & 0xFF) > 200;
}

u32 Count(const DemoCapture& c, int x0, int y0, int w, int h, bool (*colour)(unsigned))
{
    u32 n = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            n += colour(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

double Change(const DemoCapture& a, const DemoCapture& b)
{
    double sum = 0.0;
    for (u32 y = 0; y < 448; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            sum += std::abs(int(a.Max(x, y)) - int(b.Max(x, y)));
        }
    }
    return sum;
}
} // namespace

TEST(DemoDiscQuitRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    zmain_internal::SetStepHook(DrawTheCapturedFrames);
    ProgramDiscPlay(disc, 1500, "-ini=FRONTEND.INI");
}

TEST(DemoDiscQuitRun, PauseResumePauseQuitAndYesReturnToTheTitle)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const char* const script = "0 pad0 err=0 btn= stick=0,0\n"
                               "300 pad0 btn=START\n302 pad0 btn=\n"
                               "320 pad0 btn=A\n322 pad0 btn=\n"
                               "700 capture name=before\n"
                               "720 pad0 btn=START\n722 pad0 btn=\n"
                               "760 capture name=paused\n"
                               "780 pad0 btn=START\n782 pad0 btn=\n"
                               "790 pad0 stick=-110,30\n"
                               "810 capture name=play_a\n830 capture name=play_b\n"
                               "832 pad0 stick=0,0\n"
                               "900 pad0 btn=START\n902 pad0 btn=\n"
                               "930 capture name=again\n"
                               "940 pad0 btn=DOWN\n942 pad0 btn=\n"
                               "960 pad0 btn=A\n962 pad0 btn=\n"
                               "1000 capture name=asked\n"
                               "1010 pad0 btn=LEFT\n1012 pad0 btn=\n"
                               "1020 capture name=yes\n"
                               "1030 pad0 btn=A\n1032 pad0 btn=\n"
                               "1060 capture name=left\n"
                               "1400 quit\n";
    const fs::path disc = ProgramDiscWrite("demoquit", script, error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscQuitRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    // The title's menu loop hands DE01 over and the game loads it.
    const size_t menu = out.find("BEGIN MENU LOOP");
    ASSERT_NE(std::string::npos, menu) << shown;
    const size_t level = out.find("'DE01 SOUNDS'", menu);
    ASSERT_NE(std::string::npos, level) << shown;
    EXPECT_EQ(ProgramDiscAsserts(disc), "");

    DemoCapture before, paused, a, b, again, asked;
    ASSERT_TRUE(before.Load(disc / "before.bmp")) << shown;
    ASSERT_TRUE(paused.Load(disc / "paused.bmp")) << shown;
    ASSERT_TRUE(a.Load(disc / "play_a.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "play_b.bmp")) << shown;
    ASSERT_TRUE(again.Load(disc / "again.bmp")) << shown;
    ASSERT_TRUE(asked.Load(disc / "asked.bmp")) << shown;
    const u32 shownBefore = Count(before, kTitleX, kTitleY, kTitleW, kTitleH, TitleColour);
    const u32 shownPaused = Count(paused, kTitleX, kTitleY, kTitleW, kTitleH, TitleColour);
    const u32 shownAfter = Count(a, kTitleX, kTitleY, kTitleW, kTitleH, TitleColour);
    EXPECT_GT(shownPaused, 200u) << shownBefore << " " << shownPaused << " " << shownAfter;
    EXPECT_LT(shownBefore, 20u);
    EXPECT_LT(shownAfter, 20u);
    EXPECT_GT(Change(a, b), 20000.0);
    // The second pause shows its title again; then the question's line
    // shows over the frozen level (white where the paused frame before the
    // question was not).
    EXPECT_GT(Count(again, kTitleX, kTitleY, kTitleW, kTitleH, TitleColour), 200u);
    u32 question = 0;
    for (int y = kAskY; y < kAskY + kAskH; y++)
    {
        for (int x = kAskX; x < kAskX + kAskW; x++)
        {
            question += White(asked.Pixel(u32(x), u32(y))) && !White(again.Pixel(u32(x), u32(y)));
        }
    }
    EXPECT_GT(question, 200u);

    // Yes leaves the level: the menu loop begins again on the title scene.
    EXPECT_NE(std::string::npos, out.find("BEGIN MENU LOOP", level)) << shown;

    // A failed run keeps its disc and captures to look at.
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
}
