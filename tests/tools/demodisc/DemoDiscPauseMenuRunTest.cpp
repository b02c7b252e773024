// The pause menu of DE01 after the roads that leave it: a closed menu
// takes no input and draws nothing, and Start resumes from any pause
// screen. Each run starts at the front end's title (Start, then A on NEW
// GAME) and pauses in DE01; each row walks one road back to play (the
// quit question declined and RESUME chosen; the save screen left with B,
// B again on the pause menu it returns to, and Start); then, in play, B
// and A change nothing on screen, a new pause opens with the gold on
// RESUME alone, and Start plays on.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscDrawCaptures.h"
#include "ProgramDiscRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_PAUSE_MENU_RUN_CHILD";

// The run draws only the frames it captures, each from this many retraces
// (an update each) before.
constexpr u32 kDrawLead = 6;

// A rectangle of the menu data's 640 x 480 units.
struct Box
{
    int x, y, w, h;
};

// The screen titles (PAUSED, SAVE GAME: above the figure in play, whose
// orange shares the gold's hue) and the pause items.
constexpr Box kTitle{170, 100, 300, 80};
constexpr Box kResume{170, 260, 300, 40}, kQuit{170, 310, 300, 40}, kSave{170, 360, 300, 40};

// The titles' and the selected items' gold.
bool Gold(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 220 && g > 165 && g < 235 && b < 100;
}

u32 CountGold(const DemoCapture& c, const Box& r)
{
    u32 n = 0;
    for (int y = r.y; y < r.y + r.h; y++)
    {
        for (int x = r.x; x < r.x + r.w; x++)
        {
            n += Gold(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}

// The title: Start shows the main menu, A on NEW GAME starts DE01 (up
// before retrace 300).
constexpr const char* kNewGame = "0 pad0 err=0 btn= stick=0,0\n"
                                 "200 pad0 btn=START\n204 pad0 btn=\n"
                                 "240 pad0 btn=A\n244 pad0 btn=\n";

// The road of a row starts in play and ends in play by retrace 840, where
// the common part of the script takes over.
struct Road
{
    const char* name;
    const char* script;
};

const Road kRoads[] = {
    {"quit declined, then RESUME", "600 pad0 btn=START\n602 pad0 btn=\n"
                                   "640 pad0 btn=DOWN\n642 pad0 btn=\n"
                                   "660 pad0 btn=A\n662 pad0 btn=\n"
                                   "700 pad0 btn=A\n702 pad0 btn=\n"
                                   "730 pad0 btn=UP\n732 pad0 btn=\n"
                                   "750 pad0 btn=A\n752 pad0 btn=\n"},
    {"save screen left with B B, then Start", "600 pad0 btn=START\n602 pad0 btn=\n"
                                              "640 pad0 btn=DOWN\n642 pad0 btn=\n"
                                              "660 pad0 btn=DOWN\n662 pad0 btn=\n"
                                              "680 pad0 btn=A\n682 pad0 btn=\n"
                                              "760 pad0 btn=B\n762 pad0 btn=\n"
                                              "780 pad0 btn=B\n782 pad0 btn=\n"
                                              "800 pad0 btn=START\n802 pad0 btn=\n"},
};

// In play: B, then A, each captured after; a new pause; Start again.
constexpr const char* kInPlay = "840 capture name=play\n"
                                "850 pad0 btn=B\n852 pad0 btn=\n"
                                "880 capture name=b\n"
                                "890 pad0 btn=A\n892 pad0 btn=\n"
                                "930 capture name=a\n"
                                "940 pad0 btn=START\n942 pad0 btn=\n"
                                "980 capture name=again\n"
                                "1000 pad0 btn=START\n1002 pad0 btn=\n"
                                "1040 capture name=resumed\n"
                                "1050 quit\n";
} // namespace

TEST(DemoDiscPauseMenuRunChild, Level)
{
    CHILD_RUN_FOLDER(disc, kEnv);
    ProgramDiscPlayDrawingCaptures(disc, 1100, "-ini=FRONTEND.INI", kDrawLead);
}

TEST(DemoDiscPauseMenuRun, AClosedMenuTakesNothingAndStartResumesFromEveryPauseScreen)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "development configurations only";
#endif
    for (const Road& road : kRoads)
    {
        SCOPED_TRACE(road.name);
        const std::string script = std::string(kNewGame) + road.script + kInPlay;
        std::string error;
        const fs::path disc = ProgramDiscWrite("demopausemenu", script, error);
        ASSERT_FALSE(disc.empty()) << error;
        const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscPauseMenuRunChild.Level");
        const std::string shown = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
        EXPECT_EQ(ProgramDiscAsserts(disc), "");

        DemoCapture play, b, a, again, resumed;
        ASSERT_TRUE(play.Load(disc / "play.bmp")) << shown;
        ASSERT_TRUE(b.Load(disc / "b.bmp")) << shown;
        ASSERT_TRUE(a.Load(disc / "a.bmp")) << shown;
        ASSERT_TRUE(again.Load(disc / "again.bmp")) << shown;
        ASSERT_TRUE(resumed.Load(disc / "resumed.bmp")) << shown;

        // Back in play, and B and A in play open no screen: neither the
        // pause title nor the save screen's shows.
        for (const auto& [name, c] : {std::pair{"play", &play}, std::pair{"b", &b}, std::pair{"a", &a}})
        {
            EXPECT_LT(CountGold(*c, kTitle), 20u) << name;
        }
        // The next pause shows its title with the gold on RESUME alone.
        EXPECT_GT(CountGold(again, kTitle), 200u);
        EXPECT_GT(CountGold(again, kResume), 100u);
        EXPECT_LT(CountGold(again, kQuit), 10u);
        EXPECT_LT(CountGold(again, kSave), 10u);
        // And Start on it plays on.
        EXPECT_LT(CountGold(resumed, kTitle), 20u);

        // A failed run keeps its disc and captures to look at.
        if (!::testing::Test::HasFailure())
        {
            std::error_code ec;
            fs::remove_all(disc, ec);
        }
    }
}
