// The whole program fires a trigger's entity watch link and draws its
// triggers: a headless run on the demo disc (in a child process). DE01's
// script rolls a boulder into the watch trigger, whose enter-entity link
// switches on a green light on the back wall. A quiet frame before the
// boulder comes in and one after it did are captured: the wall the light
// reaches grows greener, and the event log holds the link's event once.
// Then the "Triggers|Draw all" switch goes on and a third frame shows the
// enabled plain triggers' outline colour.

#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "DemoDiscRun.h"
#include "HostSettings.h"
#include "ProgramRun.h"
#include "xScreenDump.h"
#include "zEntTrigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_WATCH_CHILD";
int sUpdates = 0;
int sShots = 0;
int sEnteredAt = -1;

u16 WatchState()
{
    xBase* t = zSceneFindObject(xStrHash("DE01 WATCH TRIGGER"));
    if (t == nullptr || t->baseType != eBaseTypeTrigger || t->link == nullptr)
    {
        return 0;
    }
    return t->link[0].srcEvent;
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") != 0 || globals.sceneCur == nullptr ||
        globals.sceneCur->sceneID != xFourCC("DE01"))
    {
        return;
    }
    ++sUpdates;
    g_dbdisp_stdlog = 1;
    // Only the watched light changes the picture: the flicker and the start
    // light are held, and the camera does not shake.
    DemoSceneHoldLights(true);
    DemoSceneDisable("DE01 DISPATCHER");
    const u16 state = WatchState();
    if (sEnteredAt < 0 && state == eEventEnterEntityFLAG)
    {
        sEnteredAt = sUpdates;
        std::printf("entered at update %d\n", sUpdates);
    }
    if (!DemoSceneStill() || sShots >= 3)
    {
        return;
    }
    const bool before = sShots == 0 && sUpdates >= 12 && state == eEventEnterEntity;
    const bool after = sShots == 1 && sEnteredAt >= 0 && sUpdates >= sEnteredAt + 2;
    const bool drawn = sShots == 2 && g_zEntTriggerDraw.all;
    if (sShots == 2 && !g_zEntTriggerDraw.all)
    {
        g_zEntTriggerDraw.all = true;
        return;
    }
    if (before || after || drawn)
    {
        std::printf("capture %d at update %d state %u\n", sShots, sUpdates, unsigned(state));
        gScreenDump = XSCREENDUMP_NATIVE;
        sShots++;
    }
}

struct Mean
{
    double r = 0, g = 0, b = 0;
};
Mean Region(const DemoCapture& c, double x0, double y0, double x1, double y1)
{
    Mean m;
    long n = 0;
    for (u32 y = u32(y0 * c.height); y < u32(y1 * c.height); y++)
    {
        for (u32 x = u32(x0 * c.width); x < u32(x1 * c.width); x++)
        {
            const unsigned p = c.Pixel(x, y);
            m.r += double(p >> 16);
            m.g += double((p >> 8) & 0xFF);
            m.b += double(p & 0xFF);
            n++;
        }
    }
    if (n > 0)
    {
        m.r /= double(n);
        m.g /= double(n);
        m.b /= double(n);
    }
    return m;
}

// Pixels within a few steps of the enabled plain triggers' outline colour.
long OutlinePixels(const DemoCapture& c)
{
    long n = 0;
    for (u32 y = 0; y < c.height; y++)
    {
        for (u32 x = 0; x < c.width; x++)
        {
            const unsigned p = c.Pixel(x, y);
            const int r = int(p >> 16);
            const int g = int((p >> 8) & 0xFF);
            const int b = int(p & 0xFF);
            n += (std::abs(r - 255) <= 6 && std::abs(g - 32) <= 6 && std::abs(b) <= 6) ? 1 : 0;
        }
    }
    return n;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    {
        n++;
    }
    return n;
}
} // namespace

TEST(DemoDiscWatchChild, Run)
{
    const char* folder = std::getenv(kChildEnv);
    if (!folder)
    {
        GTEST_SKIP() << "runs as a child of DemoDiscWatch";
    }
    std::string error;
    RunDemoDiscChildIn(folder, "", 240, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscWatch, TheRollingBoulderSwitchesTheLightOnThroughTheWatchLink)
{
    if (std::getenv(kChildEnv))
    {
        GTEST_SKIP();
    }
    char tmpl[] = "/tmp/demodiscwatch.XXXXXX";
    const std::filesystem::path disc = mkdtemp(tmpl);
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscWatchChild.*");
    const std::string shown = out.substr(0, 6000);
    ASSERT_NE(out.find("capture 2 at update"), std::string::npos) << shown;
    EXPECT_EQ(Count(out, "DE01 WATCH TRIGGER [EnterEntity] ---> DE01 LIGHT WATCH [On]"), 1u) << shown;

    DemoCapture before, after, drawn;
    ASSERT_TRUE(before.Load(disc / "dump00000.bmp")) << shown;
    ASSERT_TRUE(after.Load(disc / "dump00001.bmp")) << shown;
    ASSERT_TRUE(drawn.Load(disc / "dump00002.bmp")) << shown;

    // The back wall, high in the middle of the screen, where the light
    // reaches.
    const Mean litBefore = Region(before, 0.40, 0.10, 0.60, 0.35);
    const Mean litAfter = Region(after, 0.40, 0.10, 0.60, 0.35);
    EXPECT_GT(litAfter.g - litBefore.g, 6.0) << litBefore.g << " " << litAfter.g;
    EXPECT_GT(litAfter.g - litBefore.g, 2.0 * (litAfter.r - litBefore.r) + 3.0)
        << litBefore.r << " " << litAfter.r;

    // The draw switch shows the enabled plain triggers' outlines.
    const long outlinesBefore = OutlinePixels(after);
    const long outlines = OutlinePixels(drawn);
    EXPECT_GT(outlines, 200) << outlinesBefore << " " << outlines;
    EXPECT_GT(outlines, 10 * outlinesBefore + 50) << outlinesBefore << " " << outlines;

    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
