// The whole program plays Rizidarizi in MG60, booted by its own
// configuration file (-ini=MG60.INI), in a child process on a fresh disc:
// the first of the two shooters (given its pad as the title screen would)
// fires cream every few updates at the puff that flies across in front of
// it. The captures show the neutral orange puff, then the puff in the
// shooter's blue growing under fire, and the shots' models in flight.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zMiniGameRizidarizi.h"
#include "zMiniGameRizidariziPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_RIZIDARIZI_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
// Scene updates, a retrace each.
constexpr int kPadAt = 4;
constexpr int kNeutralAt = 72; // the scene has faded in
constexpr int kFireFrom = 80;
constexpr int kFireTo = 300;
constexpr int kEndAt = 380;
// Captures: before the first hit, once the puff is blue, and grown.
bool sNeutralShot = false;
bool sBlueShot = false;
bool sGrownShot = false;

void Capture(const char* what, f32 size)
{
    std::printf("capture %d (%s) at update %d, puff size %.1f\n", sShots++, what, sUpdates, (double)size);
    gScreenDump = XSCREENDUMP_NATIVE;
}

void RizidariziHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("MG60"))
    {
        return;
    }
    zMiniGameRizidarizi* game = zMiniGameRizidariziGet();
    if (game == nullptr || !game->IsReady())
    {
        if (sUpdates == 10)
        {
            std::printf("rizidarizi: no ready game\n");
        }
        return;
    }
    if (sUpdates == 1)
    {
        DemoInputScript s;
        for (int at = kFireFrom; at < kFireTo; at += 12)
        {
            s.At(at, "pad0 btn=A").At(at + 4, "pad0 btn=");
        }
        s.Set("rizidarizi run");
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(game->Player(0));
    }
    const zMiniGameRizidariziPuff* puff = game->GetActivePuffs();
    const f32 size = puff != nullptr ? puff->currentSize : -1.0f;
    const s32 owner = puff != nullptr ? puff->ownerIndex : -2;
    if (!sNeutralShot && sUpdates == kNeutralAt)
    {
        sNeutralShot = true;
        Capture("neutral", size);
    }
    else if (sNeutralShot && !sBlueShot && owner == 0 && size >= 2.0f)
    {
        sBlueShot = true;
        Capture("blue", size);
    }
    else if (sBlueShot && !sGrownShot && owner == 0 && size >= 6.0f)
    {
        sGrownShot = true;
        Capture("grown", size);
    }
    if (sUpdates % 20 == 0)
    {
        std::printf("rizidarizi %d: puff owner %d size %.2f at %.1f,%.1f\n", sUpdates, (int)owner, (double)size,
                    puff != nullptr ? (double)puff->mat.pos.x : 0.0, puff != nullptr ? (double)puff->mat.pos.z : 0.0);
    }
    std::fflush(stdout);
}

u32 Count(const DemoCapture& c, bool (*is)(int, int, int))
{
    u32 n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            n += is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)) ? 1 : 0;
        }
    }
    return n;
}

bool Orange(int r, int g, int b)
{
    return r > 200 && g > 90 && g < 180 && b < 50;
}
bool Blue(int r, int g, int b)
{
    return b > 150 && r < 70 && g < 100;
}
bool Magenta(int r, int g, int b)
{
    return r > 150 && b > 150 && g < 80;
}
} // namespace

TEST(DemoDiscRizidariziChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "MG60.INI", kEndAt + 200, RizidariziHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscRizidarizi, ThePuffGrowsUnderFireAndTheShotsShow)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscrizi");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscRizidariziChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 2 (grown)"), std::string::npos) << shown;
    DemoCapture shot[3];
    for (size_t i = 0; i < 3; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    const u32 orange0 = Count(shot[0], Orange);
    const u32 blue0 = Count(shot[0], Blue);
    const u32 blue1 = Count(shot[1], Blue);
    const u32 blue2 = Count(shot[2], Blue);
    const u32 shots1 = Count(shot[1], Magenta);
    std::printf("orange %u blue %u then %u then %u, shots %u\n", orange0, blue0, blue1, blue2, shots1);
    // The neutral puff is orange; once hit it wears the shooter's blue and
    // grows as the hits go on.
    EXPECT_GT(orange0, 100u);
    EXPECT_EQ(blue0, 0u);
    EXPECT_GT(blue1, 100u);
    EXPECT_GT(blue2, blue1 * 3 / 2);
    // The shots in flight are drawn with their model.
    EXPECT_GT(shots1 + Count(shot[2], Magenta), 20u);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
