// The front end played with the pad alone (-ini=FRONTEND.INI): Start on the
// title opens the main menu; Down twice and A open the options, whose
// volume bars show the faders' eight steps of eleven; Left takes one bar
// off the music and Right on the effects row adds one there; B goes back to
// the main menu. Down and A open the extras menu: A there opens the secrets
// keyboard and B comes back, Down and A open the bonus gallery (every
// picture still locked) and B comes back, and B again goes back to the
// main menu. B on the main menu shows the title, Start the main menu once
// more, and A on its first item, new game, loads DE01. No assertion on the
// way.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "ProgramDiscRun.h"
#include "PixelChannels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_FRONT_END_MENU_RUN_CHILD";

// The run draws only the frames it captures, each from this many retraces
// (an update each) before.
constexpr u32 kDrawLead = 6;

using pixel::B;
using pixel::G;
using pixel::R;

// The green (40, 255, 120) of the menu panels' borders.
bool Border(unsigned p)
{
    return R(p) < 100 && G(p) > 200 && B(p) > 80 && B(p) < 170;
}

u32 BorderRow(const DemoCapture& c, int y)
{
    u32 n = 0;
    for (int x = 200; x < 440; x++)
    {
        n += Border(c.Pixel(u32(x), u32(y)));
    }
    return n;
}

// The title's panel round "PRESS START" (its top border from y 310 to
// 318), the main menu's (its bottom border from y 422 to 430) and the
// extras menu's (its bottom border from y 342 to 350), in 640 x 480 units:
// border pixels along the middle of that border.
u32 TitlePanel(const DemoCapture& c)
{
    return BorderRow(c, 314);
}
u32 MenuPanel(const DemoCapture& c)
{
    return BorderRow(c, 426);
}
u32 ExtrasPanel(const DemoCapture& c)
{
    return BorderRow(c, 346);
}

// The gallery's three thumbnails (100 x 80 from y 110, at x 140, 280 and
// 420) showing the locked pictures: grey (90, 90, 90), darker grey
// (60, 60, 60), grey.
u32 LockedThumbs(const DemoCapture& c)
{
    u32 n = 0;
    const int centres[3] = {190, 330, 470};
    const int greys[3] = {90, 60, 90};
    for (int i = 0; i < 3; i++)
    {
        const unsigned p = c.Pixel(u32(centres[i]), 150u);
        n += std::abs(R(p) - greys[i]) < 12 && std::abs(G(p) - greys[i]) < 12 && std::abs(B(p) - greys[i]) < 12;
    }
    return n;
}

// Lit bars of a volume row: the eleven bars stand 22 units apart from
// x 300, 16 wide and 30 high, from y 120 (music, green) and y 180 (effects,
// blue).
u32 Bars(const DemoCapture& c, bool music)
{
    u32 n = 0;
    for (int i = 0; i < 11; i++)
    {
        const unsigned p = c.Pixel(u32(300 + 22 * i + 8), music ? 135u : 195u);
        n += music ? (G(p) > 150 && R(p) < 80 && B(p) < 80) : (B(p) > 180 && R(p) < 80);
    }
    return n;
}

// The secrets keyboard: its dark blue (40, 40, 110) over 256 x 180 units
// from (192, 290), sampled on a grid of 384 points.
u32 Keyboard(const DemoCapture& c)
{
    u32 n = 0;
    for (int y = 300; y < 460; y += 10)
    {
        for (int x = 200; x < 440; x += 10)
        {
            const unsigned p = c.Pixel(u32(x), u32(y));
            n += R(p) < 70 && G(p) < 70 && B(p) > 80 && B(p) < 150;
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscFrontEndMenuRunChild, FrontEnd)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlayDrawingCaptures(disc, 1100, "-ini=FRONTEND.INI", kDrawLead);
}

TEST(DemoDiscFrontEndMenuRun, TitleMenuOptionsExtrasTitleMenuAndNewGame)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    std::string error;
    const fs::path disc = ProgramDiscWrite("demofrontmenu",
                                           "0 pad0 err=0 btn= stick=0,0\n"
                                           "290 capture name=fm_title\n"
                                           "300 pad0 btn=START\n302 pad0 btn=\n"
                                           "330 capture name=fm_menu\n"
                                           "340 pad0 btn=DOWN\n342 pad0 btn=\n"
                                           "350 pad0 btn=DOWN\n352 pad0 btn=\n"
                                           "360 pad0 btn=A\n362 pad0 btn=\n"
                                           "390 capture name=fm_options\n"
                                           "400 pad0 btn=LEFT\n402 pad0 btn=\n"
                                           "420 capture name=fm_music\n"
                                           "430 pad0 btn=DOWN\n432 pad0 btn=\n"
                                           "440 pad0 btn=RIGHT\n442 pad0 btn=\n"
                                           "460 capture name=fm_effects\n"
                                           "470 pad0 btn=B\n472 pad0 btn=\n"
                                           "500 capture name=fm_back\n"
                                           "510 pad0 btn=DOWN\n512 pad0 btn=\n"
                                           "520 pad0 btn=A\n522 pad0 btn=\n"
                                           "550 capture name=fm_extras\n"
                                           "560 pad0 btn=A\n562 pad0 btn=\n"
                                           "590 capture name=fm_secrets\n"
                                           "600 pad0 btn=B\n602 pad0 btn=\n"
                                           "630 capture name=fm_extras2\n"
                                           "640 pad0 btn=DOWN\n642 pad0 btn=\n"
                                           "650 pad0 btn=A\n652 pad0 btn=\n"
                                           "680 capture name=fm_gallery\n"
                                           "690 pad0 btn=B\n692 pad0 btn=\n"
                                           "700 pad0 btn=B\n702 pad0 btn=\n"
                                           "730 capture name=fm_back2\n"
                                           "740 pad0 btn=B\n742 pad0 btn=\n"
                                           "770 capture name=fm_title2\n"
                                           "780 pad0 btn=START\n782 pad0 btn=\n"
                                           "810 capture name=fm_menu2\n"
                                           "820 pad0 btn=A\n822 pad0 btn=\n"
                                           "1080 quit\n",
                                           error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscFrontEndMenuRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    enum Shot
    {
        kTitle,
        kMenu,
        kOptions,
        kMusic,
        kEffects,
        kBack,
        kExtras,
        kSecrets,
        kExtras2,
        kGallery,
        kBack2,
        kTitle2,
        kMenu2,
        kShots
    };
    const char* names[kShots] = {"fm_title", "fm_menu",   "fm_options", "fm_music",   "fm_effects",
                                 "fm_back",  "fm_extras", "fm_secrets", "fm_extras2", "fm_gallery",
                                 "fm_back2", "fm_title2", "fm_menu2"};
    DemoCapture c[kShots];
    for (int i = 0; i < kShots; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / (std::string(names[i]) + ".bmp"))) << names[i] << "\n" << shown;
        std::printf("%-10s panels: title %3u, menu %3u, extras %3u; bars: music %2u, effects %2u; keyboard %3u; "
                    "locked thumbnails %u\n",
                    names[i], TitlePanel(c[i]), MenuPanel(c[i]), ExtrasPanel(c[i]), Bars(c[i], true), Bars(c[i], false),
                    Keyboard(c[i]), LockedThumbs(c[i]));
    }
    // Each screen alone: the title, the main menu, the extras menu, the
    // options, the keyboard, the gallery.
    auto only = [&](int i, bool title, bool menu, bool extras, bool options, bool keyboard, bool gallery) {
        EXPECT_EQ(TitlePanel(c[i]) > 200, title) << names[i];
        EXPECT_EQ(MenuPanel(c[i]) > 200, menu) << names[i];
        EXPECT_EQ(ExtrasPanel(c[i]) > 200, extras) << names[i];
        EXPECT_EQ(Bars(c[i], true) + Bars(c[i], false) > 0, options) << names[i];
        EXPECT_EQ(Keyboard(c[i]) > 300, keyboard) << names[i];
        EXPECT_EQ(LockedThumbs(c[i]) == 3, gallery) << names[i];
    };
    for (int i : {kTitle, kTitle2})
    {
        only(i, true, false, false, false, false, false);
    }
    for (int i : {kMenu, kBack, kBack2, kMenu2})
    {
        only(i, false, true, false, false, false, false);
    }
    for (int i : {kOptions, kMusic, kEffects})
    {
        only(i, false, false, false, true, false, false);
    }
    for (int i : {kExtras, kExtras2})
    {
        only(i, false, false, true, false, false, false);
    }
    only(kSecrets, false, false, false, false, true, false);
    only(kGallery, false, false, false, false, false, true);

    // The options show the faders as they are (eight steps of eleven at
    // the start) and each press moves one bar.
    EXPECT_EQ(Bars(c[kOptions], true), 8u);
    EXPECT_EQ(Bars(c[kOptions], false), 8u);
    EXPECT_EQ(Bars(c[kMusic], true), 7u);
    EXPECT_EQ(Bars(c[kMusic], false), 8u);
    EXPECT_EQ(Bars(c[kEffects], true), 7u);
    EXPECT_EQ(Bars(c[kEffects], false), 9u);

    // New game: the menu loop hands DE01 over and the game loads it.
    const size_t end = out.find("END MENU LOOP");
    ASSERT_NE(std::string::npos, end) << shown;
    EXPECT_NE(std::string::npos, out.find("'DE01 SOUNDS'", end)) << shown;
    EXPECT_EQ(ProgramDiscAsserts(disc), "");

    // A failed run keeps its disc and captures to look at.
    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
}
