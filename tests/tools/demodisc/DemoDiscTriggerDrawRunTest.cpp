// The whole program draws DE01's trigger volumes with the "Triggers|Draw
// all" tweak, switched on through the tweak file: a headless run on the
// demo disc (in a child process) whose host folder holds an autotweaks.ini
// that turns the tweak on. The run opens the tweak menu for a stretch (the
// menu loads the file when it opens) and closes it again; the tweak stays
// on until the scene ends (its exit clears the trigger draw tweaks). After each frame's debug drawing and before the
// picture is shown (frames that take a screen dump leave the debug drawing
// out, so the frame buffer is read here) the run counts the pixels of the
// enabled-trigger colour (255, 32, 0): there are none before the menu
// opens and many once the file has switched the tweak on.

#include "ChildRun.h"
#include "DemoDiscCapture.h"
#include "GX.h"
#include "ProgramRun.h"
#include "xDebugMode.h"
#include "xString.h"
#include "zGameCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const char* const kChildEnv = "DEMODISC_TRIGGERDRAW_CHILD";
constexpr int kMenuOpen = 40;  // update at which the tweak menu opens
constexpr int kMenuClose = 46; // and closes
constexpr int kLast = 70;      // the run ends after this update

int sUpdates = 0;

// Pixels of the frame buffer in the enabled-trigger colour.
unsigned TriggerPixels()
{
    unsigned n = 0;
    for (u16 y = 0; y < 480; y++)
    {
        for (u16 x = 0; x < 640; x++)
        {
            u32 argb = 0;
            GXPeekARGB(x, y, &argb);
            n += (argb & 0xFFFFFF) == 0xFF2000 ? 1 : 0;
        }
    }
    return n;
}

void StepHook(const char* step)
{
    if (std::strcmp(step, "zSceneUpdate") == 0)
    {
        ++sUpdates;
        if (sUpdates == kMenuOpen)
        {
            xDebugModeSet(DM_TWEAK);
        }
        else if (sUpdates == kMenuClose)
        {
            xDebugModeSet(DM_NONE);
        }
        return;
    }
    // Right after the frame's debug drawing, before the picture is shown.
    if (std::strcmp(step, "zCamEndRender") != 0 || sUpdates < 10)
    {
        return;
    }
    if (sUpdates % 5 == 0 || sUpdates == kMenuOpen + 1)
    {
        std::printf("update %d trigger pixels %u\n", sUpdates, TriggerPixels());
        std::fflush(stdout);
    }
    if (sUpdates >= kLast)
    {
        std::_Exit(0);
    }
}
} // namespace

TEST(DemoDiscTriggerDrawChild, Run)
{
    CHILD_RUN_FOLDER(folder, kChildEnv);
    std::string error;
    RunDemoDiscChildIn(folder, "EnableDebugControls=1\n", 600, StepHook, error);
    FAIL() << error;
}

TEST(DemoDiscTriggerDraw, TheTweakFileSwitchesTheTriggerDrawingOn)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::filesystem::path disc = FreshRunFolder("demodisctrigdraw");
    std::ofstream(disc / "autotweaks.ini", std::ios::binary)
        << "# autotweaks.ini\r\n# In-game tweak variables.\r\n\r\nTriggers|Draw all = true\r\n";
    const std::string out = RunTestChild(kChildEnv, disc.string(), "DemoDiscTriggerDrawChild.*");
    std::error_code ec;
    std::filesystem::remove_all(disc, ec);
    const std::string shown = out.substr(0, 6000);

    unsigned before = 0, last = 0;
    int seenBefore = 0, seenAfter = 0;
    for (size_t at = out.find("update "); at != std::string::npos; at = out.find("update ", at + 1))
    {
        int update = 0;
        unsigned pixels = 0;
        if (std::sscanf(out.c_str() + at, "update %d trigger pixels %u", &update, &pixels) != 2)
        {
            continue;
        }
        if (update < kMenuOpen)
        {
            before += pixels;
            seenBefore++;
        }
        else if (update >= kLast - 10)
        {
            last = seenAfter == 0 ? pixels : std::min(last, pixels);
            seenAfter++;
        }
    }
    ASSERT_GE(seenBefore, 3) << shown;
    ASSERT_GE(seenAfter, 2) << shown;
    // Nothing in the picture has the colour before the file switches the
    // tweak on; well after the menu has closed, every frame shows the
    // enabled volumes around the start in it.
    EXPECT_EQ(before, 0u) << shown;
    EXPECT_GT(last, 200u) << shown;
}
