// The front end played with the pad alone (-ini=FRONTEND.INI): Start on the
// title opens the main menu; Down twice and A open the options, whose
// volume bars show the faders' eight steps of eleven; Left takes one bar
// off the music and Right on the effects row adds one there; B goes back to
// the main menu, Down and A open the secrets keyboard, B goes back again;
// B on the main menu shows the title, Start the main menu once more, and A
// on its first item, new game, loads DE01. No assertion on the way.

#include "DemoDiscCapture.h"
#include "ProgramDiscRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_FRONT_END_MENU_RUN_CHILD";

int R(unsigned p) { return int(p >> 16); }
int G(unsigned p) { return int(p >> 8 & 0xFF); }
int B(unsigned p) { return int(p & 0xFF); }

// The green (40, 255, 120) of the menu panels' borders.
bool Border(unsigned p) { return R(p) < 100 && G(p) > 200 && B(p) > 80 && B(p) < 170; }

// The title's panel round "PRESS START" (its top border at y 310 to 318)
// and the main menu's (its top border at y 250 to 258), in 640 x 480
// units: the share of border pixels along the middle of that border.
u32 BorderRow(const DemoCapture& c, int y)
{
    u32 n = 0;
    for (int x = 200; x < 440; x++)
    {
        n += Border(c.Pixel(u32(x), u32(y)));
    }
    return n;
}
u32 TitlePanel(const DemoCapture& c) { return BorderRow(c, 314); }
u32 MenuPanel(const DemoCapture& c) { return BorderRow(c, 254); }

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
    const char* disc = std::getenv(kEnv);
    if (!disc)
    {
        GTEST_SKIP();
    }
    ProgramDiscPlay(disc, 1000, "-ini=FRONTEND.INI");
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
                                           "560 pad0 btn=B\n562 pad0 btn=\n"
                                           "590 capture name=fm_back2\n"
                                           "600 pad0 btn=B\n602 pad0 btn=\n"
                                           "630 capture name=fm_title2\n"
                                           "640 pad0 btn=START\n642 pad0 btn=\n"
                                           "670 capture name=fm_menu2\n"
                                           "680 pad0 btn=A\n682 pad0 btn=\n"
                                           "980 quit\n",
                                           error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscFrontEndMenuRunChild.FrontEnd");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;

    const char* names[] = {"fm_title", "fm_menu",  "fm_options", "fm_music", "fm_effects",
                           "fm_back",  "fm_extras", "fm_back2",  "fm_title2", "fm_menu2"};
    constexpr size_t kShots = sizeof(names) / sizeof(names[0]);
    DemoCapture c[kShots];
    for (size_t i = 0; i < kShots; i++)
    {
        ASSERT_TRUE(c[i].Load(disc / (std::string(names[i]) + ".bmp"))) << names[i] << "\n" << shown;
        std::printf("%-10s title panel %3u, menu panel %3u, music bars %2u, effects bars %2u, keyboard %3u\n",
                    names[i], TitlePanel(c[i]), MenuPanel(c[i]), Bars(c[i], true), Bars(c[i], false),
                    Keyboard(c[i]));
    }
    enum
    {
        kTitle,
        kMenu,
        kOptions,
        kMusic,
        kEffects,
        kBack,
        kExtras,
        kBack2,
        kTitle2,
        kMenu2
    };
    // The title and the main menu take turns in the panel's place.
    for (size_t i : {kTitle, kTitle2})
    {
        EXPECT_GT(TitlePanel(c[i]), 200u) << names[i];
        EXPECT_EQ(MenuPanel(c[i]), 0u) << names[i];
    }
    for (size_t i : {kMenu, kBack, kBack2, kMenu2})
    {
        EXPECT_GT(MenuPanel(c[i]), 200u) << names[i];
        EXPECT_EQ(TitlePanel(c[i]), 0u) << names[i];
        EXPECT_EQ(Bars(c[i], true) + Bars(c[i], false), 0u) << names[i];
        EXPECT_LT(Keyboard(c[i]), 40u) << names[i]; // (a few of the menu's own blues)
    }
    // The options show the faders as they are (eight steps of eleven at
    // the start) and each press moves one bar.
    for (size_t i : {kOptions, kMusic, kEffects})
    {
        EXPECT_EQ(MenuPanel(c[i]) + TitlePanel(c[i]), 0u) << names[i];
    }
    EXPECT_EQ(Bars(c[kOptions], true), 8u);
    EXPECT_EQ(Bars(c[kOptions], false), 8u);
    EXPECT_EQ(Bars(c[kMusic], true), 7u);
    EXPECT_EQ(Bars(c[kMusic], false), 8u);
    EXPECT_EQ(Bars(c[kEffects], true), 7u);
    EXPECT_EQ(Bars(c[kEffects], false), 9u);
    // The extras: the keyboard alone.
    EXPECT_GT(Keyboard(c[kExtras]), 300u);
    EXPECT_EQ(MenuPanel(c[kExtras]) + TitlePanel(c[kExtras]), 0u);
    EXPECT_EQ(Bars(c[kExtras], true) + Bars(c[kExtras], false), 0u);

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
