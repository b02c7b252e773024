// The disc's screens show what a player must see: each screen is played
// from its configuration file with the pad, captured, and every text it
// must show is found inside its rectangle, in its colour, in front of what
// lies behind it (a question in front of the screen that asks it, every
// line of a box inside the box, credits over their dark panel, not over
// the room or the figure); and the lit statics of a room are drawn in its
// objects' light, not black. One table, one child run per screen, drawing
// only the frames just before its capture.

#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "ProgramDiscRun.h"
#include "PixelChannels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_SCREENS_READ_RUN_CHILD";
constexpr u32 kDrawLead = 6;

using pixel::B;
using pixel::G;
using pixel::R;

// The colours looked for.
bool White(unsigned p)
{
    return R(p) > 240 && G(p) > 240 && B(p) > 240;
}
bool Yellow(unsigned p) // text yellows: (255, 255, 0), (255, 220, 0), (255, 200, 40)
{
    return R(p) > 200 && G(p) > 170 && B(p) < 90;
}
bool Green(unsigned p) // a pure green debug text
{
    return G(p) > 150 && R(p) < 90 && B(p) < 90;
}
bool Checker(unsigned p) // the blue squares of the rooms' checker
{
    return B(p) > 150 && G(p) < 150 && R(p) < 120;
}
bool Black(unsigned p)
{
    return R(p) < 16 && G(p) < 16 && B(p) < 16;
}
// DE04's track texture: tiles of a pale teal and a darker shade of it, in
// the track's light (a lit grey has no teal at all).
bool Teal(unsigned p)
{
    return G(p) > R(p) + 20 && B(p) > R(p) + 20;
}
bool LightTeal(unsigned p)
{
    return Teal(p) && G(p) >= 82;
}
bool DarkTeal(unsigned p)
{
    return Teal(p) && G(p) < 78;
}
// The player figure's orange (255, 140, 0): green well under red, which
// tells it from the edge of a yellow text (202, 169, 0).
bool Figure(unsigned p)
{
    return R(p) > 200 && G(p) > 100 && G(p) < 170 && 10 * G(p) < 7 * R(p) && B(p) < 60;
}

// A rectangle of the 640 x 480 screen (left, top, right, bottom, the last
// two outside) and how many of its pixels are of a colour: at least `min`
// and at most `max`.
struct Check
{
    const char* what;
    int x0, y0, x1, y1;
    bool (*colour)(unsigned);
    u32 min, max;
};

struct Screen
{
    const char* name; // the test's name
    const char* ini;
    const char* script; // the pad's lines; the capture "shot" is added
    unsigned shot;      // the retrace of the capture
    Check checks[4];
};

const Screen kScreens[] = {
    // The change-mission question, its YES and NO in front of the stage
    // bubbles they lie over (the focused NO is yellow, as the glow of the
    // chosen stage's bubble is, which fills far more of the rectangle).
    {"MissionQuestion",
     "MISSION.INI",
     "0 pad0 err=0 btn= stick=0,0\n310 pad0 btn=START\n312 pad0 btn=\n330 pad0 btn=RIGHT\n332 pad0 btn=\n"
     "360 pad0 btn=RIGHT\n362 pad0 btn=\n390 pad0 btn=A\n392 pad0 btn=\n",
     420,
     {{"the question", 120, 180, 520, 210, White, 80, ~0u},
      {"YES over stage 1's bubble", 220, 215, 280, 245, White, 40, ~0u},
      {"NO over stage 2's bubble", 360, 215, 420, 245, Yellow, 40, 400}}},
    // The secrets keyboard's letters on its keys, outside the glow of
    // the focused one (C).
    {"SecretsKeys",
     "EXTRAS.INI",
     "0 pad0 err=0 btn= stick=0,0\n310 pad0 btn=START\n312 pad0 btn=\n330 pad0 btn=RIGHT\n332 pad0 btn=\n"
     "340 pad0 btn=RIGHT\n342 pad0 btn=\n",
     370,
     {{"A and B", 236, 300, 310, 334, White, 25, ~0u},
      {"the row E to I", 216, 326, 420, 360, White, 50, ~0u},
      {"the row V to Z", 216, 400, 420, 434, White, 50, ~0u},
      {"OK and DEL", 236, 424, 404, 456, White, 40, ~0u}}},
    // The test game's timer: a white text over its shadow, not a green one.
    {"MiniGameTimer",
     "MG01.INI",
     "0 pad0 err=0 btn= stick=0,0\n",
     300,
     {{"the time left", 120, 130, 400, 180, White, 60, ~0u}, {"no green text", 0, 0, 640, 480, Green, 0, 0}}},
    // The defend game's stats box: three lines, the last inside the box.
    {"DefendStats",
     "MG61.INI",
     "0 pad0 err=0 btn= stick=0,0\n",
     500,
     {{"Player 1", 40, 30, 220, 52, Yellow, 40, ~0u},
      {"Kills", 40, 52, 220, 74, Yellow, 40, ~0u},
      {"Base HP", 40, 74, 220, 98, Yellow, 40, ~0u},
      {"nothing below the box", 32, 102, 224, 130, Yellow, 0, 0}}},
    // The credits over their panel: neither the room nor the figure
    // shows between them.
    {"Credits",
     "MC01.INI",
     "0 pad0 err=0 btn= stick=0,0\n",
     600,
     {{"the room behind the credits", 70, 0, 570, 480, Checker, 0, 50},
      {"the figure behind the credits", 70, 0, 570, 480, Figure, 0, 0},
      {"the names", 200, 60, 460, 180, White, 200, ~0u}}},
    // DE04's ball track, a lit plane on the floor in front of the camera,
    // in the environment's light for objects, and textured: both shades of
    // its tiles show.
    {"LitTrack",
     "DE04.INI",
     "0 pad0 err=0 btn= stick=0,0\n",
     300,
     {{"black on the track", 220, 380, 420, 470, Black, 0, 0},
      {"the track's light tiles", 220, 380, 420, 470, LightTeal, 2000, ~0u},
      {"the track's dark tiles", 220, 380, 420, 470, DarkTeal, 2000, ~0u}}},
    // The title's subtitle and ticker, white and large enough to read.
    {"TitleTexts",
     "FRONTEND.INI",
     "",
     330,
     {{"the subtitle", 275, 175, 490, 235, White, 300, ~0u}, {"the ticker", 10, 436, 630, 464, White, 200, ~0u}}},
};

void PrintTo(const Screen& s, std::ostream* os)
{
    *os << s.name;
}

void PrintCounts(const DemoCapture& c, const Screen& s, u32* counts)
{
    for (size_t i = 0; i < std::size(s.checks) && s.checks[i].what; i++)
    {
        const Check& k = s.checks[i];
        u32 n = 0;
        for (int y = k.y0; y < k.y1; y++)
        {
            for (int x = k.x0; x < k.x1; x++)
            {
                n += k.colour(c.Pixel(u32(x), u32(y)));
            }
        }
        counts[i] = n;
        std::printf("%s: %s %u pixels\n", s.name, k.what, n);
    }
}
} // namespace

TEST(DemoDiscScreensReadRunChild, Play)
{
    const char* v = std::getenv(kEnv);
    if (!v)
    {
        GTEST_SKIP();
    }
    // "DISC FRAMES INI"
    const std::string value = v;
    const size_t a = value.find(' '), b = value.rfind(' ');
    ASSERT_TRUE(a != std::string::npos && b > a);
    const std::string arg = "-ini=" + value.substr(b + 1);
    ProgramDiscPlayDrawingCaptures(value.substr(0, a).c_str(), unsigned(std::stoul(value.substr(a + 1, b - a - 1))),
                                   arg.c_str(), kDrawLead);
}

class DemoDiscScreensRead : public ::testing::TestWithParam<Screen>
{
};

TEST_P(DemoDiscScreensRead, WhatItMustShowShowsInItsPlaceInFrontOfWhatLiesBehind)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    if (std::getenv(kEnv))
    {
        GTEST_SKIP();
    }
    const Screen& s = GetParam();
    std::string error;
    const std::string script = std::string(s.script) + std::to_string(s.shot) + " capture name=shot\n";
    const fs::path disc = ProgramDiscWrite("demoscreens", script, error);
    ASSERT_FALSE(disc.empty()) << error;
    const std::string out = RunTestChild(kEnv, disc.string() + " " + std::to_string(s.shot + 2) + " " + s.ini,
                                         "DemoDiscScreensReadRunChild.Play");
    const std::string shown = out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    DemoCapture c;
    ASSERT_TRUE(c.Load(disc / "shot.bmp")) << shown;
    ASSERT_GE(c.width, 640u);
    ASSERT_GE(c.height, 480u);
    u32 counts[std::size(s.checks)] = {};
    PrintCounts(c, s, counts);
    for (size_t i = 0; i < std::size(s.checks) && s.checks[i].what; i++)
    {
        EXPECT_GE(counts[i], s.checks[i].min) << s.checks[i].what;
        EXPECT_LE(counts[i], s.checks[i].max) << s.checks[i].what;
    }
    if (!HasFailure())
    {
        std::error_code ec;
        fs::remove_all(disc, ec);
    }
    else
    {
        std::printf("capture kept in %s\n", disc.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(, DemoDiscScreensRead, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });
