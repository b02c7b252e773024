// The front end's image, box and model elements (-ini=FRONTEND.INI): the
// movie image shows the movie's colour bars inside its rectangle and
// moves them on from one capture to the next; the panel behind "press start"
// frames it in a border colour used nowhere else on the screen; the
// player figure's colour shows inside the model element's rectangle.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "ProgramDiscRun.h"
#include "PixelChannels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_UIELEMENTS_RUN_CHILD";

// The rectangles of the menu data, in 640 x 480 units (the frame is 640
// wide and 480 high).
constexpr int kMovieX = 20, kMovieY = 200, kMovieW = 120, kMovieH = 90;
constexpr int kPanelX = 150, kPanelY = 310, kPanelW = 340, kPanelH = 80, kBorder = 8;
constexpr int kFigureX = 500, kFigureY = 150, kFigureW = 120, kFigureH = 200;

using pixel::B;
using pixel::G;
using pixel::R;

bool Magenta(unsigned p)
{
    return R(p) > 200 && G(p) < 60 && B(p) > 200;
}
bool Cyan(unsigned p)
{
    return R(p) < 60 && G(p) > 200 && B(p) > 200;
}
bool BorderColour(unsigned p)
{
    return R(p) > 20 && R(p) < 60 && G(p) > 235 && B(p) > 100 && B(p) < 140;
}
// The figure's orange, lit or in shadow.
bool FigureColour(unsigned p)
{
    return R(p) > 90 && G(p) > R(p) / 4 && G(p) < R(p) * 3 / 4 && B(p) < R(p) / 5;
}

u32 Count(const DemoCapture& c, int x0, int y0, int w, int h, const std::function<bool(unsigned)>& is)
{
    u32 n = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            n += is(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

u32 Differing(const DemoCapture& a, const DemoCapture& b, int x0, int y0, int w, int h)
{
    u32 n = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            n += a.Pixel(u32(x), u32(y)) != b.Pixel(u32(x), u32(y));
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscUIElementsRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlay(disc, 320, "-ini=FRONTEND.INI");
}

TEST(DemoDiscUIElementsRun, MoviePanelAndFigureOnTheTitleScreen)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The boot movies end well before retrace 300. The movie's 16 frames
    // play at 30 a second, its bars moving a column every two: the second
    // capture is half a loop after the first (16 retraces, 8 frames), so
    // that its bars stand about four columns on whatever the loop's phase
    // (a whole second, 30 frames, can land a frame off and show the same
    // bars).
    std::string error;
    const fs::path disc = ProgramDiscWrite("demouielem", "300 capture name=ui_a\n316 capture name=ui_b\n", error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscUIElementsRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    EXPECT_NE(std::string::npos, out.find("BEGIN MENU LOOP")) << shown;
    EXPECT_EQ(ProgramDiscAsserts(disc), "");

    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / "ui_a.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "ui_b.bmp")) << shown;
    ASSERT_GE(a.width, 640u);
    ASSERT_GE(a.height, 480u);

    // The movie's bars inside the image's rectangle, moving on.
    const u32 bars =
        Count(a, kMovieX, kMovieY, kMovieW, kMovieH, Magenta) + Count(a, kMovieX, kMovieY, kMovieW, kMovieH, Cyan);
    EXPECT_GT(bars, 400u) << bars;
    EXPECT_GT(Differing(a, b, kMovieX, kMovieY, kMovieW, kMovieH), 2000u);
    // None of them outside it, beside it.
    EXPECT_EQ(Count(a, kMovieX + kMovieW + 4, kMovieY, 20, kMovieH, Magenta), 0u);

    // The border colour on all four sides of the panel, and nowhere else.
    const int inset = kBorder / 2;
    EXPECT_GT(Count(a, kPanelX + 20, kPanelY + 1, kPanelW - 40, kBorder - 2, BorderColour), 200u);
    EXPECT_GT(Count(a, kPanelX + 20, kPanelY + kPanelH - kBorder + 1, kPanelW - 40, kBorder - 2, BorderColour), 200u);
    EXPECT_GT(Count(a, kPanelX + 1, kPanelY + 12, kBorder - 2, kPanelH - 24, BorderColour), 50u);
    EXPECT_GT(Count(a, kPanelX + kPanelW - kBorder + 1, kPanelY + 12, kBorder - 2, kPanelH - 24, BorderColour), 50u);
    const u32 all = Count(a, 0, 0, 640, 480, BorderColour);
    const u32 framed =
        Count(a, kPanelX - inset, kPanelY - inset, kPanelW + 2 * inset, kPanelH + 2 * inset, BorderColour);
    EXPECT_EQ(all, framed);
    // The centre is the panel's own dark blue, not the border.
    EXPECT_EQ(Count(a, kPanelX + 20, kPanelY + 20, kPanelW - 40, kPanelH - 40, BorderColour), 0u);

    // The figure inside the model's rectangle.
    EXPECT_GT(Count(a, kFigureX, kFigureY, kFigureW, kFigureH, FigureColour), 100u);

    std::error_code ec;
    fs::remove_all(disc, ec);
}
