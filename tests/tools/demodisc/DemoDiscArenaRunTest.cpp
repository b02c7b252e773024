// The whole program plays the ball arena MG57, booted by its own
// configuration file (-ini=MG57.INI), in a child process on a fresh disc:
// one human rider (given its pad as the title screen would, its stick left
// alone, so it rolls straight on) against three computer riders. The
// captures show the ready, steady and go pictures in turn, the four ball
// colours moving on the arena, the outermost (cyan) ring falling away in
// the dropping stage and the human's second life icon gone after its
// fall; the event log holds the game's end at its dispatcher once the
// human is out of lives.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zMiniGameMibOnBall.h"
#include "zMiniGameMibOnBallPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_ARENA_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sPrep = -1;
int sFellAt = -1;
int sDropAt = -1;
bool sPlayShot = false;
// The run ends a little after the game's end, at the latest here.
constexpr int kEndAt = 1500;
bool sEnding = false;

// Captures: ready, steady, go, play, play a second later, the ring
// fallen, the life gone (the last two in either order).
enum Shot
{
    kReady,
    kSteady,
    kGo,
    kPlay,
    kPlayLater,
    kRingFallen,
    kLifeGone,
    kShotCount
};
int sShotAt[kShotCount];

void Capture(Shot which)
{
    std::printf("capture %d (%d) at update %d\n", sShots++, (int)which, sUpdates);
    sShotAt[which] = sUpdates;
    gScreenDump = XSCREENDUMP_NATIVE;
}

void ArenaUpdate()
{
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("MG57"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    zMiniGameMibOnBall* game = zMiniGameMibOnBallGet();
    if (game == nullptr || !game->IsReady())
    {
        if (sUpdates == 5)
        {
            std::printf("arena: no ready game\n");
        }
        return;
    }
    zMiniGameMibOnBallPlayer* human = game->Player(0);
    if (sUpdates == 1)
    {
        DemoInputScript s;
        s.Set("arena run");
    }
    if (sUpdates == 2)
    {
        // The title screen's start press: the first rider is the human.
        DemoGivePlayerItsPad(human);
        human->isAI = 0;
    }
    // One capture in the middle of each picture of the start.
    if (game->gameState == zMiniGameBase::GAMESTATE_STAGE_START && game->prepScreenTexIdx != sPrep)
    {
        sPrep = game->prepScreenTexIdx;
        if (sPrep >= 0 && sPrep < 3 && sShotAt[sPrep] == 0)
        {
            sShotAt[sPrep] = -(sUpdates + 20);
        }
    }
    for (int i = kReady; i <= kGo; i++)
    {
        if (sShotAt[i] == -sUpdates)
        {
            Capture(Shot(i));
        }
    }
    if (game->gameState == zMiniGameBase::GAMESTATE_GAME_PLAY && !sPlayShot)
    {
        sPlayShot = true;
        sShotAt[kPlay] = -(sUpdates + 20);
    }
    if (sShotAt[kPlay] == -sUpdates)
    {
        Capture(kPlay);
        sShotAt[kPlayLater] = -(sUpdates + 30);
    }
    else if (sShotAt[kPlayLater] == -sUpdates)
    {
        Capture(kPlayLater);
    }
    if (sDropAt < 0 && game->onionSlice[6].state == ezMGOS_Dropping)
    {
        sDropAt = sUpdates;
        sShotAt[kRingFallen] = -(sUpdates + 30);
    }
    if (sShotAt[kRingFallen] == -sUpdates)
    {
        Capture(kRingFallen);
    }
    if (sFellAt < 0 && human->lives == 1)
    {
        sFellAt = sUpdates;
        std::printf("arena: the human fell at update %d\n", sUpdates);
        sShotAt[kLifeGone] = -(sUpdates + 3);
    }
    if (sShotAt[kLifeGone] == -sUpdates)
    {
        Capture(kLifeGone);
    }
    if (!sEnding && game->gameState == zMiniGameBase::GAMESTATE_GAME_END)
    {
        sEnding = true;
        std::printf("arena: the game ended at update %d\n", sUpdates);
        DemoInputScript s;
        s.At(10, "quit");
        s.Set("arena end");
    }
    if (sUpdates % 30 == 0)
    {
        std::printf("arena %d: state %d lives %d %d %d %d rings %d\n", sUpdates, (int)game->gameState,
                    game->Player(0)->lives, game->Player(1)->lives, game->Player(2)->lives, game->Player(3)->lives,
                    game->activeSlices);
    }
    std::fflush(stdout);
}

// Only the captured frames are drawn: each from kDrawLead updates before
// it (or from the update that sets it, when that is later) up to the
// capture, for what the picture takes from the frames before it.
constexpr int kDrawLead = 4;

bool DrawsNearShot()
{
    for (int i = 0; i < kShotCount; i++)
    {
        if ((sShotAt[i] < 0 && -sShotAt[i] - sUpdates <= kDrawLead) || (sShotAt[i] > 0 && sShotAt[i] == sUpdates))
        {
            return true;
        }
    }
    return false;
}

void ArenaHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        if (sUpdates == 0)
        {
            DemoDraw(false);
        }
        return;
    }
    ArenaUpdate();
    DemoDraw(DrawsNearShot());
}

struct Colour
{
    u32 count = 0;
    double cx = -1.0;
    double cy = -1.0;
};
template <class F>
Colour Find(const DemoCapture& c, F is, double y0 = 0.0, double y1 = 1.0)
{
    Colour out;
    double sx = 0.0;
    double sy = 0.0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                out.count++;
                sx += x;
                sy += y;
            }
        }
    }
    if (out.count != 0)
    {
        out.cx = sx / out.count;
        out.cy = sy / out.count;
    }
    return out;
}

bool Red(int r, int g, int b)
{
    return r > 150 && g < 70 && b < 70;
}
bool Blue(int r, int g, int b)
{
    return b > 150 && r < 70 && g < 100;
}
bool Green(int r, int g, int b)
{
    return g > 130 && r < 70 && b < 80;
}
bool Yellow(int r, int g, int b)
{
    return r > 170 && g > 150 && b < 60;
}
bool Cyan(int r, int g, int b)
{
    return g > 130 && b > 130 && r < 60;
}
bool Orange(int r, int g, int b)
{
    return r > 200 && g > 90 && g < 170 && b < 50;
}
} // namespace

TEST(DemoDiscArenaChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "MG57.INI", 2 * kEndAt + 200, ArenaHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscArena, FourRidersPlayTheDroppingArena)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscarena");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscArenaChild.*");
    const std::string shown = out.size() > 8000 ? out.substr(out.size() - 8000) : out;
    ASSERT_NE(out.find("capture 6 "), std::string::npos) << shown;
    // The captures by what they show, in the order the run took them.
    DemoCapture shot[kShotCount];
    for (int n = 0; n < kShotCount; n++)
    {
        const std::string mark = "capture " + std::to_string(n) + " (";
        const size_t at = out.find(mark);
        ASSERT_NE(at, std::string::npos) << shown;
        const int which = std::atoi(out.c_str() + at + mark.size());
        ASSERT_TRUE(which >= 0 && which < kShotCount) << shown;
        ASSERT_TRUE(shot[which].Load(disc / DemoDumpName(size_t(n)))) << shown;
    }

    // The start's pictures across the top: red, then yellow, then green.
    const double top = 0.2;
    EXPECT_GT(Find(shot[kReady], Red, 0.0, top).count, 2000u) << shown;
    EXPECT_EQ(Find(shot[kReady], Green, 0.0, top).count, 0u);
    EXPECT_GT(Find(shot[kSteady], Yellow, 0.0, top).count, 2000u);
    EXPECT_EQ(Find(shot[kSteady], Red, 0.0, top).count, 0u);
    EXPECT_GT(Find(shot[kGo], Green, 0.0, top).count, 2000u);
    EXPECT_EQ(Find(shot[kGo], Yellow, 0.0, top).count, 0u);
    // In play the picture is gone and the four balls roll.
    EXPECT_EQ(Find(shot[kPlay], Green, 0.0, top).count, 0u);
    bool (*balls[4])(int, int, int) = {Red, Blue, Green, Yellow};
    for (int i = 0; i < 4; i++)
    {
        const Colour a = Find(shot[kPlay], balls[i], top, 1.0);
        const Colour b = Find(shot[kPlayLater], balls[i], top, 1.0);
        std::printf("ball %d: %u at %.0f,%.0f then %u at %.0f,%.0f\n", i, a.count, a.cx, a.cy, b.count, b.cx, b.cy);
        EXPECT_GT(a.count, 30u) << i;
        EXPECT_GT(b.count, 30u) << i;
        EXPECT_GT(std::abs(a.cx - b.cx) + std::abs(a.cy - b.cy), 3.0) << i;
    }
    // The outermost ring falls away.
    const Colour ringBefore = Find(shot[kPlay], Cyan);
    const Colour ringAfter = Find(shot[kRingFallen], Cyan);
    std::printf("ring: %u at %.0f,%.0f then %u at %.0f,%.0f\n", ringBefore.count, ringBefore.cx, ringBefore.cy,
                ringAfter.count, ringAfter.cx, ringAfter.cy);
    EXPECT_GT(ringBefore.count, 5000u);
    EXPECT_LT(ringAfter.count * 2, ringBefore.count);
    // Two life icons at the top left before the fall, one after.
    const Colour livesBefore = Find(shot[kPlay], Orange, 0.0, top);
    const Colour livesAfter = Find(shot[kLifeGone], Orange, 0.0, top);
    std::printf("lives: %u then %u\n", livesBefore.count, livesAfter.count);
    EXPECT_GT(livesBefore.count, 400u);
    EXPECT_NEAR(double(livesAfter.count), livesBefore.count / 2.0, livesBefore.count / 8.0);
    // Out of lives, the human loses and the dispatcher hears the end.
    EXPECT_NE(out.find("---> MG57 DISPATCHER"), std::string::npos) << shown;
    EXPECT_NE(out.find("[MiniGameEnd]"), std::string::npos) << shown;
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
