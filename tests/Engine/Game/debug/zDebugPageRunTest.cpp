// A headless run of the whole program on the demo disc with a debug page
// chosen by the configuration: a frame captured to a file shows the page's
// text. The run takes place in a child process of this test program (the
// run ends the process at its frame limit).

#include "ChildRun.h"
#include "DemoDisc.h"
#include "DemoDiscRun.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "xDebugMode.h"
#include "xPad.h"
#include "xScreenDump.h"
#include "zMain.h"
#include "zPad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const kChildEnv = "DEBUG_PAGE_RUN_CHILD";
int sSceneUpdates = 0;

// The capture is the only frame looked at: drawing starts ten frames
// before it, so that the scene's picture is whole, and stops once it is
// written.
constexpr int kCaptureAt = 60;
constexpr int kDrawFrom = kCaptureAt - 10;

// At the 30th scene frame the debug pad is bound to port 0 (as Z and start
// there would bind it); at the 60th a native capture is asked for.
void StepHook(const char* step)
{
    DemoDraw(sSceneUpdates >= kDrawFrom && sSceneUpdates <= kCaptureAt);
    if (std::strcmp(step, "zSceneUpdate") != 0)
    {
        return;
    }
    ++sSceneUpdates;
    DemoDraw(sSceneUpdates >= kDrawFrom && sSceneUpdates <= kCaptureAt);
    if (sSceneUpdates == 30)
    {
        zPad* pad = zPad::GetDebugPad();
        pad->used = 1;
        pad->enable = 1;
        pad->padPort = 0;
    }
    if (sSceneUpdates == kCaptureAt)
    {
        std::printf("page mode %d, pad %d\n", xDebugModeGet(), zPad::GetDebugPad()->Active() ? 1 : 0);
        gScreenDump = XSCREENDUMP_NATIVE;
    }
}

std::string RunChild(const std::string& folder)
{
    return RunTestChild(kChildEnv, folder, "DebugPageRunChild.*");
}
} // namespace

TEST(DebugPageRunChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    const std::filesystem::path disc = folder;
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    std::ofstream(disc / "MIBS.INI") << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
                                        "VideoSystem=NTSC\nDebugMode=** Page Selector **\n";
    std::ofstream(disc / "input.txt") << "0 pad0 err=0\n";
    RunProgramIn(disc.string(), 900, StepHook, (disc / "input.txt").string());
    FAIL() << "the outer loop returned";
}

TEST(DebugPageRun, ConfiguredPageShowsInACapturedFrame)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("debugpagerun");
    const std::string out = RunChild(disc.string());
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out.substr(0, 4000);
    EXPECT_NE(out.find("page mode 1, pad 1"), std::string::npos) << out.substr(0, 4000);

    const std::vector<unsigned char> b = ReadFileBytes(disc / "dump00000.bmp");
    // The frame buffer's size as the program sets it up for NTSC.
    ASSERT_GE(b.size(), 54u) << out.substr(0, 4000);
    const u32 width = u32(b[18]) | u32(b[19]) << 8, height = u32(b[22]) | u32(b[23]) << 8;
    ASSERT_GE(width, 400u);
    ASSERT_EQ(height, 480u);
    ASSERT_EQ(b.size(), width * height * 3u + 54u);
    // The page's text is drawn in font 2 from 28 of 640 columns in and 80
    // lines down, 12 x 12 virtual pixels a glyph, in the screen buffer's grey
    // (204, 204, 204), its first cell inked.
    auto pixel = [&](int x, int y) {
        const size_t at = 54 + ((size_t)(height - 1 - y) * width + (size_t)x) * 3;
        return unsigned(b[at + 2]) << 16 | unsigned(b[at + 1]) << 8 | unsigned(b[at]);
    };
    // The glyphs' interiors hold the grey itself; the scene's own light
    // squares come near it but seldom on it, so the text's column holds
    // far more of it than the scene right of the page's text.
    auto grey = [](unsigned p) {
        const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), bl = int(p & 0xFF);
        return std::abs(r - 204) <= 2 && std::abs(g - 204) <= 2 && std::abs(bl - 204) <= 2;
    };
    const int left = int(28.0f / 640.0f * float(width));
    const int cell = int(14.0f / 640.0f * float(width)) + 1;
    int ink = 0, firstCell = 0, scene = 0;
    for (int y = 80; y < 80 + 20 * 14; y++)
    {
        for (int x = left; x < left + int(width) / 2; x++)
        {
            ink += grey(pixel(x, y));
            firstCell += (y < 96 && x < left + cell && grey(pixel(x, y)));
        }
        for (int x = int(width) * 2 / 3; x < int(width) - left; x++)
        {
            scene += grey(pixel(x, y));
        }
    }
    EXPECT_GT(ink, 100);
    EXPECT_GT(ink, 4 * scene) << "text column " << ink << ", scene " << scene;
    EXPECT_GT(firstCell, 0);
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
}
