// The whole program pours two waterfalls in PG01, booted by its own
// configuration file (-ini=PG01.INI), in a child process on a fresh disc,
// seen from the scene's camera marker. The first pours from the ledge
// box's edge from the start: below it a column of pixels differs from the
// room and changes between two captures a few frames apart, while the wall
// beside it stays as it was (the demo input script would walk the figure
// into the trigger volume at the room's right front corner). The second is off until the figure, placed in
// the trigger volume, starts it with "On" for three seconds: its column
// then appears, and it is gone again once its last particles have passed
// the kill height at the floor. The first pours from a line volume along
// the ledge; at its foot a mist generator and a splash generator on a box
// throw cyan mist and drops up from the floor: mist-coloured pixels
// fill the rows just above the floor there, and none stand at the other
// waterfall's foot while it is off.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zGlobals.h"
#include "zMain.h"
#include "zPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_WATERFALL_CHILD";

int sUpdates = 0;
int sSceneInits = 0;
int sShots = 0;

constexpr int kPlaceAt = 100; // the figure into the trigger volume
constexpr int kEndAt = 420;
// Captures: two with only the first pouring, one with both, one after the
// second has switched itself off and drained.
const int kShots[] = {80, 90, kPlaceAt + 60, kPlaceAt + 180 + 130};
// Drawing starts this many updates before each capture.
constexpr int kShotLead = 8;
const xVec3 kSources[] = {{-1.2f, 2.3f, 1.5f}, {1.2f, 2.3f, 1.5f}};
const xVec3 kFloorBelow[] = {{-1.2f, 0.0f, 1.2f}, {1.2f, 0.0f, 1.2f}};

void WaterfallHook(const char* step)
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
    if (globals.sceneCur == nullptr || globals.sceneCur->sceneID != xFourCC("PG01"))
    {
        return;
    }
    g_dbdisp_stdlog = 1;
    DemoSceneHoldMarkerView();
    zPlayer* player = DemoPlayer();
    if (player != nullptr && sUpdates == kPlaceAt)
    {
        player->LoadCheckPointB(xVec3{4.0f, 0.0f, -4.0f}, 0.0f);
    }
    for (int at : kShots)
    {
        if (sUpdates == at)
        {
            // Where the columns lie on the screen: source and floor, as
            // fractions across and down.
            std::printf("capture %d at update %d", sShots++, sUpdates);
            for (int i = 0; i < 2; i++)
            {
                std::printf(" column%d %.4f %.4f %.4f", i, DemoScreenCoord(kSources[i], true),
                            DemoScreenCoord(kSources[i], false), DemoScreenCoord(kFloorBelow[i], false));
            }
            std::printf("\n");
            gScreenDump = XSCREENDUMP_NATIVE;
        }
    }
    std::fflush(stdout);
}

void RunPg01(const std::string& disc)
{
    ProgramDiscPlayIni(disc, "PG01.INI", 2 * kEndAt + 200, WaterfallHook);
}

struct Column
{
    double x = 0, top = 0, bottom = 0;
};

// The columns of capture `i` as the child printed them (view-space ratios
// turned into fractions of the picture: the marker's field of view spans
// tan(30 degrees) across half its height).
bool Columns(const std::string& out, int i, Column c[2])
{
    const std::string mark = "capture " + std::to_string(i) + " at update ";
    const size_t at = out.find(mark);
    if (at == std::string::npos)
    {
        return false;
    }
    int update = 0;
    double v[6];
    if (std::sscanf(out.c_str() + at + mark.size(), "%d column0 %lf %lf %lf column1 %lf %lf %lf", &update, &v[0], &v[1],
                    &v[2], &v[3], &v[4], &v[5]) != 7)
    {
        return false;
    }
    for (int k = 0; k < 2; k++)
    {
        c[k] = Column{v[3 * k], v[3 * k + 1], v[3 * k + 2]};
    }
    return true;
}

// The mean colour of a band below a source over the wall (the rows
// between the ledge and the floor's far edge), in fractions of the picture.
DemoMean Band(const DemoCapture& shot, double x, double halfWidth = 0.012)
{
    return DemoRegionMean(shot, x - halfWidth, 0.44, x + halfWidth, 0.58);
}

double Difference(const DemoMean& a, const DemoMean& b)
{
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

// Pixels of that band (wider) that differ between two captures.
int Changed(const DemoCapture& a, const DemoCapture& b, double x, double halfWidth = 0.03)
{
    int n = 0;
    for (u32 y = u32(0.44 * a.height); y < u32(0.58 * a.height); y++)
    {
        for (u32 px = u32((x - halfWidth) * a.width); px < u32((x + halfWidth) * a.width); px++)
        {
            const unsigned p = a.Pixel(px, y), q = b.Pixel(px, y);
            int d = 0;
            for (int shift : {0, 8, 16})
            {
                d += std::abs(int(p >> shift & 0xFF) - int(q >> shift & 0xFF));
            }
            n += d > 12 ? 1 : 0;
        }
    }
    return n;
}

// Pixels of the mist's cyan over the white floor (green bright and well
// above red, blue not far above green, unlike the waterfall's deep blue)
// in a region.
int MistPixels(const DemoCapture& shot, double x0, double y0, double x1, double y1)
{
    int n = 0;
    for (u32 y = u32(y0 * shot.height); y < u32(y1 * shot.height); y++)
    {
        for (u32 px = u32(x0 * shot.width); px < u32(x1 * shot.width); px++)
        {
            const unsigned p = shot.Pixel(px, y);
            const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
            n += (g > 200 && g - r > 15 && b - g < 40) ? 1 : 0;
        }
    }
    return n;
}

// The first line of the log that delivers `event` to `to`, or npos.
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
} // namespace

TEST(DemoDiscWaterfallChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    RunPg01(folder);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscWaterfall, ColumnsPourBelowTheSourcesAndTheTriggeredOneDrains)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodiscwaterfall");
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscWaterfallChild.*");
    const std::string shown = out.size() > 6000 ? out.substr(out.size() - 6000) : out;
    ASSERT_NE(out.find("capture 3 at update"), std::string::npos) << shown;

    DemoCapture shot[4];
    for (size_t i = 0; i < 4; i++)
    {
        ASSERT_TRUE(shot[i].Load(disc / DemoDumpName(i))) << shown;
    }
    Column col[2];
    ASSERT_TRUE(Columns(out, 0, col)) << shown;
    std::printf("column0 %.3f %.3f..%.3f column1 %.3f %.3f..%.3f\n", col[0].x, col[0].top, col[0].bottom, col[1].x,
                col[1].top, col[1].bottom);
    // The wall between the two columns is what the room shows there.
    const double wall = 0.5 * (col[0].x + col[1].x);
    const DemoMean room = Band(shot[0], wall);
    auto report = [&](int i) {
        const DemoMean a = Band(shot[i], col[0].x), b = Band(shot[i], col[1].x);
        std::printf("shot %d: first %.0f %.0f %.0f second %.0f %.0f %.0f wall %.0f %.0f %.0f\n", i, a.r, a.g, a.b, b.r,
                    b.g, b.b, room.r, room.g, room.b);
    };
    for (int i = 0; i < 4; i++)
    {
        report(i);
    }
    // The first pours from the start: its column is not the wall, and its
    // pixels change from one capture to the next while the wall's do not.
    EXPECT_GT(Difference(Band(shot[0], col[0].x), room), 40.0);
    const int moving = Changed(shot[0], shot[1], col[0].x);
    const int still = Changed(shot[0], shot[1], wall);
    std::printf("changed pixels: column %d wall %d\n", moving, still);
    EXPECT_GT(moving, 10);
    EXPECT_EQ(still, 0);
    // The second: the wall before the trigger, a column while it runs, the
    // wall again once it has switched itself off and drained.
    EXPECT_LT(Difference(Band(shot[0], col[1].x), room), 10.0);
    EXPECT_GT(Difference(Band(shot[2], col[1].x), room), 40.0);
    EXPECT_LT(Difference(Band(shot[3], col[1].x), room), 10.0);
    EXPECT_GT(Difference(Band(shot[3], col[0].x), room), 40.0);
    // Mist at the first one's foot, rising above the floor; none at the
    // second's while it is off.
    const int mist = MistPixels(shot[0], col[0].x - 0.06, col[0].bottom - 0.1, col[0].x + 0.06, col[0].bottom);
    const int none = MistPixels(shot[0], col[1].x - 0.06, col[1].bottom - 0.1, col[1].x + 0.06, col[1].bottom);
    std::printf("mist pixels: first foot %d second foot %d\n", mist, none);
    EXPECT_GT(mist, 100);
    EXPECT_LT(none, 5);
    // The trigger volume started it.
    EXPECT_NE(Delivery(out, "PG01 FALL TWO", "On"), std::string::npos) << shown;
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
