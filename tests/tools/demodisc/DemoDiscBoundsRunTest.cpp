// The whole program in the collision debug mode draws the entities' bounds:
// a headless run on the demo disc (in a child process) reports, once the
// frame's debug lines are drawn, how many line vertices were queued and
// how many pixels of the frame carry the bounds' gold.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"
#include "iDraw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{
const char* const kChildEnv = "DEMODISC_BOUNDS_CHILD";
int sFrames = 0;

void ReportBounds(const char* step)
{
    // The camera's update is still open here, after the debug lines.
    if (std::strcmp(step, "zCamEndRender") != 0 || ++sFrames < 60)
    {
        return;
    }
    u32 gold = 0;
    for (u32 y = 0; y < 448; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            gold += (PlatformTest_GXReadEfb(x, y) & 0xFFFFFF) == 0xFFD700;
        }
    }
    OSReport("bounds: %u line vertices, %u gold pixels\n", gNumLineVerts, gold);
    std::fflush(nullptr);
    std::_Exit(0);
}
} // namespace

TEST(DemoDiscBoundsChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodiscbounds", "DebugMode=dm_collision\n", 900, ReportBounds, error);
    FAIL() << error;
}

TEST(DemoDiscBounds, CollisionDebugModeDrawsTheEntitiesBoundsAsLines)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscBoundsChild.*");
    unsigned verts = 0;
    unsigned gold = 0;
    const size_t line = out.find("bounds: ");
    ASSERT_NE(line, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + line, "bounds: %u line vertices, %u gold pixels", &verts, &gold), 2);
    EXPECT_GE(verts, 8u) << "at least one box or sphere\n" << out;
    EXPECT_GT(gold, 20u) << "its lines are on screen";
}
