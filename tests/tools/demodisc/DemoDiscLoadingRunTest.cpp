// The loading screen while DE01 loads from a slowed disc: two frames the
// loading thread showed half a second apart hold the loading text's
// orange and the wireframe's white lines, and the lines have moved (the
// picture turns); after the load every block the screen took is free
// again.

#include "Capture.h"
#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscCapture.h"
#include "HostMain.h"
#include "ProgramRun.h"
#include "RwEngine.h"
#include "VIVideo.h"
#include "xGlobals.h"
#include "zAsync.h"
#include "zLoadingScreen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kEnv = "DEMO_LOADING_RUN_CHILD";
constexpr u32 kDE01 = 0x44453031;

// Retraces of DE01's loading screen at which the shown frame is kept.
constexpr u32 kFirstShot = 12;
constexpr u32 kSecondShot = 42;

u32 sLoadingRetraces = 0;
std::set<void*> sScreenBlocks;
s32 sScreenBlockCount = -1;
void (*sKitFree)(void*) = nullptr;

void OnRetrace(u32)
{
    if (xglobals == nullptr || !xglobals->inLoadingScreen || gLoadingSceneID != kDE01)
    {
        return;
    }
    ++sLoadingRetraces;
    if (sLoadingRetraces == kFirstShot)
    {
        CaptureRequestFrame("loading_a");
    }
    else if (sLoadingRetraces == kSecondShot)
    {
        CaptureRequestFrame("loading_b");
    }
}

void FreeWatched(void* p)
{
    sScreenBlocks.erase(p);
    sKitFree(p);
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "iAsyncStart") == 0 && gLoadingSceneID == kDE01 && zAsync::screen != nullptr &&
        sScreenBlockCount < 0)
    {
        // The screen is built: watch its blocks go back to the kit.
        const zLoadingScreen* screen = static_cast<const zLoadingScreen*>(zAsync::screen);
        sScreenBlockCount = screen->allocationCount;
        for (s32 i = 0; i < screen->allocationCount; i++)
        {
            sScreenBlocks.insert(screen->allocations[i]);
        }
        std::printf("loading screen: %d elements, %d blocks\n", screen->controlCount, screen->allocationCount);
        sKitFree = RwEngineInstance->memoryFuncs.rwfree;
        RwEngineInstance->memoryFuncs.rwfree = FreeWatched;
    }
    else if (std::strcmp(step, "zGameLoop") == 0 && sScreenBlockCount >= 0)
    {
        RwEngineInstance->memoryFuncs.rwfree = sKitFree;
        std::printf("loading retraces: %u\nloading blocks left: %zu of %d\n", sLoadingRetraces, sScreenBlocks.size(),
                    sScreenBlockCount);
        std::fflush(stdout);
        HostEndRun(0);
    }
}

bool Orange(unsigned p)
{
    const int r = int(p >> 16), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 200 && g > 80 && g < 160 && b < 80;
}

bool White(unsigned p)
{
    return (p >> 16) > 230 && (p >> 8 & 0xFF) > 230 && (p & 0xFF) > 230;
}

u32 Count(const DemoCapture& c, int x0, int y0, int w, int h, bool (*is)(unsigned))
{
    u32 n = 0;
    for (int y = y0; y < y0 + h; y++)
    {
        for (int x = x0; x < x0 + w; x++)
        {
            n += is(c.Pixel(u32(x), u32(y)));
        }
    }
    return n;
}
} // namespace

TEST(DemoDiscLoadingRunChild, Run)
{
    CHILD_RUN_FOLDER(value, kEnv);
    const std::string disc = value;
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc, error)) << error;
    std::ofstream(fs::path(disc) / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=1\nSkipAsserts=1\n"
                                                  "VideoSystem=NTSC\n"
                                               << kDemoDiscPlayerIni;
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = 3000;
    // Half a megabyte a second: DE01's package takes over a second.
    s.discRate = 512u << 10;
    StartProgramHost(s);
    VISetPostRetraceCallback(OnRetrace);
    RunProgramEntry(StepHook);
    FAIL() << "the outer loop returned";
}

TEST(DemoDiscLoadingRun, TheLoadingScreenTurnsDE01sWireframeAndLeavesNothingBehind)
{
    SKIP_UNLESS_PARENT_RUN(kEnv);
    const fs::path disc = FreshRunFolder("demoloading");
    const std::string out = RunTestChild(kEnv, disc.string(), "DemoDiscLoadingRunChild.Run");
    const std::string shown = out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
    ASSERT_NE(std::string::npos, out.find("exit 0")) << shown;
    EXPECT_NE(std::string::npos, out.find("loading screen: 3 elements, 6 blocks")) << shown;
    EXPECT_NE(std::string::npos, out.find("loading blocks left: 0 of 6")) << shown;
    unsigned retraces = 0;
    const size_t at = out.find("loading retraces: ");
    ASSERT_NE(std::string::npos, at) << shown;
    retraces = unsigned(std::strtoul(out.c_str() + at + 18, nullptr, 10));
    ASSERT_GT(retraces, kSecondShot) << "the load ended before the second frame";

    DemoCapture a, b;
    ASSERT_TRUE(a.Load(disc / "loading_a.bmp")) << shown;
    ASSERT_TRUE(b.Load(disc / "loading_b.bmp")) << shown;
    ASSERT_GE(a.width, 640u);
    ASSERT_GE(a.height, 480u);

    // The loading text (120, 360, 400 x 40) in its orange.
    EXPECT_GT(Count(a, 120, 360, 400, 40, Orange), 200u);
    EXPECT_GT(Count(b, 120, 360, 400, 40, Orange), 200u);

    // The wireframe's white lines inside its element (170, 90, 300 x 250),
    // none of them outside it, and moved between the two frames.
    const u32 lines = Count(a, 170, 90, 300, 250, White);
    EXPECT_GT(lines, 300u);
    EXPECT_EQ(Count(a, 0, 0, 640, 480, White), lines);
    u32 moved = 0;
    for (int y = 90; y < 340; y++)
    {
        for (int x = 170; x < 470; x++)
        {
            moved += White(a.Pixel(u32(x), u32(y))) != White(b.Pixel(u32(x), u32(y)));
        }
    }
    EXPECT_GT(moved, 100u);

    std::error_code ec;
    fs::remove_all(disc, ec);
}
