// The whole program plays defend the base in MG61, booted by its own
// configuration file (-ini=MG61.INI), in a child process on a fresh disc.
// One turret stands before a base of three parts (two hit points); three
// waves of two red cube enemies march from the spawn markers toward it.
// The run aims the turret at the first enemy of the list (as the stick
// would turn it) and presses the fire button (A) every few updates. The
// frames show each enemy's red pixels moving down the screen toward the
// base and vanishing where a yellow shot meets it; between waves the game
// waits with "Wave Completed!!" shown, and after the third wave the green
// "HUD_win" result image fills its place on the screen.

#include "ChildRun.h"
#include "DemoDiscRun.h"
#include "GX.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xMat.h"
#include "xString.h"
#include "zGlobals.h"
#include "zMiniGameDefendTheBase.h"
#include "zMiniGameDefendTheBasePlayer.h"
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
const char* const kChildEnv = "DEMODISC_DEFEND_CHILD";

constexpr int kPadAt = 4;
constexpr int kFireFrom = 120;
constexpr int kFireEvery = 12;
// The win shows near update 690 (an enemy that meets the turret's body
// waits before it goes on), and 3 s later the level takes the player on.
constexpr int kEndAt = 800;
constexpr int kW = 512;
constexpr int kH = 480;

int sUpdates = 0;
int sSceneInits = 0;
bool sInScene = false;

struct Pixels
{
    unsigned n = 0;
    double y = -1.0;
};
template <class F>
Pixels Count(F is)
{
    Pixels p;
    double sy = 0.0;
    for (int y = 0; y < kH; y++)
    {
        for (int x = 0; x < kW; x++)
        {
            u32 argb = 0;
            GXPeekARGB(u16(x), u16(y), &argb);
            if (is(int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)))
            {
                p.n++;
                sy += y;
            }
        }
    }
    p.y = p.n != 0 ? sy / p.n : -1.0;
    return p;
}

// The turret turned to face the first enemy of the list.
void Aim(zMiniGameDefendTheBase* game)
{
    zMiniGameDefendTheBasePlayer* p = game->Player(0);
    const zMiniGameDefendTheBaseEnemy* e = game->GetActiveEnemyList();
    if (p == nullptr || p->frame == nullptr || e == nullptr)
    {
        return;
    }
    xVec3 d = *e->GetPosition();
    d.x -= p->frame->mat.pos.x;
    d.y = 0.0f;
    d.z -= p->frame->mat.pos.z;
    const f32 len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len < 0.01f)
    {
        return;
    }
    xMat4x3& m = p->frame->mat;
    m.at = {d.x / len, 0.0f, d.z / len};
    m.up = {0.0f, 1.0f, 0.0f};
    m.right = {m.at.z, 0.0f, -m.at.x};
}

void StepHook(const char* step)
{
    if (DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        sInScene = globals.sceneCur != nullptr && globals.sceneCur->sceneID == xFourCC("MG61");
        if (!sInScene)
        {
            return;
        }
        if (sUpdates == 1)
        {
            DemoInputScript s;
            for (int at = kFireFrom; at < kEndAt - 40; at += kFireEvery)
            {
                s.At(at, "pad0 btn=A").At(at + 4, "pad0 btn=");
            }
            s.Set("defend run");
        }
        if (sUpdates == kPadAt)
        {
            DemoGivePlayerItsPad(DemoPlayer());
        }
        if (zMiniGameDefendTheBase* game = zMiniGameDefendTheBaseGet())
        {
            Aim(game);
        }
        return;
    }
    if (!sInScene || std::strcmp(step, "zCamEndRender") != 0 || sUpdates < kPadAt)
    {
        return;
    }
    zMiniGameDefendTheBase* game = zMiniGameDefendTheBaseGet();
    zMiniGameDefendTheBasePlayer* p = game != nullptr ? game->Player(0) : nullptr;
    int listed = 0;
    for (auto* e = game != nullptr ? game->GetActiveEnemyList() : nullptr; e != nullptr; e = e->Next())
    {
        listed++;
    }
    const Pixels red = Count([](int r, int g, int b) { return r > 150 && g < 60 && b < 60; });
    const Pixels green = Count([](int r, int g, int b) { return g > 180 && r < 60 && b < 60; });
    const Pixels cyan = Count([](int r, int g, int b) { return g > 180 && b > 180 && r < 90; });
    std::printf("update %d ready %d wave %d waiting %d enemies %d kills %d hp %d max %d done %d result %s "
                "red %u at %.1f green %u cyan %u\n",
                sUpdates, game != nullptr && game->IsReady() ? 1 : 0, game != nullptr ? game->waveNum : -1,
                game != nullptr ? int(game->waitingForWaveDone) : -1, listed, p != nullptr ? p->GetEnemiesKilled() : -1,
                p != nullptr ? p->GetCurrentBaseHP() : -1, p != nullptr ? p->maxBaseHP : -1,
                game != nullptr && game->IsGameDone() ? 1 : 0,
                game != nullptr && game->ResultTexture() != nullptr ? game->ResultTexture() : "-", red.n, red.y,
                green.n, cyan.n);
    std::fflush(stdout);
    if (sUpdates >= kEndAt)
    {
        std::_Exit(0);
    }
}

struct Frame
{
    int f, ready, wave, waiting, enemies, kills, hp, max, done;
    char result[32];
    unsigned red;
    double redY;
    unsigned green, cyan;
};
} // namespace

TEST(DemoDiscDefendChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "MG61.INI", kEndAt + 400, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscDefend, WavesMarchShotsKillAndTheWinShows)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, ": the run is watched through the step hooks");
    const std::filesystem::path disc = FreshRunFolder("demodiscdefend");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscDefendChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const size_t first = out.find("update ");
    const std::string shown = first != std::string::npos ? out.substr(first, 20000) : out.substr(0, 6000);
    std::vector<Frame> s;
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        Frame x{};
        if (std::sscanf(out.c_str() + at,
                        "update %d ready %d wave %d waiting %d enemies %d kills %d hp %d max %d done %d result %31s "
                        "red %u at %lf green %u cyan %u",
                        &x.f, &x.ready, &x.wave, &x.waiting, &x.enemies, &x.kills, &x.hp, &x.max, &x.done, x.result,
                        &x.red, &x.redY, &x.green, &x.cyan) == 14)
        {
            s.push_back(x);
        }
    }
    ASSERT_GE(s.size(), size_t(kEndAt - kPadAt - 20)) << shown;

    // A base of three parts has two hit points, and no enemy reached it.
    for (const Frame& x : s)
    {
        EXPECT_EQ(x.ready, 1) << "update " << x.f;
        EXPECT_EQ(x.max, 2) << "update " << x.f;
        EXPECT_EQ(x.hp, 2) << "update " << x.f;
    }
    // The first wave's pair marches down the screen toward the base
    // before the first shot meets one (from update 60 on: the scene has
    // faded in).
    size_t pair = 0, firstKill = 0;
    for (size_t i = 0; i < s.size(); i++)
    {
        pair = pair == 0 && s[i].f >= 60 && s[i].enemies == 2 ? i : pair;
        firstKill = firstKill == 0 && s[i].kills > 0 ? i : firstKill;
    }
    ASSERT_GT(pair, 0u) << shown;
    ASSERT_GT(firstKill, pair + 10) << shown;
    EXPECT_GT(s[firstKill - 1].redY, s[pair].redY + 10.0) << shown;
    // Each shot that meets an enemy takes its red pixels away.
    int kills = 0, vanished = 0;
    for (size_t i = 1; i + 2 < s.size(); i++)
    {
        if (s[i].kills > s[i - 1].kills)
        {
            kills++;
            vanished += std::min(s[i].red, s[i + 1].red) + 100 < s[i - 1].red ? 1 : 0;
        }
    }
    EXPECT_EQ(kills, 6) << shown;
    EXPECT_GE(vanished, 4) << shown;
    // "Wave Completed!!" (cyan) shows while the game waits between waves,
    // twice, and not otherwise; the green "HUD_win" shows once all is done.
    int pauses = 0;
    for (size_t i = 1; i < s.size(); i++)
    {
        const Frame& x = s[i];
        pauses += x.waiting == 1 && s[i - 1].waiting == 0 ? 1 : 0;
        if (x.waiting == 1 && s[i - 1].waiting == 1)
        {
            EXPECT_GT(x.cyan, 300u) << "update " << x.f;
        }
        if (x.waiting == 0 && s[i - 1].waiting == 0)
        {
            EXPECT_EQ(x.cyan, 0u) << "update " << x.f;
        }
        if (x.done == 0)
        {
            EXPECT_EQ(x.green, 0u) << "update " << x.f;
        }
    }
    EXPECT_EQ(pauses, 2) << shown;
    EXPECT_EQ(s.back().done, 1) << shown;
    EXPECT_STREQ(s.back().result, "HUD_win") << shown;
    EXPECT_GT(s.back().green, 5000u) << shown;
}
