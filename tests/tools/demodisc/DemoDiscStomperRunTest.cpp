// The whole program plays the grape stomper in MG62, booted by its own
// configuration file (-ini=MG62.INI) with the PLY4 player package, in a
// child process on a fresh disc. One stomper mashes the action button (A,
// press and release: the mash checker) through the 4 s of play: each stomp
// throws a blue juice splash by its feet and counts. The result screen
// then counts the score up, painting a splat decal from a spitter for the
// points as they count, and ends with the result image (green "HUD_win"
// for 20 points or more, red "HUD_lose" below).

#include "ChildRun.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xString.h"
#include "zGlobals.h"
#include "zMiniGameGrapeStomper.h"
#include "zMiniGameGrapeStomperPlayer.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEMODISC_STOMPER_CHILD";

// Scene updates, a retrace each.
constexpr int kPadAt = 4;
constexpr int kMashFrom = 40;
constexpr int kMashEvery = 8;
constexpr int kEndAt = 1760;
constexpr int kW = 512;
constexpr int kH = 480;
// The game's state once the result image shows; of those frames only the
// last is looked at, drawn from a few updates before.
constexpr int kGameEndState = 4;
constexpr int kDrawLead = 8;

int sUpdates = 0;
int sSceneInits = 0;
bool sInScene = false;

template <class F>
unsigned Count(int x0, int y0, int x1, int y1, F is)
{
    unsigned n = 0;
    const int xs = std::max(0, x0), xe = std::min(kW, x1), ye = std::min(kH, y1);
    for (int y = std::max(0, y0); y < ye; y++)
    {
        for (int x = xs; x < xe; x++)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            n += is(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)) ? 1 : 0;
        }
    }
    return n;
}

void StepHook(const char* step)
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false); // not the loading frames
    }
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        sInScene = globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("MG62");
        if (!sInScene)
        {
            return;
        }
        // Every frame of the game is counted up to the result image.
        const zMiniGameGrapeStomper* game = zMiniGameGrapeStomperGet();
        DemoDraw(game == nullptr || int(game->gameState) != kGameEndState || sUpdates >= kEndAt - kDrawLead);
        if (sUpdates == 1)
        {
            DemoInputScript s;
            for (int at = kMashFrom; at < 800; at += kMashEvery)
            {
                s.At(at, "pad0 btn=A").At(at + 4, "pad0 btn=");
            }
            s.Set("stomper run");
        }
        if (sUpdates == kPadAt)
        {
            DemoGivePlayerItsPad(DemoPlayer());
        }
        return;
    }
    if (!sInScene || std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kPadAt)
    {
        return;
    }
    zMiniGameGrapeStomper* game = zMiniGameGrapeStomperGet();
    const ResultScreen* rs = game != nullptr ? game->rScreen : nullptr;
    const unsigned blue = Count(0, 0, kW, kH, [](int r, int g, int b) { return b > 150 && r < 60 && g < 140; });
    // The splat textures' brown.
    const unsigned splat =
        Count(0, 0, kW, kH, [](int r, int g, int b) { return r > 110 && r < 190 && g > 40 && g < 100 && b < 50; });
    const unsigned green = Count(0, 0, kW, kH, [](int r, int g, int b) { return g > 180 && r < 60 && b < 60; });
    std::printf("update %d ready %d state %d timer %.2f score %d shown %d splats %d screen %d done %d result %s "
                "blue %u splat %u green %u\n",
                sUpdates, game != nullptr && game->ready ? 1 : 0, game != nullptr ? int(game->gameState) : -1,
                game != nullptr ? double(game->timer) : -1.0, game != nullptr ? game->Score(0) : -1,
                rs != nullptr ? rs->dispScores[0] : -1, rs != nullptr ? rs->splatsPainted : -1,
                rs != nullptr && rs->IsDone() ? 1 : 0, game != nullptr && game->IsGameDone() ? 1 : 0,
                game != nullptr && game->ResultTexture() != nullptr ? game->ResultTexture() : "-", blue, splat, green);
    std::fflush(stdout);
    if (sUpdates >= kEndAt)
    {
        std::_Exit(0);
    }
}

struct Frame
{
    int f, ready, state;
    double timer;
    int score, shown, splats, screen, done;
    char result[32];
    unsigned blue, splat, green;
};
} // namespace

TEST(DemoDiscStomperChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "MG62.INI", kEndAt + 400, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscStomper, MashingStompsSplashesAndTheCountUpSplats)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is watched through the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscstomper");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscStomperChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("update ");
    const std::string shown = first != std::string::npos ? out.substr(first, 20000) : out.substr(0, 6000);
    std::vector<Frame> s;
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        Frame x{};
        if (std::sscanf(out.c_str() + at,
                        "update %d ready %d state %d timer %lf score %d shown %d splats %d screen %d done %d "
                        "result %31s blue %u splat %u green %u",
                        &x.f, &x.ready, &x.state, &x.timer, &x.score, &x.shown, &x.splats, &x.screen, &x.done, x.result,
                        &x.blue, &x.splat, &x.green) == 13)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), size_t(kEndAt - kPadAt - 20)) << shown;
    const int kPlay = 2, kStageEnd = 3, kGameEnd = kGameEndState;
    // Play: each stomp counts, and juice splashes (blue) by the feet.
    int stompsWithSplash = 0, stomps = 0, finalScore = 0;
    for (size_t i = 1; i < s.size(); i++)
    {
        const Frame& x = s[i];
        EXPECT_EQ(x.ready, 1) << "update " << x.f;
        if (x.state != kPlay)
        {
            continue;
        }
        if (x.score > s[i - 1].score)
        {
            stomps++;
            bool splashed = false;
            for (size_t j = i; j < s.size() && j < i + 8; j++)
            {
                splashed = splashed || s[j].blue > 50;
            }
            stompsWithSplash += splashed ? 1 : 0;
        }
        finalScore = x.score;
    }
    EXPECT_GE(finalScore, 20) << shown; // 5 points a second of 4 s wins
    EXPECT_GE(stomps, 20) << shown;
    EXPECT_GE(stompsWithSplash, stomps - 2) << shown;
    // The count-up: the shown score climbs to the score with one splat for
    // each point, and the splat decals' pixels pile up while it counts.
    unsigned splatsShown = 0;
    int shownScore = -1;
    for (const Frame& x : s)
    {
        if (x.state < kStageEnd)
        {
            EXPECT_EQ(x.shown, 0) << "update " << x.f;
            EXPECT_EQ(x.splat, 0u) << "update " << x.f;
        }
        if (x.state == kStageEnd)
        {
            EXPECT_GE(x.shown, shownScore) << "update " << x.f;
            EXPECT_EQ(x.splats, x.shown) << "update " << x.f;
            EXPECT_GE(x.splat + 50, splatsShown) << "update " << x.f;
            shownScore = x.shown;
            splatsShown = std::max(splatsShown, x.splat);
        }
    }
    EXPECT_EQ(shownScore, finalScore) << shown;
    EXPECT_GT(splatsShown, 500u) << shown;
    // Then the result: the green win image.
    ASSERT_EQ(s.back().state, kGameEnd) << shown;
    EXPECT_EQ(s.back().done, 1) << shown;
    EXPECT_STREQ(s.back().result, "HUD_win") << shown;
    EXPECT_GT(s.back().green, 5000u) << shown;
}
