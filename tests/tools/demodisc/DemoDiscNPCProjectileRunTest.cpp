// The whole program fires NPC projectiles in NP01, booted by its own
// configuration file (-ini=NP01.INI), in a child process on a fresh disc.
// The development buttons under "NPC OLD|debug|Projectiles|" are pressed
// from the step hook. First a grub is fired from the chef at the player
// standing at its start and frozen in flight: its ice block's pale blue
// falls to the floor, shrinks as it melts once its lifetime (shortened to
// 1.5 s for the run) is over, and is gone. Then a force field is claimed
// round the figure, weakened and destroyed: its pixels round the figure
// change between the captures, its break throws sparks and arcs over the
// figure, and all is gone once it is freed. Then a grub, and once its
// smoke trail has faded a tracking grub: the captures show the grub's green
// body and trail travelling from the chef towards the player, growing as it
// nears the camera behind the player, the green trail stretching back
// towards the chef, the hit explosion's yellow at the grub's splat, then the
// tracking grub's blue and its yellow trail flying at the knocked-down
// figure, and neither grub once both have splatted.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xDebugTweak.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zNPCProjectileFrozen.h"
#include "zNPCProjectileGrub.h"
#include "xModel.h"
#include "xSurface.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_NPCPROJ_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;
int sGrubGoneAt = -1;
int sTrackingGoneAt = -1;

constexpr int kPadAt = 20;
constexpr int kFreezeFireAt = 60;
constexpr int kFreezeAt = 80;
constexpr int kShieldAt = 340;
constexpr int kWeakenAt = 370;
constexpr int kDestroyAt = 392;
constexpr int kGrubAt = 600;
constexpr int kTrackingAt = 840;
constexpr int kEnd = 1080;
// Captures: the frozen block just frozen (pale under its burst of snow),
// on the floor, melting, gone (and no shield yet); the shield twice, its
// break, and everything gone after it is freed; the grub in flight three
// times and two updates after its splat; the tracking grub in flight three
// times, and once both are gone.
const int kShots[] = {kFreezeAt + 4,    kFreezeAt + 50,   kFreezeAt + 90 + 110, kShieldAt - 4,
                      kShieldAt + 20,   kShieldAt + 40,   kDestroyAt + 6,       kGrubAt - 10,
                      kGrubAt + 40,     kGrubAt + 64,     kGrubAt + 88,         -1,
                      kTrackingAt + 60, kTrackingAt + 74, kTrackingAt + 88,     kEnd - 20};
constexpr int kShotCount = int(sizeof(kShots) / sizeof(kShots[0]));
constexpr int kBreakShot = 6;
constexpr int kFreedShot = 7;
constexpr int kGrubShot = 8;
constexpr int kSplatShot = 11;
constexpr int kTrackingShot = 12;
constexpr int kEndShot = 15;
// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

// Only the captured frames are drawn, each from a few updates before it.
// The splat's capture follows the grub's end, whenever that comes: drawing
// stays on from the capture before it until it is taken.
bool DrawnUpdate(int update)
{
    for (int at : kShots)
    {
        if (at >= 0 && update >= at - kShotLead && update <= at)
        {
            return true;
        }
    }
    return sShots == kSplatShot;
}

void Press(const char* name)
{
#ifdef X_DEBUG
    const tweak_info* ti = xDebugGetTweak(name);
    if (ti != nullptr && ti->cb != nullptr && ti->cb->on_select != nullptr)
    {
        ti->cb->on_select(*ti);
        std::printf("pressed %s at update %d\n", name, sUpdates);
    }
    else
    {
        std::printf("no button %s\n", name);
    }
#else
    (void)name;
#endif
}

template <class T>
bool AnyLive()
{
    auto* sys = T::PeekSystem();
    if (sys == nullptr)
    {
        return false;
    }
    for (s32 i = 0; i <= sys->endIndex; i++)
    {
        if (sys->At(i).IsActive())
        {
            return true;
        }
    }
    return false;
}

void Hook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("NP01"))
    {
        return;
    }
    DemoDraw(DrawnUpdate(sUpdates));
    if (sUpdates == kPadAt)
    {
        DemoGivePlayerItsPad(DemoPlayer());
    }
    if (sUpdates == kShieldAt)
    {
        Press("NPC OLD|debug|Force Field|Claim");
    }
    if (sUpdates == kWeakenAt)
    {
        Press("NPC OLD|debug|Force Field|Weaken");
    }
    if (sUpdates == kDestroyAt)
    {
        Press("NPC OLD|debug|Force Field|Destroy");
    }
    if (sUpdates == kGrubAt)
    {
        Press("NPC OLD|debug|Projectiles|Fire Grub");
    }
    if (sUpdates == kTrackingAt)
    {
        Press("NPC OLD|debug|Projectiles|Fire Tracking Grub");
    }
    if (sUpdates == kFreezeFireAt)
    {
        FROZEN_LIFETIME = 1.5f;
        Press("NPC OLD|debug|Projectiles|Fire Grub");
    }
    if (sUpdates == kFreezeAt)
    {
        Press("NPC OLD|debug|Projectiles|Freeze Grubs");
        std::printf("frozen blocks live %d\n", frozenManager.LiveCount());
    }
    if (sUpdates > kFreezeAt && frozenManager.Created() && frozenManager.LiveCount() > 0)
    {
        const zNPCProjectileFrozen* b = frozenManager.Block(0);
        if (sUpdates % 20 == 0 && b->model != nullptr)
        {
            std::printf("block at update %d: y %.2f melting %d active %d\n", sUpdates, b->model->Mat[0].pos.y,
                        b->melting, b->active);
        }
    }
    if (sUpdates == kGrubAt + 10 || sUpdates == kTrackingAt + 10)
    {
        // The grubs' bodies (and the tracking grub's wings) scroll on the
        // scene's grub surfaces.
        auto type = [](const xModelInstance* m) {
            return m != nullptr && m->Surf != nullptr ? int(m->Surf->type) : -1;
        };
        if (sUpdates == kGrubAt + 10 && zNPCProjectileGrub::PeekSystem() != nullptr)
        {
            const zNPCProjectileGrub& g = zNPCProjectileGrub::PeekSystem()->At(0);
            std::printf("grub surface type %d, hit goo %s\n", type(g.bugModel), g.hitGoo != nullptr ? "found" : "none");
        }
        if (sUpdates == kTrackingAt + 10 && zNPCProjectileTrackingGrub::PeekSystem() != nullptr)
        {
            const zNPCProjectileTrackingGrub& t = zNPCProjectileTrackingGrub::PeekSystem()->At(0);
            std::printf("tracking grub surface types %d %d, hit goo %s\n", type(t.bugModel), type(t.wingModel),
                        t.hitGoo != nullptr ? "found" : "none");
        }
    }
    if (sUpdates > kGrubAt && sGrubGoneAt < 0 && !AnyLive<zNPCProjectileGrub>())
    {
        sGrubGoneAt = sUpdates;
        std::printf("grub gone at update %d\n", sUpdates);
    }
    if (sUpdates > kTrackingAt && sTrackingGoneAt < 0 && !AnyLive<zNPCProjectileTrackingGrub>())
    {
        sTrackingGoneAt = sUpdates;
        std::printf("tracking grub gone at update %d\n", sUpdates);
    }
    for (int i = 0; i < kShotCount; i++)
    {
        const int at = i == kSplatShot ? (sGrubGoneAt < 0 ? -1 : sGrubGoneAt + 2) : kShots[i];
        if (sUpdates == at && sShots == i)
        {
            std::printf("capture %d at update %d\n", sShots++, sUpdates);
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

struct Colour
{
    u32 count = 0;
    double cx = -1.0;
    double cy = -1.0;
    u32 top = 0; // the highest and lowest rows the colour reaches
    u32 bottom = 0;
};
template <class F>
Colour Find(const DemoCapture& c, F is)
{
    Colour out;
    double sx = 0.0, sy = 0.0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            if (is(int(p >> 16), int(p >> 8 & 0xFF), int(p & 0xFF)))
            {
                if (out.count == 0)
                {
                    out.top = y;
                }
                out.bottom = y;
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
bool GrubGreen(int r, int g, int b)
{
    return g > 120 && r < g / 3 && b < g / 3;
}
bool TrackingBlue(int r, int g, int b)
{
    return b > 150 && g > b / 2 && g < b && r < 60;
}
bool IceBlue(int r, int g, int b)
{
    return b > 150 && g > 130 && r > 70 && r < g - 20 && g < b;
}
// The block just frozen, seen through its burst of snow: a pale cyan.
bool VeiledIce(int r, int g, int b)
{
    return IceBlue(r, g, b) || (b > 200 && r > 150 && b > r + 15 && g > r && b >= g);
}
bool Yellow(int r, int g, int b)
{
    return r > 150 && g > 150 && b < 60;
}
// The tracking grub's smoke: a dull yellow laid over the grey floor.
bool TrailYellow(int r, int g, int b)
{
    return r > 140 && g > 140 && std::abs(r - g) < 20 && b < r - 50 && !Yellow(r, g, b);
}
// The shield's break over the orange figure: its additive blue sparks and
// white arcs turn the figure's pixels pale.
bool PaleOnFigure(int r, int g, int b)
{
    return r > 200 && g > 150 && b > 120 && !(r > 240 && g > 240 && b > 240);
}
// The hit explosion seen through the hit player's damage smoke: yellow
// paled towards white, red and green alike and well above blue.
bool VeiledYellow(int r, int g, int b)
{
    return Yellow(r, g, b) || (r > 200 && g > 200 && std::abs(r - g) < 16 && r > b + 50);
}

// Pixels that differ between two captures by more than a little in any
// channel.
u32 Changed(const DemoCapture& a, const DemoCapture& b)
{
    u32 n = 0;
    for (u32 y = 0; y < a.height && y < b.height; y++)
    {
        for (u32 x = 0; x < a.width && x < b.width; x++)
        {
            const unsigned p = a.Pixel(x, y), q = b.Pixel(x, y);
            for (int sh : {0, 8, 16})
            {
                if (std::abs(int(p >> sh & 0xFF) - int(q >> sh & 0xFF)) > 24)
                {
                    n++;
                    break;
                }
            }
        }
    }
    return n;
}

int UpdateOf(const std::string& out, const char* what)
{
    const size_t at = out.find(what);
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + std::strlen(what));
}
} // namespace

TEST(DemoDiscNPCProjectileChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "NP01.INI", kEnd + 200, Hook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscNPCProjectile, AGrubFliesFromTheChefToThePlayerAndSplats)
{
#ifndef X_DEBUG
    GTEST_SKIP() << "the buttons are development builds' only";
#endif
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    const std::filesystem::path disc = FreshRunFolder("demodiscnpcproj");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscNPCProjectileChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("pressed NPC OLD|debug|Projectiles|Fire Grub"), std::string::npos) << shown;
    ASSERT_NE(out.find("pressed NPC OLD|debug|Projectiles|Fire Tracking Grub"), std::string::npos) << shown;
    ASSERT_NE(out.find("capture 15 at update"), std::string::npos) << shown;
    EXPECT_NE(out.find("grub surface type 2, hit goo found"), std::string::npos) << shown;
    EXPECT_NE(out.find("tracking grub surface types 2 2, hit goo found"), std::string::npos) << shown;
    for (const char* b : {"Claim", "Weaken", "Destroy"})
    {
        EXPECT_NE(out.find(std::string("pressed NPC OLD|debug|Force Field|") + b), std::string::npos) << b;
    }

    DemoCapture shot[kShotCount];
    Colour green[kShotCount], blue[kShotCount], yellow[kShotCount], ice[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(size_t(i)))) << shown;
        green[i] = Find(shot[i], GrubGreen);
        blue[i] = Find(shot[i], TrackingBlue);
        yellow[i] = Find(shot[i], Yellow);
        ice[i] = i == 0 ? Find(shot[i], VeiledIce) : Find(shot[i], IceBlue);
        std::printf("capture %d: green %u at %.0f,%.0f blue %u at %.0f,%.0f yellow %u ice %u at %.0f,%.0f\n", i,
                    green[i].count, green[i].cx, green[i].cy, blue[i].count, blue[i].cx, blue[i].cy, yellow[i].count,
                    ice[i].count, ice[i].cx, ice[i].cy);
    }
    // The frozen block: there once frozen, lower on the picture once it
    // has fallen, smaller while it melts, then gone.
    EXPECT_NE(out.find("frozen blocks live 1"), std::string::npos) << shown;
    EXPECT_GT(ice[0].count, 30u);
    EXPECT_GT(ice[1].count, 30u);
    EXPECT_GT(ice[1].cy, ice[0].cy + 5.0);
    EXPECT_GT(ice[2].count, 0u);
    EXPECT_LT(ice[2].count * 2, ice[1].count);
    EXPECT_EQ(ice[3].count, 0u);
    EXPECT_EQ(green[3].count, 0u);

    // The shield round the figure: its additive glow turns the orange
    // figure yellow where it lies over it (over the grey floor it adds
    // no yellow), its ripples and scrolling energy change the
    // picture between captures. Its break throws blue sparks and white arcs
    // over the figure, and once destroyed and freed it is gone.
    const u32 rippled = Changed(shot[4], shot[5]);
    const u32 broken = Find(shot[kBreakShot], PaleOnFigure).count;
    std::printf("shield: lit %u, %u, %u; %u changed between its captures; break %u pale (before %u, after %u)\n",
                yellow[3].count, yellow[4].count, yellow[5].count, rippled, broken, Find(shot[3], PaleOnFigure).count,
                Find(shot[kFreedShot], PaleOnFigure).count);
    EXPECT_EQ(yellow[3].count, 0u);
    EXPECT_GT(yellow[4].count, 50u);
    EXPECT_GT(yellow[5].count, 50u);
    EXPECT_GT(rippled, 30u);
    EXPECT_GT(broken, 10u);
    EXPECT_EQ(Find(shot[3], PaleOnFigure).count, 0u);
    EXPECT_EQ(Find(shot[kFreedShot], PaleOnFigure).count, 0u);
    EXPECT_EQ(yellow[kFreedShot].count, 0u);

    // The grub splats on the player about 9 units away at 5 a second; the
    // tracking grub, fired later and a little faster, after it.
    const int gone = UpdateOf(out, "grub gone at update ");
    const int trackingGone = UpdateOf(out, "tracking grub gone at update ");
    EXPECT_GT(gone, kGrubAt + 88) << shown;
    EXPECT_LT(gone, kGrubAt + 140) << shown;
    EXPECT_GT(trackingGone, kTrackingAt + 88) << shown;
    EXPECT_LT(trackingGone, kEnd - 20) << shown;
    // In flight both show and move on the picture; the grub grows as it
    // comes at the view. (The tracking grub flies at the figure the grub
    // knocked down, seen from the camera behind it.)
    for (const Colour* c : {green + kGrubShot, blue + kTrackingShot})
    {
        EXPECT_GT(c[0].count, 4u);
        EXPECT_GT(c[1].count, 4u);
        EXPECT_GT(c[2].count, 4u);
        EXPECT_GT(std::abs(c[2].cy - c[0].cy) + std::abs(c[2].cx - c[0].cx), 10.0);
    }
    EXPECT_GT(green[kGrubShot + 1].count, green[kGrubShot].count);
    EXPECT_GT(green[kGrubShot + 2].count, green[kGrubShot + 1].count);
    // The grub's green smoke trail stretches back from it towards the chef
    // and lengthens as it flies; the tracking grub trails a dull yellow.
    const Colour* g = green + kGrubShot;
    std::printf("grub trail rows: %u-%u, %u-%u, %u-%u\n", g[0].top, g[0].bottom, g[1].top, g[1].bottom, g[2].top,
                g[2].bottom);
    EXPECT_GT(g[1].bottom - g[1].top, 25u);
    EXPECT_GT(g[2].bottom - g[2].top, g[0].bottom - g[0].top + 30u);
    EXPECT_LT(std::abs(int(g[2].top) - int(g[0].top)), 12) << "the trail's far end stays near the chef";
    const Colour ty[3] = {Find(shot[kTrackingShot], TrailYellow), Find(shot[kTrackingShot + 1], TrailYellow),
                          Find(shot[kTrackingShot + 2], TrailYellow)};
    std::printf("tracking trail: %u, %u, %u; before it %u\n", ty[0].count, ty[1].count, ty[2].count,
                Find(shot[kFreedShot], TrailYellow).count);
    EXPECT_EQ(Find(shot[kFreedShot], TrailYellow).count, 0u);
    EXPECT_GT(ty[1].count, 20u);
    EXPECT_GT(ty[2].count, ty[0].count);
    // The splat: the hit explosion's yellow there, far more than before
    // it (where the green trail over the red chef and the lit edge of the
    // orange figure give a few pixels of yellow); the trail's green fades
    // afterwards.
    const u32 splatYellow = Find(shot[kSplatShot], VeiledYellow).count,
              beforeYellow = Find(shot[kSplatShot - 1], VeiledYellow).count;
    std::printf("splat yellow: %u, before it %u\n", splatYellow, beforeYellow);
    EXPECT_GT(splatYellow, beforeYellow + 20u);
    EXPECT_LT(beforeYellow, 60u);
    // Both gone, and the grub's trail with them.
    EXPECT_EQ(green[kTrackingShot].count, 0u);
    EXPECT_EQ(green[kEndShot].count, 0u);
    EXPECT_EQ(blue[kEndShot].count, 0u);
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
