// The whole program runs PO01, booted by its own configuration file
// (-ini=PO01.INI), in a child process on a fresh disc. The view is held in
// front of each of the scene's three places in turn. The cube's pop
// generator is switched on by a timer at 3 s and off by another at 6 s:
// before it, no sprite pixels sit over the cube's place on the screen;
// while it pops, many do; half a second after it stops, none. Under the
// ledge, earth dust pixels fall: they are there in two captures a few
// frames apart, and differ between them. The puffer (one second on, two
// off) toggles the lamp through its "emitted" link at every puff, so the
// lamp box's face alternates between bright and dim in captures three
// seconds apart. (The demo input script would walk the figure from place
// to place; this test moves the view itself.)

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zParticleSystemDebris.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_POP_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

// Scene updates, 60 a second.
constexpr int kDustAt = 400; // the view before the ledge
constexpr int kLampAt = 520; // the view before the lamp box
constexpr int kEndAt = 1200;
// Pop: before the timer, while popping, after the stop; dust: two a few
// frames apart; lamp: three seconds apart, each in the middle of a period.
const int kShots[] = {120, 240, 390, kDustAt + 80, kDustAt + 92, 630, 810, 990, 1170};
constexpr int kShotCount = int(sizeof(kShots) / sizeof(kShots[0]));
const xVec3 kPopView{0.0f, 1.5f, -6.0f};
const xVec3 kDustView{20.0f, 1.5f, -6.0f};
const xVec3 kLampView{40.0f, 1.5f, -6.0f};
// Screen regions by two world corners: around the cube, under the ledge,
// the middle of the lamp box's face.
const xVec3 kCubeCorners[] = {{-0.7f, 2.2f, -0.4f}, {0.7f, 0.8f, -0.4f}};
const xVec3 kDustCorners[] = {{18.9f, 2.8f, 0.5f}, {21.1f, 0.3f, 0.5f}};
const xVec3 kLampCorners[] = {{39.75f, 1.25f, -0.5f}, {40.25f, 0.75f, -0.5f}};

// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;

void PopHook(const char* step)
{
    if (sUpdates == 0)
    {
        DemoDraw(false);
    }
    if (!DemoFirstSceneUpdate(step, sSceneInits, sUpdates))
    {
        return;
    }
    DemoDraw(DemoNearShot(sUpdates, kShots, kShotLead));
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("PO01"))
    {
        return;
    }
    const xVec3& at = sUpdates >= kLampAt ? kLampView : sUpdates >= kDustAt ? kDustView : kPopView;
    DemoSceneHoldMarkerView(&at);
    for (int shot : kShots)
    {
        if (sUpdates != shot)
        {
            continue;
        }
        const xVec3* corners = sUpdates >= kLampAt ? kLampCorners : sUpdates >= kDustAt ? kDustCorners : kCubeCorners;
        std::printf("capture %d at update %d", sShots++, sUpdates);
        for (int i = 0; i < 2; i++)
        {
            std::printf(" corner %.4f %.4f", DemoScreenCoord(corners[i], true), DemoScreenCoord(corners[i], false));
        }
        const auto* puffer = static_cast<const zParticleGeneratorPuffer*>(zSceneFindObject(xStrHash("PO01 PUFFER")));
        std::printf(" puffs %d\n", puffer != nullptr ? puffer->puffs : -1);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
    std::fflush(stdout);
}

// A pixel well brighter than the dim scene in every channel.
bool Bright(unsigned p)
{
    return int(p >> 16 & 0xFF) > 150 && int(p >> 8 & 0xFF) > 150 && int(p & 0xFF) > 150;
}

struct Region
{
    double x0, y0, x1, y1;
};

int BrightIn(const DemoCapture& c, const Region& r)
{
    int n = 0;
    for (u32 y = u32(r.y0 * c.height); y < u32(r.y1 * c.height); y++)
    {
        for (u32 x = u32(r.x0 * c.width); x < u32(r.x1 * c.width); x++)
        {
            n += Bright(c.Pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

int Moved(const DemoCapture& a, const DemoCapture& b, const Region& r)
{
    int n = 0;
    for (u32 y = u32(r.y0 * a.height); y < u32(r.y1 * a.height); y++)
    {
        for (u32 x = u32(r.x0 * a.width); x < u32(r.x1 * a.width); x++)
        {
            n += Bright(a.Pixel(x, y)) != Bright(b.Pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The mean of the three channels over a region.
double Brightness(const DemoCapture& c, const Region& r)
{
    double sum = 0.0;
    int n = 0;
    for (u32 y = u32(r.y0 * c.height); y < u32(r.y1 * c.height); y++)
    {
        for (u32 x = u32(r.x0 * c.width); x < u32(r.x1 * c.width); x++)
        {
            const unsigned p = c.Pixel(x, y);
            sum += double((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
            n++;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

// Capture i's region on screen (the child printed where the corners
// project) and the puffs started by then.
bool RegionOf(const std::string& out, int i, Region& r, int& puffs)
{
    const std::string mark = "capture " + std::to_string(i) + " at update ";
    const size_t at = out.find(mark);
    int update = 0;
    double v[4];
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at + mark.size(), "%d corner %lf %lf corner %lf %lf puffs %d", &update, &v[0], &v[1],
                    &v[2], &v[3], &puffs) != 6)
    {
        return false;
    }
    r.x0 = std::max(0.0, std::min(v[0], v[2]));
    r.x1 = std::min(1.0, std::max(v[0], v[2]));
    r.y0 = std::max(0.0, std::min(v[1], v[3]));
    r.y1 = std::min(1.0, std::max(v[1], v[3]));
    return r.x1 > r.x0 && r.y1 > r.y0;
}
} // namespace

TEST(DemoDiscPopChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    ProgramDiscPlayIni(folder, "PO01.INI", kEndAt + 200, PopHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscPop, SparklesWhilePoppingDustFallingAndTheLampTogglingWithThePuffs)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv, " (the step hooks and captures)");
    const std::filesystem::path disc = FreshRunFolder("demodiscpop");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscPopChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture " + std::to_string(kShotCount - 1) + " at update"), std::string::npos) << shown;
    DemoCapture shot[kShotCount];
    Region region[kShotCount];
    int puffs[kShotCount];
    for (int i = 0; i < kShotCount; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(size_t(i)))) << shown;
        ASSERT_TRUE(RegionOf(out, i, region[i], puffs[i])) << shown;
    }
    // Pop: none over the cube before the timer, many while popping, none
    // half a second after the stop.
    const int before = BrightIn(shot[0], region[0]);
    const int popping = BrightIn(shot[1], region[1]);
    const int after = BrightIn(shot[2], region[2]);
    std::printf("pop: before %d popping %d after %d\n", before, popping, after);
    EXPECT_LT(before, 3);
    EXPECT_GT(popping, 40);
    EXPECT_LT(after, 3);
    // Earth dust: falling specks under the ledge in both captures, moved
    // between them.
    const int dust0 = BrightIn(shot[3], region[3]);
    const int dust1 = BrightIn(shot[4], region[4]);
    const int moved = Moved(shot[3], shot[4], region[3]);
    std::printf("dust: %d %d moved %d\n", dust0, dust1, moved);
    EXPECT_GT(dust0, 20);
    EXPECT_GT(dust1, 20);
    EXPECT_GT(moved, std::min(dust0, dust1) / 3);
    // Lamp: one puff between each two captures, and the face alternates.
    double lamp[4];
    for (int i = 0; i < 4; i++)
    {
        lamp[i] = Brightness(shot[5 + i], region[5 + i]);
    }
    std::printf("lamp: %.1f %.1f %.1f %.1f puffs %d %d %d %d\n", lamp[0], lamp[1], lamp[2], lamp[3], puffs[5], puffs[6],
                puffs[7], puffs[8]);
    for (int i = 6; i < 9; i++)
    {
        EXPECT_EQ(puffs[i], puffs[i - 1] + 1);
    }
    EXPECT_GT(std::fabs(lamp[0] - lamp[1]), 15.0);
    EXPECT_GT(std::fabs(lamp[2] - lamp[3]), 15.0);
    EXPECT_NEAR(lamp[0], lamp[2], 3.0);
    EXPECT_NEAR(lamp[1], lamp[3], 3.0);
    EXPECT_TRUE((lamp[0] > lamp[1]) == (lamp[2] > lamp[3]));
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
