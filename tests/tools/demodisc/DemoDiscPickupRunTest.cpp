// The whole program collects DE03's two pickups: DE03 booted by its own
// configuration file (-ini=DE03.INI) in a child process on a fresh disc,
// seen from the scene's camera marker beside the walk. The figure is put at
// the hall's start and the pad walks it along +z through the health pickup
// (green, with its pale green glow) and the gallery pickup (magenta). The
// first capture shows both pickups' colours; the second, taken after the
// figure has passed them, shows neither. The log holds the gallery
// pickup's link to its counter, which fires when it is collected, and the
// scene's record has the gallery flag.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "xString.h"
#include "zGlobals.h"
#include "zPickup.h"
#include "zPlayer.h"
#include "zScene.h"
#include "zUIQuorvalians.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_PICKUP_CHILD";

// Scene updates (a retrace each).
constexpr int kPadAt = 20;
constexpr int kPlaceAt = 40;
constexpr int kShotBefore = 56;
constexpr int kWalkAt = 60;
constexpr int kWalkFor = 220;
constexpr int kShotAfter = kWalkAt + kWalkFor + 40;

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

zPickup* Pickup(const char* name)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    return b != nullptr && b->baseType == eBaseTypeQvPickup ? static_cast<zPickup*>(b) : nullptr;
}

void Report(const char* what, zPlayer* player)
{
    const xVec3 pos = player->frame != nullptr ? player->frame->mat.pos : xVec3{};
    std::printf("%s at %d figure %.3f %.3f %.3f", what, sUpdates, double(pos.x), double(pos.y), double(pos.z));
    for (const char* name : {"DE03 PICKUP HEALTH", "DE03 PICKUP GALLERY"})
    {
        const zPickup* p = Pickup(name);
        std::printf(" | %s %d %d", name, p != nullptr ? int(p->state) : -1, p != nullptr ? int(p->available) : -1);
    }
    const Scene* rec = zUIGetSceneByID(xFourCC("DE03"));
    std::printf(" | gallery flag %d\n", rec != nullptr && (rec->flags & SCENEFLAGS_GALLERY) != 0 ? 1 : 0);
}

void StepHook(const char* step)
{
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("DE03"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    DemoSceneHoldMarkerView();
    if (sUpdates == 1)
    {
        // Along the walk (+z) is the stick's left in this view.
        DemoInputScript s;
        s.At(kWalkAt, "pad0 stick=-100,0").At(kWalkAt + kWalkFor, "pad0 stick=0,0");
        s.Set("pickup run");
    }
    zPlayer* player = DemoPlayer();
    if (player == nullptr)
    {
        return;
    }
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(player);
    }
    if (sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(xVec3{0.0f, 0.0f, -10.0f}, 0.0f);
    }
    if (sUpdates > kPlaceAt && sUpdates % 20 == 0)
    {
        Report("trace", player);
    }
    if (sUpdates == kShotBefore || sUpdates == kShotAfter)
    {
        Report("shot", player);
        std::printf("capture %d at update %d\n", sShots++, sUpdates);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

size_t Delivery(const std::string& out, const char* to, const char* event)
{
    const std::string arrow = std::string("---> ") + to + " addr";
    const std::string tail = std::string("[") + event + "]";
    for (size_t at = out.find(arrow); at != std::string::npos; at = out.find(arrow, at + 1))
    {
        const size_t end = out.find('\n', at);
        if (out.substr(at, end - at).find(tail) != std::string::npos)
        {
            return at;
        }
    }
    return std::string::npos;
}

template <class F>
u32 Count(const DemoCapture& c, F is)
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

// The pickups draw at three tenths of their colour over the hall.
bool Greenish(int r, int g, int b)
{
    return g > r + 40 && g > b + 40;
}
bool Magentaish(int r, int g, int b)
{
    return r > g + 40 && b > g + 40;
}
} // namespace

TEST(DemoDiscPickupChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "DE03.INI", kShotAfter + 200, StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscPickup, TheFigureCollectsBothPickupsAndTheirPixelsAreGone)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscpickup");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscPickupChild.*");
    const size_t first = out.find("trace at");
    const std::string shown = first != std::string::npos ? out.substr(first, 8000) : out.substr(0, 6000);
    ASSERT_NE(out.find("capture 1 at update"), std::string::npos) << shown;

    DemoCapture shot[2];
    for (size_t i = 0; i < 2; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    const u32 green0 = Count(shot[0], Greenish), green1 = Count(shot[1], Greenish);
    const u32 magenta0 = Count(shot[0], Magentaish), magenta1 = Count(shot[1], Magentaish);
    std::printf("green %u then %u, magenta %u then %u\n", green0, green1, magenta0, magenta1);
    EXPECT_GT(green0, 150u) << shown;
    EXPECT_GT(magenta0, 100u) << shown;
    EXPECT_LT(green1, 10u) << shown;
    EXPECT_LT(magenta1, 10u) << shown;

    // Both were collected (state 0, off) and the gallery one marked the
    // scene; its link reached the counter.
    EXPECT_NE(out.find("DE03 PICKUP HEALTH 0 1 | DE03 PICKUP GALLERY 0 1 | gallery flag 1\ncapture 1"),
              std::string::npos)
        << shown;
    EXPECT_NE(Delivery(out, "DE03 PICKUP COUNT", "Increment"), std::string::npos) << shown;
    if (!::testing::Test::HasFailure())
    {
        std::error_code ec;
        std::filesystem::remove_all(disc, ec);
    }
    else
    {
        std::printf("captures kept in %s\n", disc.c_str());
    }
}
