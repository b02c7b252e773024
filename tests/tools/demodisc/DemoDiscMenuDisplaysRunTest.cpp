// The front end's animated displays (-ini=FRONTEND.INI): the scene picture
// shows the loaded scene's base picture (its counter is out of the table's
// range), the description has been typed out in its colour, and the
// number ticker's line moves on within half a second (it steps every 0.4 s).

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "ProgramDiscRun.h"
#include "PixelChannels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_MENU_DISPLAYS_RUN_CHILD";

// The rectangles of the menu data, in 640 x 480 units (the frame is 640
// wide and 480 high).
constexpr int kPictureX = 180, kPictureY = 175, kPictureW = 80, kPictureH = 60;
constexpr int kDescX = 275, kDescY = 175, kDescW = 215, kDescH = 60;
constexpr int kTickerX = 10, kTickerY = 436, kTickerW = 620, kTickerH = 28;

using pixel::B;
using pixel::G;
using pixel::R;

// "SCENE IMAGE MNUS", a solid (90, 60, 200): its red stands well above its
// green, unlike the grey blues where the description's white and shadow
// edges meet the wall's blue.
bool Picture(unsigned p)
{
    return R(p) > 70 && R(p) < 110 && G(p) > 40 && G(p) < 80 && B(p) > 180 && B(p) < 220 && R(p) - G(p) > 15;
}
// The description's white (the wall's checker is no lighter than 210).
bool Description(unsigned p)
{
    return R(p) > 240 && G(p) > 240 && B(p) > 240;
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
} // namespace

TEST(DemoDiscMenuDisplaysRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlay(disc, 332, "-ini=FRONTEND.INI");
}

TEST(DemoDiscMenuDisplaysRun, ScenePictureDescriptionAndTicker)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    // The boot movies end well before retrace 300; 30 retraces (0.5 s) hold at
    // least one step of the ticker.
    std::string error;
    const fs::path disc = ProgramDiscWrite("demomenudisp", "300 capture name=disp_a\n330 capture name=disp_b\n", error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscMenuDisplaysRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    EXPECT_EQ(ProgramDiscAsserts(disc), "");

    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / "disp_a.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "disp_b.bmp")) << shown;
    ASSERT_GE(a.width, 640u);
    ASSERT_GE(a.height, 480u);

    // The picture fills its rectangle and shows nowhere else.
    const u32 picture = Count(a, kPictureX, kPictureY, kPictureW, kPictureH, Picture);
    EXPECT_GT(picture, u32(kPictureW * kPictureH * 9 / 10)) << picture;
    EXPECT_EQ(Count(a, 0, 0, 640, 480, Picture), picture);

    // The description in its colour inside its rectangle.
    EXPECT_GT(Count(a, kDescX, kDescY, kDescW, kDescH, Description), 100u);

    // The ticker's line moved on.
    u32 changed = 0;
    for (int y = kTickerY; y < kTickerY + kTickerH; y++)
    {
        for (int x = kTickerX; x < kTickerX + kTickerW; x++)
        {
            changed += a.Pixel(u32(x), u32(y)) != b.Pixel(u32(x), u32(y));
        }
    }
    EXPECT_GT(changed, 50u);

    std::error_code ec;
    fs::remove_all(disc, ec);
}
