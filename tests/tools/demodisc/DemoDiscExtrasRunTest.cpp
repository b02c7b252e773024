// The extras menu (-ini=EXTRAS.INI, scene MNEX): Start takes the controller,
// then the secrets keyboard types with the pad: right twice and A types a
// C into the user string; left, up to the bottom row's send key and A sends
// it as a cheat,
// which is wrong, so the message box says so and the C stays; A on its OK
// closes it.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "ProgramDiscRun.h"
#include "PixelChannels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_EXTRAS_RUN_CHILD";

// The run draws only the frames it captures, each from this many retraces
// (an update each) before.
constexpr u32 kDrawLead = 6;

// The user string's rectangle and the message text's, in 640 x 480 units
// (the frame is 640 wide and 480 high).
constexpr int kStringX = 170, kStringY = 90, kStringW = 300, kStringH = 50;
constexpr int kMessageX = 120, kMessageY = 180, kMessageW = 400, kMessageH = 40;

using pixel::B;
using pixel::G;
using pixel::R;

// The typed string's (255, 230, 0); the message's white.
bool Typed(unsigned p)
{
    return R(p) > 200 && G(p) > 180 && B(p) < 80;
}
bool White(unsigned p)
{
    return R(p) > 200 && G(p) > 200 && B(p) > 200;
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

TEST(DemoDiscExtrasRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlayDrawingCaptures(disc, 520, "-ini=EXTRAS.INI", kDrawLead);
}

TEST(DemoDiscExtrasRun, TheKeyboardTypesAndAWrongCheatIsAnsweredAndKept)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const fs::path disc = ProgramDiscWrite("demoextras",
                                           "0 pad0 err=0 btn= stick=0,0\n"
                                           "300 capture name=ex_a\n"
                                           "310 pad0 btn=START\n312 pad0 btn=\n"
                                           "330 pad0 btn=RIGHT\n332 pad0 btn=\n"
                                           "340 pad0 btn=RIGHT\n342 pad0 btn=\n"
                                           "350 pad0 btn=A\n352 pad0 btn=\n"
                                           "370 capture name=ex_b\n"
                                           "376 pad0 btn=LEFT\n378 pad0 btn=\n"
                                           "382 pad0 btn=UP\n384 pad0 btn=\n"
                                           "390 pad0 btn=A\n392 pad0 btn=\n"
                                           "420 capture name=ex_c\n"
                                           "430 pad0 btn=A\n432 pad0 btn=\n"
                                           "460 capture name=ex_d\n"
                                           "500 quit\n",
                                           error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscExtrasRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    DemoCapture c[4];
    const char* names[4] = {"ex_a.bmp", "ex_b.bmp", "ex_c.bmp", "ex_d.bmp"};
    u32 typed[4] = {}, message[4] = {};
    for (int i = 0; i < 4; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / names[i])) << names[i] << "\n" << shown;
        typed[i] = Count(c[i], kStringX, kStringY, kStringW, kStringH, Typed);
        message[i] = Count(c[i], kMessageX, kMessageY, kMessageW, kMessageH, White);
        std::printf("%s: %u typed pixels, %u message pixels\n", names[i], typed[i], message[i]);
    }
    EXPECT_EQ(typed[0], 0u);  // nothing typed yet
    EXPECT_GT(typed[1], 40u); // the C
    EXPECT_EQ(message[1], 0u);
    EXPECT_GT(message[2], 60u);                                                // "NO SUCH CHEAT"
    EXPECT_NEAR(double(typed[2]), double(typed[1]), double(typed[1]) / 4 + 4); // the C stays
    EXPECT_EQ(message[3], 0u);                                                 // closed by its OK
    EXPECT_GT(typed[3], 40u);

    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
}
