// The bonus gallery (-ini=GALLERY.INI, scene MNGA, every bonus opened):
// three thumbnails show the opened bonuses' pictures 1 to 3. The gallery
// opens with the focus on the first thumbnail, drawn larger than the
// others, and the focused thumbnail's picture in the large frame with its
// description under it (bonus 1's). Start takes the controller; A on the
// first thumbnail keeps bonus 1's picture. Right twice moves to the third
// thumbnail and a third Right scrolls the row by one (2 to 4); a fourth Right at once waits for the
// half-second scroll timer, then scrolls again (3 to 5). The focus stays on
// the third thumbnail while the row scrolls under it.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "VIInternal.h"
#include "zMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_GALLERY_RUN_CHILD";

// The thumbnails' pictures by colour: 1 red, 2 green, 3 blue, 4 yellow,
// 5 magenta; the large picture of bonus 1 is cyan. 0: none of them.
int Bonus(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    const bool R = r > 170, G = g > 170, B = b > 170;
    const bool r0 = r < 90, g0 = g < 90, b0 = b < 110;
    if (R && g0 && b0)
        return 1;
    if (r0 && G && b0)
        return 2;
    if (r0 && g0 && B)
        return 3;
    if (R && G && b0)
        return 4;
    if (R && g0 && B)
        return 5;
    if (r0 && G && B)
        return 6; // bonus 1's picture
    return 0;
}

// The bonuses the three thumbnails show, as digits ("123").
std::string Row(const DemoCapture& c)
{
    std::string s;
    for (int x : {190, 330, 470})
    {
        s += char('0' + Bonus(c.Pixel(u32(x), 150)));
    }
    return s;
}
// The width of thumbnail `slot`'s picture across its middle row.
int Width(const DemoCapture& c, int slot)
{
    const int x0 = 190 + 140 * slot;
    const int want = Bonus(c.Pixel(u32(x0), 150));
    int w = 0;
    for (int x = x0 - 70; x < x0 + 70; x++)
    {
        w += want != 0 && Bonus(c.Pixel(u32(x), 150)) == want;
    }
    return w;
}

// The thumbnail drawn larger than the other two (the focused one), -1 when
// none is.
int Focused(const DemoCapture& c)
{
    const int w[3] = {Width(c, 0), Width(c, 1), Width(c, 2)};
    for (int i = 0; i < 3; i++)
    {
        if (w[i] > w[(i + 1) % 3] + 8 && w[i] > w[(i + 2) % 3] + 8)
        {
            return i;
        }
    }
    return -1;
}

// White pixels in the description's band.
u32 White(const DemoCapture& c)
{
    u32 n = 0;
    for (int y = 410; y < 440; y++)
    {
        for (int x = 170; x < 470; x++)
        {
            const unsigned p = c.Pixel(u32(x), u32(y));
            n += int(p >> 16) > 200 && int(p >> 8 & 0xFF) > 200 && int(p & 0xFF) > 200;
        }
    }
    return n;
}

// The retraces of the input script's capture lines, and how many retraces
// before each drawing starts.
const u32 kCaptures[] = {300, 360, 410, 480};
constexpr u32 kCaptureLead = 16;

// Only the captured frames are drawn: from a few retraces before each
// capture until a retrace after it (it is written at the next retrace).
void GalleryHook(const char*)
{
    const u32 retrace = vi_internal::RetraceCount();
    bool drawn = false;
    for (u32 at : kCaptures)
    {
        drawn = drawn || (retrace + kCaptureLead >= at && retrace <= at + 1);
    }
    DemoDraw(drawn);
}
} // namespace

TEST(DemoDiscGalleryRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    zmain_internal::SetStepHook(GalleryHook);
    ProgramDiscPlay(disc, 560, "-ini=GALLERY.INI");
}

TEST(DemoDiscGalleryRun, TheThumbnailsScrollOnTheTimerAndAShowsThePicture)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const fs::path disc = ProgramDiscWrite("demogallery",
                                           "0 pad0 err=0 btn= stick=0,0\n"
                                           "300 capture name=ga_a\n"
                                           "310 pad0 btn=START\n312 pad0 btn=\n"
                                           "330 pad0 btn=A\n332 pad0 btn=\n"
                                           "360 capture name=ga_b\n"
                                           "370 pad0 btn=RIGHT\n372 pad0 btn=\n"
                                           "380 pad0 btn=RIGHT\n382 pad0 btn=\n"
                                           "390 pad0 btn=RIGHT\n392 pad0 btn=\n"
                                           "400 pad0 btn=RIGHT\n402 pad0 btn=\n"
                                           "410 capture name=ga_c\n"
                                           "480 capture name=ga_d\n"
                                           "540 quit\n",
                                           error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscGalleryRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    DemoCapture c[4];
    const char* names[4] = {"ga_a.bmp", "ga_b.bmp", "ga_c.bmp", "ga_d.bmp"};
    std::string rows[4];
    int picture[4] = {};
    int focused[4] = {};
    u32 text[4] = {};
    for (int i = 0; i < 4; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / names[i])) << names[i] << "\n" << shown;
        rows[i] = Row(c[i]);
        picture[i] = Bonus(c[i].Pixel(320, 315));
        text[i] = White(c[i]);
        focused[i] = Focused(c[i]);
        std::printf("%s: thumbnails %s, picture %d, description %u, focus on %d\n", names[i], rows[i].c_str(),
                    picture[i], text[i], focused[i]);
    }
    EXPECT_EQ(rows[0], "123");
    EXPECT_EQ(picture[0], 6); // the focused first thumbnail's, bonus 1's picture
    EXPECT_EQ(picture[1], 6);
    EXPECT_GT(text[0], 60u); // "FIRST SKETCH" under it
    EXPECT_GT(text[1], 60u);
    EXPECT_EQ(focused[0], 0);
    EXPECT_EQ(focused[1], 0);
    EXPECT_EQ(focused[2], 2);
    EXPECT_EQ(focused[3], 2);
    EXPECT_EQ(rows[2], "234"); // scrolled once; the second waits
    EXPECT_EQ(rows[3], "345"); // the timer let it through

    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
}
