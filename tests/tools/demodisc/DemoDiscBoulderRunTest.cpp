// The whole program keeps a fast boulder on its side of a thin partition:
// a headless run on the demo disc (in a child process) launches the
// magenta boulder at the green partition at the scene's start. The
// partition stands edge-on to the camera, a narrow upright band on the
// screen, and the boulder comes from the band's right. In every frame
// shown the boulder's pixels must all lie right of the band.

#include "ChildRun.h"
#include "DemoDisc.h"
#include "HostSettings.h"
#include "OSReport.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{
const char* const kChildEnv = "DEMODISC_BOULDER_CHILD";
constexpr u32 kBoulder = 0xFF00FF;   // the boulder model's colour
constexpr u32 kPartition = 0x28A028; // the partition's
int sFrames = 0;
unsigned sSeen = 0;   // frames showing the boulder and the partition
unsigned sLaunch = 0; // boulder pixels left of the partition (the camera looks along +z: +x is on the left)
unsigned sBeyond = 0; // boulder pixels level with it or right of it

void CountBoulder(const char* step)
{
    if (std::strcmp(step, "zCamEndRender") != 0)
    {
        return;
    }
    u32 partitionLeft = 640;
    bool partition = false;
    for (u32 y = 0; y < 448; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            if ((PlatformTest_GXReadEfb(x, y) & 0xFFFFFF) == kPartition)
            {
                partition = true;
                partitionLeft = x < partitionLeft ? x : partitionLeft;
            }
        }
    }
    unsigned here = 0;
    for (u32 y = 0; partition && y < 448; y++)
    {
        for (u32 x = 0; x < 640; x++)
        {
            if ((PlatformTest_GXReadEfb(x, y) & 0xFFFFFF) == kBoulder)
            {
                here++;
                (x < partitionLeft ? sLaunch : sBeyond)++;
            }
        }
    }
    sSeen += here != 0;
    if (++sFrames == 90)
    {
        OSReport("boulder: seen in %u frames, %u pixels on the launch side, %u beyond\n", sSeen, sLaunch, sBeyond);
        std::fflush(nullptr);
        std::_Exit(0);
    }
}
} // namespace

TEST(DemoDiscBoulderChild, Run)
{
    SKIP_UNLESS_CHILD_RUN(kChildEnv);
    std::string error;
    RunDemoDiscChild("demodiscboulder", "", 900, CountBoulder, error);
    FAIL() << error;
}

TEST(DemoDiscBoulder, AFastBoulderStaysOnItsSideOfAThinPartition)
{
    SKIP_UNLESS_PARENT_RUN(kChildEnv);
    const std::string out = RunDemoDiscParent(kChildEnv, "DemoDiscBoulderChild.*");
    unsigned seen = 0, launch = 0, beyond = 0;
    const size_t line = out.find("boulder: ");
    ASSERT_NE(line, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + line, "boulder: seen in %u frames, %u pixels on the launch side, %u beyond",
                          &seen, &launch, &beyond),
              3);
    EXPECT_GE(seen, 4u) << "the boulder is on screen before and after it meets the partition";
    EXPECT_GT(launch, 0u);
    EXPECT_EQ(beyond, 0u) << "the boulder passed the partition";
}
