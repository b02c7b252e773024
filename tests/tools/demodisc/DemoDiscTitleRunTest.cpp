// The front end's title screen (-ini=FRONTEND.INI): after the boot movies
// the menu scene runs with its environment and player, no assertion is
// logged, the title text slides in and shows in its colour in its
// rectangle, and the "press start" text fades with its looping motion, so
// its rectangle is not equally bright half a period apart.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "ProgramDiscRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_TITLE_RUN_CHILD";

// The title's rectangle and colour, and the press-start rectangle, in the
// menu data's 640 x 480 units (the frame is 640 wide and 480 high).
constexpr int kTitleX = 120, kTitleY = 100, kTitleW = 400, kTitleH = 60;
constexpr int kStartX = 170, kStartY = 330, kStartW = 300, kStartH = 40;

bool TitleColour(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 220 && g > 165 && g < 235 && b < 90;
}

u32 CountTitle(const DemoCapture& c, int x0, int y0, int w, int h)
{
    u32 n = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            n += TitleColour(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

// How much two captures differ in a rectangle: the sum of the brightest
// channel's change.
double Change(const DemoCapture& a, const DemoCapture& b, int x0, int y0, int w, int h)
{
    double sum = 0.0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            sum += std::abs(int(a.Max(x, y)) - int(b.Max(x, y)));
        }
    }
    return sum;
}
} // namespace

TEST(DemoDiscTitleRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlay(disc, 335, "-ini=FRONTEND.INI");
}

TEST(DemoDiscTitleRun, TitleInItsColourAndPressStartPulsing)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The boot movies end well before retrace 300; the pulse lasts one
    // second, so the two captures are half a period apart.
    std::string error;
    const fs::path disc = ProgramDiscWrite("demotitle", "300 capture name=title_a\n330 capture name=title_b\n", error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscTitleRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    EXPECT_NE(std::string::npos, out.find("BEGIN MENU LOOP")) << shown;

    // No assertion in the whole run.
    EXPECT_EQ(ProgramDiscAsserts(disc), "");

    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / "title_a.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "title_b.bmp")) << shown;
    ASSERT_GE(a.width, 640u);
    ASSERT_GE(a.height, 480u);
    // The title's glyphs in its rectangle, and not above it.
    EXPECT_GT(CountTitle(a, kTitleX, kTitleY, kTitleW, kTitleH), 200u);
    EXPECT_EQ(CountTitle(a, kTitleX, 0, kTitleW, kTitleY - 10), 0u);
    // The press-start text's alpha differs half a period apart, while the
    // same strip of the room beside it stays as it was.
    const double text = Change(a, b, kStartX, kStartY, kStartW, kStartH);
    const double room = Change(a, b, kStartX, kStartY + kStartH + 20, kStartW, kStartH);
    EXPECT_GT(text, 20000.0) << text << " " << room;
    EXPECT_LT(room, 0.05 * text) << text << " " << room;

    std::error_code ec;
    fs::remove_all(disc, ec);
}
