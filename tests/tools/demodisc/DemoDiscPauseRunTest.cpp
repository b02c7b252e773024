// The pause screen in DE01: Start pauses the level and the in-game menu's
// pause title shows; Start on its resume item goes back to play, the
// title goes and the figure moves again under the stick. Behind the pause
// items a box panel shows while paused: its border's colour frames them
// (on the four sides of the panel's rectangle) and is gone in play.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "ProgramDiscRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_PAUSE_RUN_CHILD";

// The run draws only the frames it captures, each from this many retraces
// (an update each) before.
constexpr u32 kDrawLead = 6;

// The pause title's rectangle in the menu data's 640 x 480 units.
constexpr int kTitleX = 170, kTitleY = 120, kTitleW = 300, kTitleH = 60;

bool TitleColour(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 220 && g > 165 && g < 235 && b < 90;
}

u32 CountTitle(const DemoCapture& c)
{
    u32 n = 0;
    for (int y = kTitleY; y < kTitleY + kTitleH; y++)
    {
        for (int x = kTitleX; x < kTitleX + kTitleW; x++)
        {
            n += TitleColour(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

// The pause panel's rectangle and its border's colour (60, 200, 230).
constexpr int kPanelX = 150, kPanelY = 100, kPanelW = 340, kPanelH = 370, kBorder = 6;

bool BorderColour(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return std::abs(r - 60) < 16 && std::abs(g - 200) < 16 && std::abs(b - 230) < 16;
}

// Border-coloured pixels on each side of the panel: left, right, top, bottom.
std::array<u32, 4> CountBorder(const DemoCapture& c)
{
    std::array<u32, 4> n{};
    for (int y = kPanelY; y < kPanelY + kPanelH; y++)
    {
        for (int x = kPanelX; x < kPanelX + kPanelW; x++)
        {
            if (!BorderColour(c.Pixel(u32(x), u32(y))))
            {
                continue;
            }
            n[0] += x < kPanelX + kBorder;
            n[1] += x >= kPanelX + kPanelW - kBorder;
            n[2] += y < kPanelY + kBorder;
            n[3] += y >= kPanelY + kPanelH - kBorder;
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

TEST(DemoDiscPauseRunChild, Level)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlayDrawingCaptures(disc, 900, nullptr, kDrawLead);
}

TEST(DemoDiscPauseRun, StartPausesAndStartOnResumePlaysOn)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const char* const script = "0 pad0 err=0 btn= stick=0,0\n40 pad0 btn=START\n42 pad0 btn=\n"
                               "300 capture name=before\n"
                               "600 pad0 btn=START\n602 pad0 btn=\n"
                               "640 capture name=paused\n"
                               "680 pad0 btn=START\n682 pad0 btn=\n"
                               "690 pad0 stick=-110,30\n"
                               "740 capture name=play_a\n760 capture name=play_b\n770 quit\n";
    const fs::path disc = ProgramDiscWrite("demopause", script, error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscPauseRunChild.Level");
    const std::string shown = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    EXPECT_EQ(ProgramDiscAsserts(disc), "");

    DemoCapture before, paused, a, b;
    ASSERT_TRUE(before.Load(disc / "before.bmp")) << shown;
    ASSERT_TRUE(paused.Load(disc / "paused.bmp")) << shown;
    ASSERT_TRUE(a.Load(disc / "play_a.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "play_b.bmp")) << shown;
    const u32 shownBefore = CountTitle(before), shownPaused = CountTitle(paused), shownAfter = CountTitle(a);
    EXPECT_GT(shownPaused, 200u) << shownBefore << " " << shownPaused << " " << shownAfter;
    EXPECT_LT(shownBefore, 20u);
    EXPECT_LT(shownAfter, 20u);
    // The panel's border frames the paused menu on all four sides, and
    // shows neither before the pause nor after it.
    const std::array<u32, 4> framed = CountBorder(paused), early = CountBorder(before), late = CountBorder(a);
    for (int side = 0; side < 4; side++)
    {
        EXPECT_GT(framed[size_t(side)], 300u) << "side " << side;
        EXPECT_EQ(early[size_t(side)], 0u) << "side " << side;
        EXPECT_EQ(late[size_t(side)], 0u) << "side " << side;
    }
    // Play goes on: the figure runs under the stick between the captures.
    EXPECT_GT(Change(a, b), 20000.0);

    std::error_code ec;
    fs::remove_all(disc, ec);
}
